#include "platform/files/InPlaceWrite.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::inplace {

bool Rewrite(int fd, off_t oldLength, off_t newLength, const WriteRange& writeRange) {
  // The room first, the length unchanged: a full disk says so here, with
  // nothing touched. A file system that reserves no room still has the
  // order below, which leaves the old bytes on a full disk as well.
  if (newLength > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, newLength) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return false;
  if (newLength > oldLength && !writeRange(oldLength, newLength - oldLength)) {
    const int saved = errno;
    static_cast<void>(::ftruncate(fd, oldLength));
    errno = saved;
    return false;
  }
  if (!writeRange(0, std::min(oldLength, newLength))) return false;
  return newLength >= oldLength || ::ftruncate(fd, newLength) == 0;
}

}  // namespace platform::inplace
