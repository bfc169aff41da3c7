#include "platform/files/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/files/BesideTemporary.h"
#include "platform/files/DosAttributes.h"
#include "platform/files/HostErrors.h"
#include "platform/files/InPlaceWrite.h"
#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/win32/Types.h"

namespace platform {
namespace {

using hosterrors::RaiseForErrno;

// What a Windows path names, which must exist; fails as the host's error
// for it says.
HostEntry ExistingEntry(std::string_view windowsPath) {
  HostEntry entry = LookUpHostPath(windowsPath);
  if (entry.error != 0) RaiseForErrno(entry.error, entry.path);
  return entry;
}

// Read by lines is a description file, held in memory whole; nothing the
// setup reads so is near this. Installed files are read whole whatever
// their size.
constexpr off_t kLargestLinesFile = off_t{256} << 20;
constexpr off_t kNoBound = std::numeric_limits<off_t>::max();

// The file's bytes, at most `limit` of them from its start, or a failure.
// Only a regular file up to `largest` bytes is a file that can be read: a
// folder, a pipe (whose open would wait for a writer for ever) or a device
// (/dev/zero never ends) is not. The type is looked at before the open, so
// no device is opened at all, and again on the open file, which is opened
// without waiting in case the name was changed in between.
std::string ReadHostFile(const HostEntry& entry, off_t largest,
                         size_t limit = std::string::npos) {
  const std::filesystem::path& host = entry.path;
  struct stat st = entry.st;
  if (!S_ISREG(st.st_mode) || st.st_size > largest) RaiseRuntimeFailure(kPathFileAccessError);
  int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseForErrno(errno, host);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > largest) {
    ::close(fd);
    RaiseRuntimeFailure(kPathFileAccessError);
  }
  std::string bytes;
  bytes.reserve(std::min(static_cast<size_t>(st.st_size), limit));
  char buffer[65536];
  while (bytes.size() < limit) {
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      RaiseRuntimeFailure(kPathFileAccessError);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (bytes.size() > static_cast<size_t>(largest)) {
      ::close(fd);
      RaiseRuntimeFailure(kPathFileAccessError);
    }
  }
  ::close(fd);
  return bytes;
}

mode_t NewFileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

bool IsReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

void WriteAll(int fd, std::string_view bytes, const std::filesystem::path& host) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseForErrno(errno, host);
    }
    done += static_cast<size_t>(n);
  }
}

// Writes `bytes` at `offset` of the open file; false with errno set.
bool WriteAt(int fd, const char* bytes, off_t length, off_t offset) {
  while (length > 0) {
    const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(length), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    length -= n;
    offset += n;
  }
  return true;
}

// The file is not cut to length 0 first: the room for the new bytes is
// taken before an old byte is touched, so a full disk leaves the old ones.
void RewriteInPlace(const std::filesystem::path& host, std::string_view bytes) {
  int fd = ::open(host.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) RaiseForErrno(errno, host);
  struct stat st;
  const bool written =
      ::fstat(fd, &st) == 0 &&
      inplace::Rewrite(fd, st.st_size, static_cast<off_t>(bytes.size()),
                       [&](off_t offset, off_t length) {
                         return WriteAt(fd, bytes.data() + offset, length, offset);
                       });
  if (!written) {
    const int writeErrno = errno;
    ::close(fd);
    RaiseForErrno(writeErrno, host);
  }
  if (::close(fd) != 0) RaiseRuntimeFailure(kPathFileAccessError);
}

}  // namespace

struct LineReader::Impl {
  std::string bytes;
  size_t position = 0;
  LineEnds ends = LineEnds::CrOrCrLf;

  size_t NextLineEnd() const {
    return ends == LineEnds::CrOrCrLf ? bytes.find('\r', position)
                                      : bytes.find_first_of("\r\n", position);
  }
};

LineReader::LineReader(std::string_view windowsPath, LineEnds ends)
    : impl_(std::make_unique<Impl>()) {
  impl_->ends = ends;
  impl_->bytes = ReadHostFile(ExistingEntry(windowsPath), kLargestLinesFile);
}

LineReader::LineReader(std::string_view windowsPath, LineEnds ends, size_t headBytes)
    : impl_(std::make_unique<Impl>()) {
  impl_->ends = ends;
  const HostEntry entry = ExistingEntry(windowsPath);
  impl_->bytes = ReadHostFile(entry, kNoBound, headBytes);
  // Cut at the bound: the partial last line goes, with a CR whose LF may
  // not have been read.
  if (static_cast<uint64_t>(entry.st.st_size) > headBytes) {
    const size_t lastEnd = ends == LineEnds::CrOrCrLf ? impl_->bytes.rfind('\r')
                                                      : impl_->bytes.find_last_of("\r\n");
    impl_->bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd);
  }
}

LineReader::~LineReader() = default;

bool LineReader::ReadLine(std::string& line) {
  if (!impl_ || impl_->position >= impl_->bytes.size()) return false;
  const std::string& bytes = impl_->bytes;
  size_t end = impl_->NextLineEnd();
  if (end == std::string::npos) {
    line.assign(bytes, impl_->position, std::string::npos);
    impl_->position = bytes.size();
    return true;
  }
  line.assign(bytes, impl_->position, end - impl_->position);
  impl_->position = end + 1;
  if (bytes[end] == '\r' && impl_->position < bytes.size() && bytes[impl_->position] == '\n')
    ++impl_->position;
  return true;
}

bool LineReader::AtEnd() const { return !impl_ || impl_->position >= impl_->bytes.size(); }

void LineReader::Close() { impl_.reset(); }

std::string ReadWholeFile(std::string_view windowsPath) {
  return ReadHostFile(ExistingEntry(windowsPath), kNoBound);
}

void WriteWholeFile(std::string_view windowsPath, std::string_view bytes) {
  const HostEntry entry = LookUpHostPath(windowsPath);
  const std::filesystem::path& host = entry.path;
  const struct stat& existing = entry.st;
  const bool exists = entry.error == 0;
  if (exists && (S_ISDIR(existing.st_mode) || IsReadOnly(existing)))
    RaiseRuntimeFailure(kPathFileAccessError);

  // Written beside the file and renamed over it, so that the name never
  // stands for half a file, whatever happens during the write.
  temporaries::BesideFile temporary(host.parent_path());
  if (!temporary.Made()) {
    // A folder that takes no new entry while the file itself is writable:
    // the file is written in place.
    if (exists && hosterrors::IsRefusedAccess(errno)) {
      RewriteInPlace(host, bytes);
      return;
    }
    RaiseForErrno(errno, host);
  }
  WriteAll(temporary.Descriptor(), bytes, host);
  ::fchmod(temporary.Descriptor(), exists ? (existing.st_mode & 07777) : NewFileMode());
  // The new file has no attributes of its own: only set bits are written.
  if (exists) {
    const uint32_t attributes = dosattrib::Read(host);
    if (attributes != 0) dosattrib::Write(temporary.Descriptor(), attributes);
  }
  if (!temporary.PutInPlaceOf(host)) RaiseRuntimeFailure(kPathFileAccessError);
}

void DeleteFile(std::string_view windowsPath) {
  const std::filesystem::path host = HostPath(windowsPath);
  struct stat st;
  if (::lstat(host.c_str(), &st) != 0) RaiseForErrno(errno, host);
  if (S_ISDIR(st.st_mode)) RaiseRuntimeFailure(kFileNotFound);  // files only
  if (!S_ISLNK(st.st_mode) && IsReadOnly(st)) RaiseRuntimeFailure(kPathFileAccessError);
  if (::unlink(host.c_str()) != 0) RaiseForErrno(errno, host);
}

int64_t FileLength(std::string_view windowsPath) {
  const struct stat st = ExistingEntry(windowsPath).st;
  if (S_ISDIR(st.st_mode)) RaiseRuntimeFailure(kFileNotFound);
  return static_cast<int64_t>(st.st_size);
}

bool FolderExists(std::string_view windowsPath) {
  HostEntry entry;
  try {
    entry = LookUpHostPath(windowsPath);
  } catch (const Failure&) {
    return false;  // an unknown drive holds no folder
  }
  return entry.error == 0 && S_ISDIR(entry.st.st_mode);
}

bool PathExists(std::string_view windowsPath) {
  HostEntry entry;
  try {
    entry = LookUpHostPath(windowsPath);
  } catch (const Failure&) {
    return false;
  }
  return entry.error == 0;
}

bool MakeFolderForNewEntries(std::string_view windowsPath) {
  std::filesystem::path host;
  try {
    host = HostPath(windowsPath);
  } catch (const Failure&) {
    return false;  // an unknown drive, a name the host cannot hold
  }
  std::error_code error;
  std::filesystem::create_directories(host, error);
  // By the effective ids, as a new entry is made; a read-only mount or an
  // immutable folder says no also to root.
  return !error && std::filesystem::is_directory(host, error) &&
         ::faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameEntry(std::string_view windowsPath, std::string_view otherWindowsPath) {
  HostEntry one;
  HostEntry other;
  try {
    one = LookUpHostPath(windowsPath);
    other = LookUpHostPath(otherWindowsPath);
  } catch (const Failure&) {
    return false;  // a path that names nothing names no one entry
  }
  return one.error == 0 && other.error == 0 && one.st.st_dev == other.st.st_dev &&
         one.st.st_ino == other.st.st_ino;
}

void MakeFolder(std::string_view windowsPath) {
  const std::filesystem::path host = HostPath(windowsPath);
  if (::mkdir(host.c_str(), 0777) != 0) {
    if (errno == EEXIST) RaiseRuntimeFailure(kPathFileAccessError);
    if (errno == ENOENT || errno == ENOTDIR) RaiseRuntimeFailure(kPathNotFound);
    if (hosterrors::IsRefusedAccess(errno)) hosterrors::RaiseAccessDenied();
    RaiseRuntimeFailure(kPathFileAccessError);
  }
}

uint32_t GetFileAttributes(std::string_view windowsPath) {
  const HostEntry entry = ExistingEntry(windowsPath);
  const std::filesystem::path& host = entry.path;
  const struct stat& st = entry.st;
  uint32_t attributes = dosattrib::Read(host);
  if (S_ISDIR(st.st_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  } else if (IsReadOnly(st)) {
    attributes |= FILE_ATTRIBUTE_READONLY;
  }
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

void SetFileAttributes(std::string_view windowsPath, uint32_t attributes) {
  const HostEntry entry = ExistingEntry(windowsPath);
  const std::filesystem::path& host = entry.path;
  const struct stat& st = entry.st;
  // A folder's read-only bit only marks it for the shell on Windows; taking
  // its write permission would stop files being made in it, so folders keep it.
  if (!S_ISDIR(st.st_mode)) {
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY)
                        ? static_cast<mode_t>(mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                        : static_cast<mode_t>(mode | S_IWUSR);
    if (wanted != mode && ::chmod(host.c_str(), wanted) != 0)
      RaiseRuntimeFailure(kPathFileAccessError);
  }
  // Where the file system has no extended attributes the bits cannot be
  // kept; they then read as clear, which is what the machine promises.
  dosattrib::Write(host, attributes);
}

}  // namespace platform
