// Writing the server's machine name into the installed web and script files.
#pragma once

#include <string>

#include "platform/window/Window.h"

// Rewrites one file with every occurrence of the placeholder (key replacee of
// [Server Name Replacee] in the description file that `descriptionFile` names now)
// replaced by the machine name; its attributes are cleared first. A file that
// cannot be read, cleared or written fails; it then keeps its old contents,
// never half written.
void ReplaceServerNameInFile(const platform::TextBox& descriptionFile, const std::string& path);

// Replaces, left to right, each occurrence of `sought` in `text` by
// `replacement`; an inserted replacement is never searched again. Linear in
// the size of the text. Nothing happens when `sought` is empty or equals
// `replacement`.
void ReplaceAllText(std::string& text, std::string sought, std::string replacement);

// Deletes a file; every failure is suppressed and leaves the file as it was.
void DeleteFileQuiet(const std::string& path);
