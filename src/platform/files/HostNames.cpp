#include "platform/files/HostNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/files/WatchedFolders.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"
#include "platform/win32/Types.h"

namespace platform::hostnames {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The names of a Windows path after its drive, in order, without the empty
// ones that doubled separators make.
std::vector<std::string_view> NamesOf(std::string_view windowsPath) {
  std::vector<std::string_view> names;
  size_t i = 2;
  while (i < windowsPath.size()) {
    while (i < windowsPath.size() && IsSeparator(windowsPath[i])) ++i;
    size_t end = i;
    while (end < windowsPath.size() && !IsSeparator(windowsPath[end])) ++end;
    if (end > i) names.push_back(windowsPath.substr(i, end - i));
    i = end;
  }
  return names;
}

// The host path of `root` followed by the first `count` of `names`, built as
// one string: a path extended name by name takes itself apart again at each
// name, twice a file for the copy's thread.
std::filesystem::path Below(const std::filesystem::path& root,
                            const std::vector<std::string>& names, size_t count) {
  std::string host = root.string();
  for (size_t k = 0; k < count; ++k) {
    if (!host.empty() && host.back() != '/') host += '/';  // as path's /= does
    host += names[k];
  }
  return std::filesystem::path(std::move(host));
}

bool Exists(const std::filesystem::path& p, struct stat* found = nullptr) {
  struct stat st;
  return ::lstat(p.c_str(), found != nullptr ? found : &st) == 0;
}

}  // namespace

std::optional<std::string> WindowsName(const std::string& hostName) {
  bool exact = false;
  std::string name = AnsiOfUtf8(hostName, &exact);
  if (!exact) return std::nullopt;  // a host name outside the code page: not matchable
  return name;
}

std::string AnsiName(std::string_view hostName) { return AnsiOfUtf8(hostName); }

namespace {

// The first entry of `folder` whose name equals `cp1252Name` without regard
// to case, else `exact`, the name as given, which does not exist - or which
// could not be looked for, when the folder cannot be listed (`unlisted`).
// `folderStat` is the folder's lstat when the caller has it.
std::filesystem::path MatchInFolder(const std::filesystem::path& folder,
                                    std::string_view cp1252Name, std::filesystem::path exact,
                                    const struct stat* folderStat = nullptr,
                                    bool* unlisted = nullptr) {
  struct stat looked;
  if (folderStat == nullptr && Exists(folder, &looked)) folderStat = &looked;
  if (folderStat != nullptr) {
    WatchedMatch watched = MatchInWatchedFolder(folder, *folderStat, cp1252Name);
    if (watched.kind == WatchedMatch::kNone) return exact;
    if (watched.kind == WatchedMatch::kFound) return folder / watched.hostName;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    if (unlisted != nullptr) *unlisted = true;
    return exact;
  }
  std::filesystem::path found = std::move(exact);
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<std::string> windowsName = WindowsName(name);
    if (windowsName && SameText(*windowsName, cp1252Name)) {
      found = folder / name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace

std::filesystem::path FindEntry(const std::filesystem::path& folder, std::string_view cp1252Name) {
  std::filesystem::path exact = folder / ToUtf8(cp1252Name);
  if (Exists(exact)) return exact;
  return MatchInFolder(folder, cp1252Name, std::move(exact));
}

std::optional<std::filesystem::path> AsWritten(const std::map<char, std::filesystem::path>& drives,
                                               std::string_view windowsPath) {
  if (windowsPath.size() >= MAX_PATH || windowsPath.size() < 3 || windowsPath[1] != ':' ||
      !IsSeparator(windowsPath[2]))
    return std::nullopt;
  auto drive = drives.find(UCase(windowsPath.substr(0, 1))[0]);
  if (drive == drives.end()) return std::nullopt;
  std::string host = drive->second.string();
  for (std::string_view name : NamesOf(windowsPath)) {
    if (name == "." || name == ".." || name.find('\0') != std::string_view::npos)
      return std::nullopt;
    if (host.empty() || host.back() != '/') host += '/';
    host += ToUtf8(name);
  }
  return std::filesystem::path(std::move(host));
}

std::filesystem::path Resolve(const std::map<char, std::filesystem::path>& drives,
                              std::string_view windowsPath, LastEntry* last, LastName lastName) {
  LastEntry ignored;
  if (last == nullptr) last = &ignored;
  *last = LastEntry{};
  // One limit for every file call, as the Windows machine has: what one
  // call cannot reach, no other reaches either.
  if (windowsPath.size() >= MAX_PATH) RaiseRuntimeFailure(kPathNotFound);
  if (windowsPath.size() < 2 || windowsPath[1] != ':' ||
      (windowsPath.size() > 2 && !IsSeparator(windowsPath[2])))
    RaiseRuntimeFailure(kPathNotFound);
  char letter = UCase(windowsPath.substr(0, 1))[0];
  auto drive = drives.find(letter);
  if (drive == drives.end()) RaiseRuntimeFailure(kPathNotFound);

  // "." and ".." are taken as written, never through a link, as on
  // Windows, so they are settled before any name is looked up.
  std::vector<std::string> kept;     // Windows-1252
  std::vector<std::string> keptUtf8;
  for (std::string_view name : NamesOf(windowsPath)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!kept.empty()) {  // never above the drive's root, as on Windows
        kept.pop_back();
        keptUtf8.pop_back();
      }
      continue;
    }
    if (name.find('\0') != std::string_view::npos) {
      throw Failure(kInvalidProcedureCall, ApplicationTitle(),
                    RuntimeErrorDescription(kInvalidProcedureCall) +
                        ": a file name cannot hold the character 0");
    }
    keptUtf8.push_back(ToUtf8(name));
    kept.emplace_back(name);
  }

  // A path that exists as written is its own resolution, every folder on
  // the way being there as written too: one look settles the usual case,
  // an existing file, and a second the next one, a new file in an existing
  // folder. Only the names after those are matched without regard to case.
  std::filesystem::path current = drive->second;
  size_t resolved = 0;
  bool nextMissing = false;  // the name after those was looked for as written
  struct stat st;            // of the last entry found as written
  if (lastName == LastName::kMostlyNew && !kept.empty()) {
    // The folder as written, and the watched folder's answer for the name:
    // missing, or the one entry that matches it (the exact name among them
    // whenever it exists). A folder not watched is looked at as below.
    const std::filesystem::path folder = Below(drive->second, keptUtf8, kept.size() - 1);
    if (Exists(folder, &st)) {
      WatchedMatch watched = MatchInWatchedFolder(folder, st, kept.back());
      if (watched.kind == WatchedMatch::kNone) {
        last->known = true;  // missing
        return folder / keptUtf8.back();
      }
      if (watched.kind == WatchedMatch::kFound) {
        std::filesystem::path found = folder / watched.hostName;
        if (Exists(found, &st)) {
          *last = LastEntry{true, true, st};
          return found;
        }
      }
    }
  }
  for (size_t count = kept.size(); count > 0 && count + 2 > kept.size(); --count) {
    std::filesystem::path candidate = Below(drive->second, keptUtf8, count);
    if (Exists(candidate, &st)) {
      current = std::move(candidate);
      resolved = count;
      nextMissing = count < kept.size();
      if (!nextMissing) *last = LastEntry{true, true, st};
      break;
    }
  }
  for (size_t k = resolved; k < kept.size(); ++k) {
    if (k == resolved && nextMissing) {
      std::filesystem::path exact = current / keptUtf8[k];
      bool unlisted = false;
      current = MatchInFolder(current, kept[k], exact, &st, &unlisted);
      // Missing, unless the folder refused the look: then the caller's own
      // look at the entry meets the refusal and says so.
      if (k + 1 == kept.size() && current == exact && !unlisted) last->known = true;
    } else {
      current = FindEntry(current, kept[k]);
    }
  }
  return current;
}

}  // namespace platform::hostnames
