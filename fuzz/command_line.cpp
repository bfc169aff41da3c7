// Windows' command-line rules: the arguments of any line, each quoted again
// as a program would quote it, split into the same arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/CommandLine.h"
#include "platform/process/Process.h"

namespace {

// Quotes one argument for Windows' rules: as it stands when nothing in it
// needs quotes; else between quotes, each quote escaped and each run of
// backslashes before a quote (or before the closing one) doubled.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (size_t i = 0;; ++i) {
    size_t slashes = 0;
    for (; i < argument.size() && argument[i] == '\\'; ++i) ++slashes;
    if (i == argument.size()) {
      quoted.append(slashes * 2, '\\');
      break;
    }
    if (argument[i] == '"') {
      quoted.append(slashes * 2 + 1, '\\');
    } else {
      quoted.append(slashes, '\\');
    }
    quoted += argument[i];
  }
  return quoted + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  platform::ProgramChoices(line);
  platform::SplitCommandLine(line);

  const std::vector<std::string> arguments = platform::SplitArguments(line);
  std::string again;
  for (const std::string& argument : arguments)
    again += (again.empty() ? "" : " ") + Quoted(argument);
  if (platform::SplitArguments(again) != arguments) __builtin_trap();
  return 0;
}
