#include "platform/files/FileSizeLimit.h"

#include <signal.h>
#include <sys/resource.h>

namespace platform::filesizelimit {

void IgnoreLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

bool Allows(uint64_t bytes) {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
  return bytes <= static_cast<uint64_t>(limit.rlim_cur);
}

}  // namespace platform::filesizelimit
