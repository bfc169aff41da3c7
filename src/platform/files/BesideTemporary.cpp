#include "platform/files/BesideTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <unordered_set>

#include "platform/files/ReplacedFiles.h"

namespace platform::temporaries {
namespace {

constexpr std::string_view kPrefix = ".velmora-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kRandomLength = 6;  // the XXXXXX that mkostemps fills

bool IsOurName(std::string_view name) {
  if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  for (char c : name.substr(kPrefix.size(), kRandomLength))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

void LockWaiting(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// Removes `name` from the folder when it is a file nobody holds the lock of.
// Opened without following links and without blocking, so a link or a
// special file that merely bears such a name is never touched, and checked
// to be still the same file under that name before it goes.
void RemoveIfDead(int folderFd, const char* name) {
  int fd = ::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat held;
  struct stat named;
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
      named.st_ino == held.st_ino) {
    ::unlinkat(folderFd, name, 0);
  }
  ::close(fd);  // and with it the lock
}

}  // namespace

bool CloseReportsErrors(const std::filesystem::path& folder) {
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) != 0) return true;
  switch (static_cast<uint32_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
      return false;
    default:
      return true;
  }
}

void SweepDeadTemporaries(const std::filesystem::path& folder) {
  // A run's own files are locked, so sweeping again would find nothing new
  // but what other runs died leaving meanwhile; once per folder is enough.
  static std::mutex sweeping;
  static std::unordered_set<std::string> swept;
  std::lock_guard lock(sweeping);
  if (!swept.insert(folder.string()).second) return;
  RemoveDeadTemporaries(folder);
}

void RemoveDeadTemporaries(const std::filesystem::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    if (IsOurName(entry->d_name)) RemoveIfDead(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

BesideFile::BesideFile(const std::filesystem::path& folder) {
  SweepDeadTemporaries(folder);
  // Files are mostly written one folder after another: the folder's file
  // system is asked again when the folder changes.
  static std::string lastFolder;
  static bool lastCloseReportsErrors = true;
  if (lastFolder != folder.string()) {
    lastCloseReportsErrors = CloseReportsErrors(folder);
    lastFolder = folder.string();
  }
  closeReportsErrors_ = lastCloseReportsErrors;
  // Between the making of the file and its lock, a run sweeping the folder
  // may take the file for a dead run's and remove it; the lock, once held,
  // shows whether the file still has its name, and if not another is made.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string path = (folder / (std::string(kPrefix) + "XXXXXX" + std::string(kSuffix))).string();
    int fd = ::mkostemps(path.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC);
    if (fd < 0) return;
    LockWaiting(fd);
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      fd_ = fd;
      path_ = std::move(path);
      return;
    }
    ::close(fd);
  }
  errno = EEXIST;
}

BesideFile::~BesideFile() {
  if (fd_ < 0) return;
  if (!placed_) ::unlink(path_.c_str());  // unlinked while still locked
  ::close(fd_);
}

bool CloseKeepingTheFile(int& fd) {
  // The lock belongs to the open file, not to one descriptor.
  int keeper = ::dup(fd);
  if (keeper < 0) return false;
  if (::close(fd) != 0) {
    int saved = errno;
    fd = keeper;
    errno = saved;
    return false;
  }
  fd = keeper;
  return true;
}

bool BesideFile::PutInPlaceOf(const std::filesystem::path& target) {
  if (closeReportsErrors_ && !CloseKeepingTheFile(fd_)) return false;
  const int replaced = replacedfiles::Hold(target);
  if (::rename(path_.c_str(), target.c_str()) != 0) {
    if (replaced >= 0) ::close(replaced);
    return false;
  }
  replacedfiles::LetGo(replaced);
  placed_ = true;
  return true;
}

bool BesideFile::PutWhereNothingIs(const std::filesystem::path& target) {
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    // A file system that cannot rename without replacing still refuses a
    // second link of an existing name.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(path_.c_str(), target.c_str()) != 0) return false;
    ::unlink(path_.c_str());
  }
  placed_ = true;
  return true;
}

}  // namespace platform::temporaries
