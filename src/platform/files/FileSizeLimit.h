// The file-size limit the process may run under (ulimit -f). By default the
// kernel ends a process with SIGXFSZ in the middle of a write past it; the
// machine instead makes such a write fail like one on a full disk, so the
// routine that writes can remove its temporary file, or cut a file written
// in place back to its old length, and report the error.
#pragma once

namespace platform::filesizelimit {

// Makes a write past the limit fail with EFBIG instead of ending the
// process. Called when the machine starts.
void IgnoreLimitSignal();

}  // namespace platform::filesizelimit
