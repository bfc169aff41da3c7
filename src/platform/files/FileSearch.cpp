#include "platform/files/FileSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/DosAttributes.h"
#include "platform/files/HostErrors.h"
#include "platform/files/HostNames.h"
#include "platform/files/MachinePlace.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

namespace {

namespace fs = std::filesystem;
using platform::Failure;

// The searched folder, open, so that each entry is looked at by its own
// name rather than by a whole path walked again from the root.
struct OpenFolder {
  int fd = -1;
  OpenFolder() = default;
  explicit OpenFolder(const fs::path& folder)
      : fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
  OpenFolder(OpenFolder&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
  OpenFolder& operator=(OpenFolder&& other) noexcept {
    std::swap(fd, other.fd);
    return *this;
  }
  ~OpenFolder() {
    if (fd >= 0) ::close(fd);
  }
};

struct Search {
  fs::path folder;                 // host folder searched
  OpenFolder open;
  std::string pattern;             // Windows-1252
  std::vector<std::string> names;  // host names, "." and ".." first where they belong
  size_t next = 0;
};

std::map<uintptr_t, Search>& Searches() {
  static std::map<uintptr_t, Search> searches;
  return searches;
}
uintptr_t nextHandle = 0x1000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows-style matching without regard to case: '*' any run, '?' one
// character; "*.*" matches every name, also one without a dot.
bool Matches(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" || pattern == "*") return true;
  size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || platform::SameText(pattern.substr(p, 1), name.substr(n, 1)))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsDriveRoot(const fs::path& folder) {
  const fs::path normal = fs::absolute(folder).lexically_normal();
  for (const auto& [letter, root] : platform::MachinePlace::Current().Settings().drives) {
    fs::path r = fs::absolute(root).lexically_normal();
    if (r == normal || (r / "") == (normal / "")) return true;
  }
  return false;
}

// True when the folder a link leads to is the searched folder or one above
// it along the way the walk came: listing it as a folder would lead the walk
// round in a circle for ever.
bool LeadsToAncestor(const fs::path& searched, const fs::path& target) {
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) == nullptr) return false;
  const std::string targetReal = resolved;
  fs::path step = fs::absolute(searched).lexically_normal();
  for (;;) {
    if (::realpath(step.c_str(), resolved) != nullptr && targetReal == resolved) return true;
    if (!step.has_relative_path()) return false;
    fs::path parent = step.parent_path();
    if (parent == step) return false;
    step = parent;
  }
}

DWORD FileTimeLow(uint64_t t) { return static_cast<DWORD>(t & 0xFFFFFFFFu); }
DWORD FileTimeHigh(uint64_t t) { return static_cast<DWORD>(t >> 32); }

FILETIME ToFileTime(const timespec& ts) {
  // 100-nanosecond intervals since 1601-01-01.
  const uint64_t t = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                     static_cast<uint64_t>(ts.tv_nsec) / 100u;
  return FILETIME{FileTimeLow(t), FileTimeHigh(t)};
}

// Fills `data` for the entry `hostName`, listed as `name`; false when the
// entry is to be passed over (it vanished, or it is a link back up the tree).
bool Describe(const Search& search, const std::string& hostName, const std::string& name,
              WIN32_FIND_DATAA* data) {
  const fs::path entry = search.folder / hostName;
  struct stat st;
  struct stat lst;
  auto look = [&](struct stat* result, bool follow) {
    if (search.open.fd >= 0)
      return ::fstatat(search.open.fd, hostName.c_str(), result, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    return follow ? ::stat(entry.c_str(), result) : ::lstat(entry.c_str(), result);
  };
  if (look(&lst, false) != 0) return false;  // gone since the listing
  // Only a link has anything else to follow.
  st = lst;
  if (S_ISLNK(lst.st_mode) && look(&st, true) != 0)
    st = lst;  // a dangling link is reported as the link itself
  if (S_ISLNK(lst.st_mode) && S_ISDIR(st.st_mode) && hostName != "." && hostName != ".." &&
      LeadsToAncestor(search.folder, entry))
    return false;

  std::memset(data, 0, sizeof *data);
  DWORD attributes = platform::dosattrib::Read(entry);
  // As Windows marks a symbolic link: what it leads to is described, and the
  // mark says that it is a link to it.
  if (S_ISLNK(lst.st_mode)) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    if ((st.st_mode & S_IWUSR) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  }
  data->dwFileAttributes = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
  data->ftCreationTime = ToFileTime(st.st_ctim);
  data->ftLastAccessTime = ToFileTime(st.st_atim);
  data->ftLastWriteTime = ToFileTime(st.st_mtim);
  std::memcpy(data->cFileName, name.data(), std::min<size_t>(name.size(), MAX_PATH - 1));
  return true;
}

// Moves the search to its next matching entry and describes it. A name the
// code page cannot hold is listed as the ANSI functions list it, with '?'
// for each such character, and matched in that form; it never fails.
bool Advance(Search& search, WIN32_FIND_DATAA* data) {
  while (search.next < search.names.size()) {
    const std::string& hostName = search.names[search.next++];
    const std::string name = platform::hostnames::AnsiName(hostName);
    if (!Matches(search.pattern, name)) continue;
    if (Describe(search, hostName, name, data)) return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, WIN32_FIND_DATAA* lpFindFileData) {
  if (lpFileName == nullptr || lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string_view path = lpFileName;
  size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
  if (cut == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  Search search;
  search.pattern = std::string(path.substr(cut));
  fs::path folder;
  try {
    // The folder, with its backslash, is held to the limit of every path;
    // the pattern behind it names nothing. So a folder is searched when a
    // file in it can be named at all.
    folder = platform::hostnames::Resolve(platform::MachinePlace::Current().Settings().drives,
                                          path.substr(0, cut));
  } catch (const Failure&) {
    SetLastError(ERROR_PATH_NOT_FOUND);  // unknown drive, relative or too long a path
    return INVALID_HANDLE_VALUE;
  }
  search.folder = folder;
  if (search.pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }

  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    SetLastError(platform::hosterrors::SearchErrorForErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // A folder whose names may be read but not looked into (no search
  // permission) would list none of them: each would pass for gone since the
  // listing. It is refused as a folder that may not be read.
  if (::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES) {
    ::closedir(dir);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (!IsDriveRoot(folder)) {
    search.names.push_back(".");
    search.names.push_back("..");
  }
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    search.names.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  search.open = OpenFolder(folder);

  if (!Advance(search, lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const uintptr_t handle = nextHandle++;
  Searches().emplace(handle, std::move(search));
  SetLastError(ERROR_SUCCESS);
  return reinterpret_cast<HANDLE>(handle);
}

BOOL FindNextFileA(HANDLE hFindFile, WIN32_FIND_DATAA* lpFindFileData) {
  auto found = Searches().find(reinterpret_cast<uintptr_t>(hFindFile));
  if (found == Searches().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (lpFindFileData == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Advance(found->second, lpFindFileData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  if (Searches().erase(reinterpret_cast<uintptr_t>(hFindFile)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
