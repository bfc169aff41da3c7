#include "support/UnderFileSizeLimit.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "support/ForkedChild.h"

std::string OutcomeUnderFileSizeLimit(off_t limitBytes,
                                      const std::function<std::string()>& action) {
  // The outcome is a line or two: it fits in the pipe while the test waits
  // for the child's end.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "no pipe";
  const int code = RunInForkedChild([&] {
    ::close(pipeFds[0]);
    const struct rlimit limit = {static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    const std::string outcome = ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? action() : "no limit";
    size_t done = 0;
    while (done < outcome.size()) {
      const ssize_t n = ::write(pipeFds[1], outcome.data() + done, outcome.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  });
  ::close(pipeFds[1]);
  std::string outcome;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    outcome.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  if (code > 128) return "ended by signal " + std::to_string(code - 128);
  if (code != 0) return "exited with " + std::to_string(code);
  return outcome;
}
