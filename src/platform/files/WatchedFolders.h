// Matching a name without regard to case in a folder without listing the
// folder at every match. A folder is listed once and then kept current from
// the kernel's notices (inotify) of each entry made, renamed or removed in
// it. A notice is queued before the call that changed the folder returns,
// so an answer is the one a listing at that moment would give, while a
// copy of many files into one folder no longer lists it once per file.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform::hostnames {

struct WatchedMatch {
  enum Kind {
    kUnknown,  // the folder is not kept (see below): list it
    kNone,     // no entry has the name
    kFound,    // exactly one entry has it: `hostName`
  } kind = kUnknown;
  std::string hostName;
};

// The entry of `folder` whose name equals `cp1252Name` without regard to
// case. `folderStat` is the folder's lstat, just taken. Unknown when
// the folder is no folder of its own (a link), lies on a file system whose
// changes may come from elsewhere (a network one), cannot be watched, or
// holds several entries of that name (a listing's order picks one).
WatchedMatch MatchInWatchedFolder(const std::filesystem::path& folder,
                                  const struct stat& folderStat, std::string_view cp1252Name);

// How many folders, and names in all of them, are kept at most; the least
// recently used folder goes first. A folder of more names is never kept.
// A copy fills one folder after another, so a few folders serve it; each
// watch more queues notices of its folder's changes to be read, and when
// the queue overflows every watch is given up, one call each.
constexpr size_t kMostWatchedFolders = 16;
constexpr size_t kMostKeptNames = 65536;

}  // namespace platform::hostnames
