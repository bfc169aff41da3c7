// The key reader's search, apart from the window: how a section and a key are
// found in the lines of a description file, and a reading of one key that
// never fails, for the window while the path in its box may be half typed.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>

#include "platform/files/FileIO.h"

// Description files come from Windows and from Linux: a line ends at CR,
// CR LF or LF alone. Every reader of the description file opens it so.
constexpr platform::LineEnds kDescriptionLineEnds = platform::LineEnds::CrCrLfOrLf;

// Reads on to the first line that holds `section` anywhere, without regard to
// case; false when no line does.
bool FindSectionHeader(platform::LineReader& file, const std::string& section);

// Reads on from a header to the first line of its section that holds `key`
// and an "=", and gives the trimmed text behind the first "="; an empty text
// when a line holding "[" or the end of the file comes first.
std::string ReadKeyOfSection(platform::LineReader& file, const std::string& key);

// The value of `key` in `section` of the file at `path`, reading no more than
// its first `headBytes` bytes; nothing when the file cannot serve: it cannot
// be read, or no line read names the section.
std::optional<std::string> KeyIfFileServes(
    const std::string& path, const std::string& section, const std::string& key,
    size_t headBytes = std::numeric_limits<size_t>::max());

// Why the file at `path` cannot serve as the description file, in words that
// follow its path in a message ("cannot be read: File not found.", "is
// empty.", "holds no [appearance] section."); nothing when it can serve.
std::optional<std::string> DescriptionFileFault(const std::string& path);
