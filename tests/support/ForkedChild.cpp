/*
 * Forks the test process and runs the work in the copy, which ends with _exit. The parent polls
 * waitpid every 10 ms for up to a minute. OutcomeInForkedChild carries the copy's returned text
 * back over a pipe that the parent reads after the copy has ended.
 */
#include "support/ForkedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

int RunInForkedChild(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  // A failed fork gives -1, which OutcomeInForkedChild reports as "exited with -1".
  if (pid < 0) return -1;
  // _exit skips the exit handlers and static destructors the copy shares with the test process.
  if (pid == 0) {
    int code = 0;
    try {
      work();
    } catch (...) {  // the copy must never unwind into the test's own frames
      code = 1;
    }
    ::_exit(code);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << "the forked copy did not end within a minute; it is killed";
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string OutcomeInForkedChild(const std::function<std::string()>& action) {
  // The outcome is a line or two: it fits in the pipe while the test waits
  // for the child's end.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return "no pipe";
  // The copy closes its read end and the parent closes the write end, so the read loop ends at end
  // of file.
  const int code = RunInForkedChild([&] {
    ::close(pipeFds[0]);
    const std::string outcome = action();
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
  // A code of 137 reads as "ended by signal 9".
  if (code > 128) return "ended by signal " + std::to_string(code - 128);
  if (code != 0) return "exited with " + std::to_string(code);
  return outcome;
}
