// Writing a file in place, where its folder takes no new entry, so that a
// write that fails leaves the old bytes: the room for the new length is
// taken before an old byte is touched, the bytes beyond the old end are
// written next (a failure there is undone by cutting the file back to its
// old length), then those over the old ones, and the file is cut to its new
// length last.
#pragma once

#include <sys/types.h>

#include <functional>

namespace platform::inplace {

// Writes the new bytes [offset, offset + length) at that offset of the file
// being rewritten; false with errno set.
using WriteRange = std::function<bool(off_t offset, off_t length)>;

// Rewrites the open file `fd` of `oldLength` bytes to hold `newLength`.
// False with errno set when it could not; the file then holds its old
// bytes, unless the write over them failed after the room was taken (an
// error of the device, not a full disk).
bool Rewrite(int fd, off_t oldLength, off_t newLength, const WriteRange& writeRange);

}  // namespace platform::inplace
