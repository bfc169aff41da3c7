#include "lister/FileLister.h"

#include "lister/GeneralRoutines.h"
#include "lister/SetupState.h"
#include "platform/window/Window.h"

FindState FindRec;

void AddFoundFile(const std::string& path) { SetupState.colFoundFiles.push_back(path); }

namespace {

// One level of the walk. False when the folder's search could not start; a
// folder searched but holding no match (an empty drive root) is not that.
bool ListFolder(std::string_view folder, const UnsearchedFolder& unsearched,
                const LinkFollowed& followed) {
  // Copied before anything in FindRec changes: `folder` may be FindRec.sEntryPath.
  const std::string base = AddBackslash(folder);
  const std::string pattern = base + "*.*";
  HANDLE search = FindFirstFileA(pattern.c_str(), &FindRec.FindData);
  FindRec.iFound = search != INVALID_HANDLE_VALUE;
  if (!FindRec.iFound && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  while (FindRec.iFound) {
    if (FindRec.FindData.cFileName[0] != '.') {
      FindRec.sEntryName =
          TrimNul(std::string_view(FindRec.FindData.cFileName, sizeof FindRec.FindData.cFileName));
      FindRec.sEntryPath = base + FindRec.sEntryName;
      if ((FindRec.FindData.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && followed &&
          !followed(FindRec.sEntryPath)) {
        // Left out, whatever it leads to.
      } else if (FindRec.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        platform::DoEvents();
        // The nested level does not touch sEntryPath when its search fails.
        if (!ListFolder(FindRec.sEntryPath, unsearched, followed) && unsearched)
          unsearched(FindRec.sEntryPath);
      } else {
        AddFoundFile(FindRec.sEntryPath);
        FindRec.colListedFiles.push_back(FindRec.sEntryPath);
      }
    }
    FindRec.iFound = FindNextFileA(search, &FindRec.FindData) != FALSE;
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return true;
}

}  // namespace

const std::vector<std::string>& ListFilesRecursive(std::string_view folder,
                                                   const UnsearchedFolder& unsearched,
                                                   const LinkFollowed& followed) {
  ListFolder(folder, unsearched, followed);
  return FindRec.colListedFiles;
}
