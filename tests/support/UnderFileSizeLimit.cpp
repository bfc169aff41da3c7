#include "support/UnderFileSizeLimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

std::string OutcomeUnderFileSizeLimit(off_t limitBytes,
                                      const std::function<std::string()>& action) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(pipeFds[0]);
    const struct rlimit limit = {static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
    std::string outcome;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      outcome = "no limit";
    } else {
      try {
        outcome = action();
      } catch (const std::exception& e) {
        outcome = std::string("exception: ") + e.what();
      }
    }
    size_t done = 0;
    while (done < outcome.size()) {
      const ssize_t n = ::write(pipeFds[1], outcome.data() + done, outcome.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string outcome;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    outcome.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
    return "exited with " + std::to_string(WEXITSTATUS(status));
  return outcome;
}
