#include "wizard/DestinationFolder.h"

#include <string>

#include "platform/machine/SystemInfo.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Step 13 finds every installed file through a search of the destination
// ("folder\*.*"); a folder whose search would pass the machine's path limit
// cannot hold a file that is found again, so nothing could be installed.
bool SearchFits(std::string_view folder) {
  const std::string pattern = std::string(folder) + "\\*.*";
  return pattern.size() < MAX_PATH;
}

}  // namespace

bool IsInstallableFolder(std::string_view folder) {
  // "X:" alone is the drive's root, named as the program names its own
  // folder there: every path is built as the folder, "\" and a name.
  const bool bareDrive = folder.size() == 2 && folder[1] == ':';
  if (!bareDrive && (folder.size() < 3 || folder[1] != ':' || !IsSeparator(folder[2])))
    return false;
  const char letter = folder[0];
  if (letter < 'A' || letter > 'Z') return false;  // the text is in upper case
  if ((GetLogicalDrives() & (DWORD{1} << (letter - 'A'))) == 0) return false;
  return SearchFits(folder);
}
