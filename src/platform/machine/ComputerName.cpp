/*
 * Checks and derives computer names: letters, digits and hyphens only, at most
 * kMaxComputerNameLength long, neither starting nor ending with a hyphen, and not all digits.
 */
#include "platform/machine/ComputerName.h"

#include <algorithm>

#include "platform/runtime/Text.h"

namespace platform {

namespace {

bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsComputerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxComputerNameLength) return false;
  if (name.front() == '-' || name.back() == '-') return false;
  if (std::all_of(name.begin(), name.end(), IsDigit)) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return IsLetterOrDigit(c) || c == '-'; });
}

std::string ComputerNameFromHostName(std::string_view hostName) {
  std::string name(hostName.substr(0, hostName.find('.')));
  for (char& c : name) {
    // Each byte that is not a letter or digit becomes a hyphen: "my_host.lan" ends as "MY-HOST".
    if (!IsLetterOrDigit(c)) c = '-';
  }
  if (name.size() > kMaxComputerNameLength) name.resize(kMaxComputerNameLength);
  // Hyphens are trimmed after the cut, so one left at the end by it goes too; a name of hyphens
  // alone gives "LOCALHOST".
  const size_t first = name.find_first_not_of('-');
  if (first == std::string::npos) return "LOCALHOST";
  name = name.substr(first, name.find_last_not_of('-') - first + 1);
  // An all-digit name such as "1234" fails here and gives "LOCALHOST".
  return IsComputerName(name) ? UCase(name) : "LOCALHOST";
}

}  // namespace platform
