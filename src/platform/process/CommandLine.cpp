// Windows' command-line rules, as the C runtime of that system splits
// lpCmdLine into argv: blanks and tabs separate words, double quotes group,
// "" is an empty word, and backslashes are literal unless they stand before
// a quote. The first word is the program's path and follows a simpler rule
// (between quotes, or up to a blank), so that a path ending in a backslash
// stays a path.
#include "platform/process/CommandLine.h"
#include "platform/process/Process.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<ProgramChoice> ProgramChoices(std::string_view commandLine) {
  std::vector<ProgramChoice> choices;
  size_t i = 0;
  const size_t n = commandLine.size();
  while (i < n && IsBlank(commandLine[i])) ++i;
  if (i == n) return choices;

  // A quoted path is the program's path as it stands: no escapes at all.
  if (commandLine[i] == '"') {
    const size_t open = i + 1;
    const size_t close = commandLine.find('"', open);
    const size_t end = close == std::string_view::npos ? n : close;
    const size_t rest = close == std::string_view::npos ? n : close + 1;
    choices.push_back(
        {std::string(commandLine.substr(open, end - open)), commandLine.substr(rest)});
    return choices;
  }

  // An unquoted path ends at a blank, but which blank only the files can
  // tell: every prefix that ends before a blank, and the whole line, is a
  // choice, shortest first.
  const size_t begin = i;
  while (i < n) {
    while (i < n && !IsBlank(commandLine[i])) ++i;
    choices.push_back({std::string(commandLine.substr(begin, i - begin)), commandLine.substr(i)});
    while (i < n && IsBlank(commandLine[i])) ++i;
  }
  return choices;
}

std::vector<std::string> SplitArguments(std::string_view arguments) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = arguments.size();
  while (true) {
    while (i < n && IsBlank(arguments[i])) ++i;
    if (i == n) break;
    std::string word;
    bool inQuotes = false;
    while (i < n) {
      const char c = arguments[i];
      if (!inQuotes && IsBlank(c)) break;
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && arguments[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && arguments[i] == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {  // an escaped quote is an ordinary character
            word += '"';
            ++i;
          }
        } else {
          word.append(slashes, '\\');
        }
      } else if (c == '"') {
        if (inQuotes && i + 1 < n && arguments[i + 1] == '"') {
          word += '"';  // "" inside quotes stands for one quote
          i += 2;
        } else {
          inQuotes = !inQuotes;
          ++i;
        }
      } else {
        word += c;
        ++i;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  const std::vector<ProgramChoice> choices = ProgramChoices(commandLine);
  if (choices.empty()) return {};
  std::vector<std::string> words = SplitArguments(choices.front().rest);
  words.insert(words.begin(), choices.front().program);
  return words;
}

}  // namespace platform
