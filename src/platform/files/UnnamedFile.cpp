#include "platform/files/UnnamedFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/files/BesideTemporary.h"

namespace platform::temporaries {

UnnamedFile::UnnamedFile(const std::filesystem::path& folder) {
  // A write into a folder removes what dead runs left there, whichever way
  // it writes: a run again after a kill may write only new files.
  SweepDeadTemporaries(folder);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
}

UnnamedFile::~UnnamedFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool UnnamedFile::Name(const std::filesystem::path& target) {
  if (!CloseKeepingTheFile(fd_)) return false;
  // Linking the descriptor itself (AT_EMPTY_PATH) asks for a capability
  // the program lacks; its name under /proc needs none.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace platform::temporaries
