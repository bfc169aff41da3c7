#include "platform/process/ConsoleHost.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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
  char* argStart;  // the program's argument strings, which ps shows for the host
  char* argEnd;
};

// What the host is called in the process list, in place of the program's
// own name and arguments: it runs none of the program.
constexpr char kHostName[] = "velmora-conhost";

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

// The host's own name, for ps and top (the name) and for ps -f and
// /proc/<pid>/cmdline (the argument strings, as far as the program's own
// are long enough to hold it).
void NameHost(const Prepared& prepared) {
  ::prctl(PR_SET_NAME, kHostName, 0, 0, 0);
  if (prepared.argStart == nullptr || prepared.argEnd <= prepared.argStart) return;
  for (char* at = prepared.argStart; at < prepared.argEnd; ++at) *at = '\0';
  for (size_t i = 0; kHostName[i] != '\0' && prepared.argStart + i + 1 < prepared.argEnd; ++i) {
    prepared.argStart[i] = kHostName[i];
  }
}

// Reads a whole number at `*at`, moving past it and one blank after it.
int64_t NumberAt(const char*& at, const char* end) {
  int64_t number = 0;
  bool negative = false;
  if (at < end && *at == '-') {
    negative = true;
    ++at;
  }
  while (at < end && *at >= '0' && *at <= '9') number = number * 10 + (*at++ - '0');
  if (at < end) ++at;
  return negative ? -number : number;
}

// True when the process `name` (a folder of /proc) is alive in `session`.
bool InSession(int proc, const char* name, pid_t session) {
  char path[32];
  size_t length = 0;
  for (; name[length] != '\0' && length < sizeof path - 6; ++length) path[length] = name[length];
  const char tail[] = "/stat";
  for (size_t i = 0; i < sizeof tail; ++i) path[length + i] = tail[i];
  const int fd = ::openat(proc, path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // ended meanwhile
  char stat[1024];
  ssize_t got = 0;
  while ((got = ::read(fd, stat, sizeof stat)) < 0 && errno == EINTR) {
  }
  ::close(fd);
  if (got <= 0) return false;
  // "pid (name) state ppid pgrp session ...": the name may hold anything,
  // the fields follow its last parenthesis.
  const char* end = stat + got;
  const char* at = end;
  while (at > stat && at[-1] != ')') --at;
  if (at == stat || end - at < 4) return false;
  ++at;  // the blank
  const char state = *at;
  if (state == 'Z' || state == 'X') return false;
  at += 2;
  NumberAt(at, end);  // ppid
  NumberAt(at, end);  // pgrp
  return NumberAt(at, end) == session;
}

struct LinuxDirent64 {
  uint64_t inode;
  int64_t offset;
  unsigned short length;
  unsigned char type;
  char name[1];
};

// Whether any process but the host itself is alive in the host's session;
// without /proc, whether the host has any child left.
bool BatchAttached(pid_t host) {
  const int proc = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (proc < 0) return ::waitpid(-1, nullptr, WNOHANG) == 0;
  alignas(8) char entries[4096];
  bool attached = false;
  for (;;) {
    const long got = ::syscall(SYS_getdents64, proc, entries, sizeof entries);
    if (got <= 0) break;
    for (long offset = 0; offset < got && !attached;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(entries + offset);
      offset += entry->length;
      const char* name = entry->name;
      if (*name < '0' || *name > '9') continue;
      const char* at = name;
      const int64_t pid = NumberAt(at, at + 20);
      if (pid != host && InSession(proc, name, host)) attached = true;
    }
    if (attached) break;
  }
  ::close(proc);
  return attached;
}

[[noreturn]] void RunHost(const Prepared& prepared) {
  // Only the standard descriptors and the report pipe go on: the host must
  // not keep files, locks or sockets of the program open while batches run.
  const unsigned report = static_cast<unsigned>(prepared.report);
  CloseRange(3, report - 1, prepared.highestDescriptor);
  CloseRange(report + 1, ~0U, prepared.highestDescriptor);
  DefaultSignals(prepared.noSignals);
  NameHost(prepared);
  // The batch's session: the host leads it, so its id is the host's.
  const pid_t host = ::getpid();
  if (::setsid() < 0 || ::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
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
  // Every process of the batch is, or becomes, a child of the host: each end
  // of one wakes the host, which reaps it and looks whether any process is
  // left in the session. A process that left the session no longer counts.
  // The look is repeated every second also without a child's end, for a
  // process of the session whose parent left it (and so reaps it).
  sigset_t childEnded;
  sigemptyset(&childEnded);
  sigaddset(&childEnded, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &childEnded, nullptr);
  for (;;) {
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (!BatchAttached(host)) break;
    const struct timespec second = {1, 0};
    ::sigtimedwait(&childEnded, nullptr, &second);
  }
  ::_exit(0);
}

// Where the program's argument strings lie: fields 48 and 49 of
// /proc/self/stat.
void ProgramArguments(char*& start, char*& end) {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  const size_t name = stat.rfind(')');
  if (name == std::string::npos) return;
  std::istringstream fields(stat.substr(name + 2));
  std::string field;
  uintptr_t first = 0, last = 0;
  // The fields after the name start with the third.
  for (int number = 3; number <= 49 && fields >> field; ++number) {
    if (number == 48) first = std::stoull(field);
    if (number == 49) last = std::stoull(field);
  }
  if (first == 0 || last <= first) return;
  start = reinterpret_cast<char*>(first);
  end = reinterpret_cast<char*>(last);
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
                    openMax > 0 && openMax < (1L << 20) ? static_cast<int>(openMax) - 1 : 65535,
                    nullptr, nullptr};
  ProgramArguments(prepared.argStart, prepared.argEnd);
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
