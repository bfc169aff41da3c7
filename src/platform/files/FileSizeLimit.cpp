/*
 * Ignores SIGXFSZ, so writes past the size limit fail with EFBIG.
 */
#include "platform/files/FileSizeLimit.h"

#include <signal.h>

namespace platform::filesizelimit {

void IgnoreLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform::filesizelimit
