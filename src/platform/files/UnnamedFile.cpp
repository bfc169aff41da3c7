#include "platform/files/UnnamedFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>

#include "platform/files/BesideTemporary.h"

namespace platform::temporaries {
namespace {

// The process's umask as the kernel reports it, read once: umask() cannot
// read it without setting it, which another thread making a file meanwhile
// would feel. -1 when the kernel does not report it.
int ProcessUmask() {
  static const int umask = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("Umask:", 0) == 0) return static_cast<int>(std::strtol(line.c_str() + 6, nullptr, 8));
    }
    return -1;
  }();
  return umask;
}

// What a folder does to the files made in it, learnt once per folder: a
// copy makes many files in each.
struct FolderWays {
  // Only a file system whose close may report a write error (a network
  // one) needs the close before the name is given.
  bool closeReportsErrors = true;
  // A default ACL gives new files its own mode in place of the umask's.
  bool defaultAcl = true;
};

const FolderWays& WaysOf(const std::filesystem::path& folder) {
  static std::unordered_map<std::string, FolderWays> known;
  auto [at, added] = known.try_emplace(folder.string());
  if (!added) return at->second;
  FolderWays& ways = at->second;
  struct statfs fs;
  if (::statfs(folder.c_str(), &fs) == 0) {
    switch (static_cast<uint32_t>(fs.f_type)) {
      case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
      case XFS_SUPER_MAGIC:
      case BTRFS_SUPER_MAGIC:
      case TMPFS_MAGIC:
      case F2FS_SUPER_MAGIC:
        ways.closeReportsErrors = false;
        break;
      default:
        break;
    }
  }
  ways.defaultAcl = ::getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) >= 0 ||
                    (errno != ENODATA && errno != EOPNOTSUPP);
  return ways;
}

}  // namespace

UnnamedFile::UnnamedFile(const std::filesystem::path& folder, mode_t mode) {
  // A write into a folder removes what dead runs left there, whichever way
  // it writes: a run again after a kill may write only new files.
  SweepDeadTemporaries(folder);
  const FolderWays& ways = WaysOf(folder);
  closeReportsErrors_ = ways.closeReportsErrors;
  const int umask = ProcessUmask();
  // Only permission bits: the kernel may drop a set-group-ID bit at creation.
  modeKept_ = (mode & ~mode_t{0777}) == 0 && umask >= 0 && (mode & static_cast<mode_t>(umask)) == 0 &&
              !ways.defaultAcl;
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, modeKept_ ? mode : 0600);
}

UnnamedFile::~UnnamedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool UnnamedFile::Name(const std::filesystem::path& target) {
  if (closeReportsErrors_ && !CloseKeepingTheFile(fd_)) return false;
  // Linking the descriptor itself (AT_EMPTY_PATH) asks for a capability
  // the program lacks; its name under /proc needs none.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace platform::temporaries
