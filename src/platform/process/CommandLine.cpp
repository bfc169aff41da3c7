// Windows' command-line rules, as the C runtime of that system splits
// lpCmdLine into argv: blanks and tabs separate words, double quotes group,
// "" is an empty word, and backslashes are literal unless they stand before
// a quote. The first word is the program's path and follows a simpler rule
// (up to the next blank, or between quotes), so that a path ending in a
// backslash stays a path.
#include "platform/process/Process.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = commandLine.size();
  while (i < n && IsBlank(commandLine[i])) ++i;
  if (i == n) return words;

  // The program's path: no escapes at all.
  std::string program;
  if (commandLine[i] == '"') {
    ++i;
    while (i < n && commandLine[i] != '"') program += commandLine[i++];
    if (i < n) ++i;  // the closing quote
  } else {
    while (i < n && !IsBlank(commandLine[i])) program += commandLine[i++];
  }
  words.push_back(std::move(program));

  while (true) {
    while (i < n && IsBlank(commandLine[i])) ++i;
    if (i == n) break;
    std::string word;
    bool inQuotes = false;
    while (i < n) {
      const char c = commandLine[i];
      if (!inQuotes && IsBlank(c)) break;
      if (c == '\\') {
        size_t slashes = 0;
        while (i < n && commandLine[i] == '\\') {
          ++slashes;
          ++i;
        }
        if (i < n && commandLine[i] == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {  // an escaped quote is an ordinary character
            word += '"';
            ++i;
          }
        } else {
          word.append(slashes, '\\');
        }
      } else if (c == '"') {
        if (inQuotes && i + 1 < n && commandLine[i + 1] == '"') {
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

}  // namespace platform
