#include "platform/sqlserver/DeviceFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sqlserver/SQLServer.h"
#include "platform/sqlserver/ServerFailures.h"

namespace platform {

namespace {

// The operating system's error as the server quotes it.
std::string WindowsErrorText(int error) {
  switch (error) {
    case EEXIST: return "80(The file exists.)";
    case ENOENT:
    case ENOTDIR: return "3(The system cannot find the path specified.)";
    case EACCES:
    case EPERM:
    case EROFS: return "5(Access is denied.)";
    case ENOSPC:
    case EFBIG: return "112(There is not enough space on the disk.)";
    default: return "31(A device attached to the system is not functioning.)";
  }
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool HasIdentity(const struct stat& file, const FileIdentity& identity) {
  return S_ISREG(file.st_mode) && static_cast<int64_t>(file.st_dev) == identity.device &&
         static_cast<int64_t>(file.st_ino) == identity.inode &&
         static_cast<int64_t>(file.st_size) == identity.bytes;
}

}  // namespace

void RaiseCreateFileError(int error, const std::string& location) {
  RaiseServerMessage(kSqlCreateFileError,
                     "CREATE FILE encountered operating system error " + WindowsErrorText(error) +
                         " while attempting to open or create the physical file '" + location +
                         "'.");
}

int CreateSparseFile(const std::filesystem::path& hostPath, int64_t bytes) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  if (::ftruncate(fd, bytes) != 0) error = errno;
  ::close(fd);
  if (error != 0) ::unlink(hostPath.c_str());
  return error;
}

NewDeviceFile::NewDeviceFile(const std::filesystem::path& place, int64_t bytes,
                             std::string location)
    : file_(place.parent_path()), place_(place), location_(std::move(location)) {
  if (!file_.Made()) RaiseCreateFileError(errno, location_);
  struct stat made {};
  // Temporary files are private; a device's file is as readable as any other.
  if (::ftruncate(file_.Descriptor(), bytes) != 0 || ::fchmod(file_.Descriptor(), 0644) != 0 ||
      ::fstat(file_.Descriptor(), &made) != 0) {
    RaiseCreateFileError(errno, location_);
  }
  identity_ = {static_cast<int64_t>(made.st_dev), static_cast<int64_t>(made.st_ino), bytes};
}

NewDeviceFile::~NewDeviceFile() {
  if (!named_ || kept_) return;  // unnamed, the temporary file goes with file_
  struct stat held {};
  struct stat named {};
  if (::fstat(file_.Descriptor(), &held) == 0 && ::lstat(place_.c_str(), &named) == 0 &&
      SameFile(held, named)) {
    ::unlink(place_.c_str());
  }
}

void NewDeviceFile::Name() {
  if (!file_.PutWhereNothingIs(place_)) RaiseCreateFileError(errno, location_);
  named_ = true;
}

LeftFile RemoveIfLeftBehind(const std::filesystem::path& hostPath, const FileIdentity& identity) {
  // Opened without following links and without blocking, so neither a link
  // nor a special file that bears the name is ever touched.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return LeftFile::None;
  LeftFile result = LeftFile::None;
  struct stat held {};
  if (::fstat(fd, &held) == 0 && HasIdentity(held, identity)) {
    // The maker holds the lock while it lives; the kernel drops it however
    // the maker ends. A lock that cannot be tested counts as held.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      result = LeftFile::Kept;
    } else {
      struct stat named {};
      if (::lstat(hostPath.c_str(), &named) == 0 && SameFile(held, named)) {
        result = ::unlink(hostPath.c_str()) == 0 ? LeftFile::Removed : LeftFile::Kept;
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace platform
