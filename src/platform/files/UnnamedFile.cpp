#include "platform/files/UnnamedFile.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/files/BesideTemporary.h"

namespace platform::temporaries {
namespace {

// The process's umask as the kernel reports it: umask() cannot read it
// without setting it, which another thread making a file meanwhile would
// feel. -1 when the kernel does not report it.
int ProcessUmask() {
  int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* field = std::strstr(text, "\nUmask:");
  return field != nullptr ? static_cast<int>(std::strtol(field + 7, nullptr, 8)) : -1;
}

// What a folder does to the files made in it, with the umask of the time.
struct FolderWays {
  std::string folder;
  // Only a file system whose close may report a write error (a network
  // one) needs the close before the name is given.
  bool closeReportsErrors = true;
  // A default ACL gives new files its own mode in place of the umask's.
  bool defaultAcl = true;
  int umask = -1;
};

// Learnt again whenever the folder changes: a copy fills one folder after
// another, so this is about once a folder, and a umask or a file system
// changed meanwhile is seen by the next folder at the latest.
const FolderWays& WaysOf(const std::filesystem::path& folder) {
  static FolderWays ways;
  if (ways.folder == folder.string()) return ways;
  ways = FolderWays{folder.string()};
  ways.closeReportsErrors = CloseReportsErrors(folder);
  ways.defaultAcl = ::getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) >= 0 ||
                    (errno != ENODATA && errno != EOPNOTSUPP);
  ways.umask = ProcessUmask();
  return ways;
}

}  // namespace

UnnamedFilePlan PlanUnnamedFile(const std::filesystem::path& folder, mode_t mode) {
  // A write into a folder removes what dead runs left there, whichever way
  // it writes: a run again after a kill may write only new files.
  SweepDeadTemporaries(folder);
  static std::mutex learning;
  std::lock_guard lock(learning);
  const FolderWays& ways = WaysOf(folder);
  UnnamedFilePlan plan{folder};
  plan.closeReportsErrors = ways.closeReportsErrors;
  // Only permission bits: the kernel may drop a set-group-ID bit at creation.
  plan.modeKept = (mode & ~mode_t{0777}) == 0 && ways.umask >= 0 &&
                  (mode & static_cast<mode_t>(ways.umask)) == 0 && !ways.defaultAcl;
  plan.mode = plan.modeKept ? mode : 0600;
  return plan;
}

UnnamedFile::UnnamedFile(const UnnamedFilePlan& plan)
    : modeKept_(plan.modeKept), closeReportsErrors_(plan.closeReportsErrors) {
  fd_ = ::open(plan.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, plan.mode);
}

UnnamedFile::~UnnamedFile() {
  if (fd_ >= 0) ::close(fd_);
}

UnnamedFile::UnnamedFile(UnnamedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      modeKept_(other.modeKept_),
      closeReportsErrors_(other.closeReportsErrors_) {}

UnnamedFile& UnnamedFile::operator=(UnnamedFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    modeKept_ = other.modeKept_;
    closeReportsErrors_ = other.closeReportsErrors_;
  }
  return *this;
}

bool UnnamedFile::Name(const std::filesystem::path& target) {
  if (closeReportsErrors_ && !CloseKeepingTheFile(fd_)) return false;
  // Linking the descriptor itself (AT_EMPTY_PATH) spares the kernel the walk
  // through /proc, but asks for a capability the program mostly lacks: the
  // kernel then answers ENOENT, as for a missing folder, and the name under
  // /proc, which needs none, tells the two apart once.
  static std::atomic<bool> emptyPathRefused{false};
  if (!emptyPathRefused.load(std::memory_order_relaxed)) {
    if (::linkat(fd_, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT) return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return false;
  emptyPathRefused.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace platform::temporaries
