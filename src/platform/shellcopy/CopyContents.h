// The contents of one copy, written through open files: bytes, mode, times
// and the DOS attributes. No names are looked up, so any thread may write a
// copy.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace platform::shellcopy {

// Copies `length` bytes from the position of `from` to that of `to`, with
// the kernel's copy calls where the file systems allow them. A source that
// became shorter meanwhile ends the copy early. False with errno set.
bool CopyBytes(int from, int to, off_t length);

// Copies `length` bytes at `offset` of `from` to the same offset of `to`.
bool CopyRange(int from, int to, off_t offset, off_t length);

// Writes the bytes of `from` into the new file `to`, then the source's mode
// (unless `to` was made with it), times and attributes. False with errno set.
bool WriteNewCopy(int from, const struct stat& sourceStat, int to, bool modeKept = false);

}  // namespace platform::shellcopy
