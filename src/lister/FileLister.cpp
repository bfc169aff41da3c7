#include "lister/FileLister.h"

#include "lister/GeneralRoutines.h"
#include "lister/SetupState.h"
#include "platform/window/Window.h"

FindState FindRec;

void AddFoundFile(const std::string& path) { SetupState.colFoundFiles.push_back(path); }

const std::vector<std::string>& ListFilesRecursive(std::string_view folder) {
  // Copied before anything in FindRec changes: `folder` may be FindRec.sEntryPath.
  const std::string base = AddBackslash(folder);
  const std::string pattern = base + "*.*";
  HANDLE search = FindFirstFileA(pattern.c_str(), &FindRec.FindData);
  FindRec.iFound = search != INVALID_HANDLE_VALUE;
  while (FindRec.iFound) {
    if (FindRec.FindData.cFileName[0] != '.') {
      FindRec.sEntryName =
          TrimNul(std::string_view(FindRec.FindData.cFileName, sizeof FindRec.FindData.cFileName));
      FindRec.sEntryPath = base + FindRec.sEntryName;
      if (FindRec.FindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        platform::DoEvents();
        ListFilesRecursive(FindRec.sEntryPath);
      } else {
        AddFoundFile(FindRec.sEntryPath);
        FindRec.colListedFiles.push_back(FindRec.sEntryPath);
      }
    }
    FindRec.iFound = FindNextFileA(search, &FindRec.FindData) != FALSE;
  }
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  return FindRec.colListedFiles;
}
