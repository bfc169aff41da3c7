// The parts of a command line: the program's path and the arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One way to read the program's path from a command line, and the text of
// the arguments behind it.
struct ProgramChoice {
  std::string program;
  std::string_view rest;
};

// The ways to read the program's path, shortest first: one for a quoted path
// or a path without blanks; for an unquoted path, every blank-separated
// prefix of the line up to the whole of it, since on Windows an unquoted
// C:\Velmora Sorn\x.bat names C:\Velmora Sorn\x.bat when C:\Velmora names no
// file. None for a line of blanks.
std::vector<ProgramChoice> ProgramChoices(std::string_view commandLine);

// The arguments behind the program's path, by Windows' rules.
std::vector<std::string> SplitArguments(std::string_view arguments);

}  // namespace platform
