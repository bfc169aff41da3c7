// The recursive file lister: walks a folder tree depth first and appends the
// full path of every file in it to SetupState.colFoundFiles.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/FileSearch.h"

// The one working record of the walk, shared by every level of the
// recursion. A nested level copies its folder out of sEntryPath before it
// changes anything here, and its parent reads nothing from it before its own
// next FindNextFileA, so one record serves all levels.
struct FindState {
  std::string sEntryName;                   // cFileName up to its NUL
  std::string sEntryPath;                   // level folder + sEntryName
  std::vector<std::string> colListedFiles;  // every path listed since start
  WIN32_FIND_DATAA FindData{};
  bool iFound = false;                      // the level's last search found an entry
};

extern FindState FindRec;

// Called with the full path of each folder met below the walked folder whose
// search could not start (a name the code page cannot hold, access denied,
// a path too long): nothing below it is listed.
using UnsearchedFolder = std::function<void(const std::string& folder)>;

// Asked with the full path of each link (a file or folder entry marked
// FILE_ATTRIBUTE_REPARSE_POINT) met below the walked folder, before it is
// listed or entered: false leaves it out of the walk, and nothing below it
// is looked at.
using LinkFollowed = std::function<bool(const std::string& link)>;

// Appends every file below `folder` (with or without a trailing backslash),
// at any depth, in pre-order, passing over every entry whose name begins
// with a dot and everything below such a folder. A folder that cannot be
// searched contributes nothing; the lister itself reports nothing, but tells
// `unsearched`, when given, of each such folder below `folder` as it meets
// it. Links are followed unless `followed`, when given, says no. Not
// re-entrant.
const std::vector<std::string>& ListFilesRecursive(std::string_view folder,
                                                   const UnsearchedFolder& unsearched = {},
                                                   const LinkFollowed& followed = {});

// The one routine that appends to SetupState.colFoundFiles.
void AddFoundFile(const std::string& path);
