// The file-size limit the process may run under (ulimit -f). By default the
// kernel ends a process with SIGXFSZ in the middle of a write past it; the
// machine instead makes such a write fail like one on a full disk, so the
// routine that writes can remove its temporary file and report the error.
#pragma once

#include <cstdint>

namespace platform::filesizelimit {

// Makes a write past the limit fail with EFBIG instead of ending the
// process. Called when the machine starts.
void IgnoreLimitSignal();

// False when a file of `bytes` bytes would pass the limit. A file rewritten
// in place asks first: once it is cut to length 0, a write that fails half
// way has lost the old bytes.
bool Allows(uint64_t bytes);

}  // namespace platform::filesizelimit
