#include "platform/process/ConsoleHost.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace platform {

namespace {

// The host and the batch before its exec are copies of a program with many
// threads: from the fork on they make system calls only, on data prepared
// before it, and never return into the program.
struct Prepared {
  const char* path;
  char* const* argv;
  char* const* environment;
  sigset_t noSignals;
  int report;  // write end of the pipe that carries the errno of a failed start
  int highestDescriptor;  // for closing by a loop
};

void Report(int report, int error) {
  while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
  }
}

// The host runs no code of the program, so the program's signal handlers
// give way to the defaults, as an exec would make them; what the program was
// started ignoring (nohup) stays ignored, but for the signals a window system
// or the machine (SIGXFSZ) may have set aside. Nothing is blocked.
void DefaultSignals(const sigset_t& noSignals) {
  struct sigaction defaults = {};
  defaults.sa_handler = SIG_DFL;
  for (int number = 1; number < NSIG; ++number) {
    struct sigaction current = {};
    if (::sigaction(number, nullptr, &current) != 0) continue;
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    const bool setAside = number == SIGPIPE || number == SIGINT || number == SIGQUIT ||
                          number == SIGCHLD || number == SIGXFSZ;
    if (!ignored || setAside) ::sigaction(number, &defaults, nullptr);
  }
  ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
}

// Closes every descriptor from `first` through `last` (~0U: all above);
// where the kernel has no close_range, by a loop up to `highest`.
void CloseRange(unsigned first, unsigned last, int highest) {
  if (first > last) return;
  if (::close_range(first, last, 0) == 0) return;
  for (int fd = static_cast<int>(first); fd <= highest && static_cast<unsigned>(fd) <= last; ++fd)
    ::close(fd);
}

[[noreturn]] void StartBatch(const Prepared& prepared) {
  const int null = ::open("/dev/null", O_RDONLY);
  if (null < 0 || (null != 0 && (::dup2(null, 0) < 0 || ::close(null) < 0))) {
    Report(prepared.report, errno);
    ::_exit(127);
  }
  ::execve(prepared.path, prepared.argv, prepared.environment);
  Report(prepared.report, errno);
  ::_exit(127);
}

[[noreturn]] void RunHost(const Prepared& prepared) {
  // Only the standard descriptors and the report pipe go on: the host must
  // not keep files, locks or sockets of the program open while batches run.
  const unsigned report = static_cast<unsigned>(prepared.report);
  CloseRange(3, report - 1, prepared.highestDescriptor);
  CloseRange(report + 1, ~0U, prepared.highestDescriptor);
  DefaultSignals(prepared.noSignals);
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    Report(prepared.report, errno);
    ::_exit(127);
  }
  // _Fork: the handlers that fork would run belong to the program.
  const pid_t batch = ::_Fork();
  if (batch == 0) StartBatch(prepared);
  if (batch < 0) {
    Report(prepared.report, errno);
    ::_exit(127);
  }
  ::close(prepared.report);
  for (int fd = 0; fd <= 2; ++fd) ::close(fd);
  // Every process of the batch is, or becomes, a child of the host.
  while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  ::_exit(0);
}

}  // namespace

pid_t StartInConsole(const std::string& path, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return 0;
  if (report[1] <= 2) {  // a program started without standard descriptors
    const int moved = ::fcntl(report[1], F_DUPFD_CLOEXEC, 3);
    ::close(report[1]);
    if (moved < 0) {
      ::close(report[0]);
      return 0;
    }
    report[1] = moved;
  }
  const long openMax = ::sysconf(_SC_OPEN_MAX);
  Prepared prepared{path.c_str(), args.data(), environ, {}, report[1],
                    openMax > 0 && openMax < (1L << 20) ? static_cast<int>(openMax) - 1 : 65535};
  sigemptyset(&prepared.noSignals);

  const pid_t host = ::fork();
  if (host == 0) RunHost(prepared);
  ::close(report[1]);
  if (host < 0) {
    ::close(report[0]);
    return 0;
  }

  // The pipe closes when the batch's exec has succeeded; an errno arrives when
  // it could not.
  int error = 0;
  ssize_t got = 0;
  while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (got == 0) return host;
  while (::waitpid(host, nullptr, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

}  // namespace platform
