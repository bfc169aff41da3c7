/*
 * Copies one file's contents from one open descriptor to another. CopyBytes moves the bytes with
 * copy_file_range, falling back to sendfile and then to plain reads and writes. CopyRange first
 * seeks both files to the same offset and then calls it. WriteNewCopy calls it for the whole
 * source and then sets mode, times and attributes.
 */
#include "platform/shellcopy/CopyContents.h"

#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/files/DosAttributes.h"

namespace platform::shellcopy {

// copy_file_range where the file systems allow it, else sendfile, else
// plain reads and writes.
bool CopyBytes(int from, int to, off_t length) {
  off_t left = length;
  // Once a call reports that the file systems cannot serve it, its flag stays off for the rest of
  // the copy.
  bool rangeWorks = true;
  bool sendfileWorks = true;
  while (left > 0) {
    // Each call asks for at most 1 GiB; a call may move less, and only what it moved comes off
    // `left`.
    const size_t chunk = static_cast<size_t>(std::min<off_t>(left, 1 << 30));
    ssize_t n = -1;
    if (rangeWorks) {
      n = ::copy_file_range(from, nullptr, to, nullptr, chunk, 0);
      if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        rangeWorks = false;
        // The same chunk is tried again with the next way; nothing was counted for it.
        continue;
      }
    } else if (sendfileWorks) {
      n = ::sendfile(to, from, nullptr, chunk);
      if (n < 0 && (errno == EINVAL || errno == ENOSYS)) {
        sendfileWorks = false;
        continue;
      }
    } else {
      char buffer[65536];
      n = ::read(from, buffer, std::min(sizeof buffer, chunk));
      if (n > 0) {
        ssize_t written = 0;
        // A short write is resumed from where it stopped, and an EINTR write is simply retried.
        while (written < n) {
          ssize_t w = ::write(to, buffer + written, static_cast<size_t>(n - written));
          if (w < 0 && errno != EINTR) return false;
          if (w > 0) written += w;
        }
      }
    }
    if (n < 0) {
      // EINTR from any of the three ways retries the chunk.
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;  // the source became shorter while it was copied
    left -= n;
  }
  return true;
}

bool CopyRange(int from, int to, off_t offset, off_t length) {
  return ::lseek(from, offset, SEEK_SET) == offset && ::lseek(to, offset, SEEK_SET) == offset &&
         CopyBytes(from, to, length);
}

bool WriteNewCopy(int from, const struct stat& sourceStat, int to, bool modeKept) {
  if (!CopyBytes(from, to, sourceStat.st_size)) return false;
  const uint32_t attributes = platform::dosattrib::Read(from);
  // Times are set after all the bytes are written, so the writes cannot change the copied
  // modification time.
  const timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
  if ((!modeKept && ::fchmod(to, sourceStat.st_mode & 07777) != 0) || ::futimens(to, times) != 0)
    return false;
  // The new file has no attributes of its own: only set bits are written.
  if (attributes != 0) platform::dosattrib::Write(to, attributes);
  return true;
}

}  // namespace platform::shellcopy
