// What leaving the first page asks of the description file that its box
// names, beyond the box being filled: what the steps after it will read is
// looked at now, before anything is installed, rather than by the step that
// reads it after the whole tree has been copied.
#pragma once

#include <optional>
#include <string>

// Why the file at `path` cannot serve this installation, as the message that
// tells the person: it cannot be read, holds no [appearance], or names a
// source folder that is missing or lies outside the program's folder.
// Nothing when it can serve. Another file can then be chosen.
std::optional<std::string> DescriptionFileRefusal(const std::string& path);

// Ends the program with the reader's own "Initialization Failure" message
// when the file at `path` (one that serves) lacks a section that a step will
// read, found as that step's reader finds it, in the order of the steps.
// [Server Name Replacee] is needed only when the source tree holds a file
// that step 13 rewrites; [Batches] never.
void RequireSectionsOfTheSteps(const std::string& path);
