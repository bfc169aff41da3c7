/*
 * Starts host programs from an argument vector with posix_spawnp, never through a shell, each in a
 * process group of its own with standard input on /dev/null. ChildProcess keeps the pid, whether
 * the child has been reaped, and its exit code. Ended polls without blocking, WaitFor repeats
 * Ended on a deadline, and Kill asks the group to end with SIGTERM before forcing it with SIGKILL;
 * the destructor calls Kill. OutputOf collects standard output through a pipe until end of file or
 * the deadline, and kills the group when time runs out.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace {

// Copies this process's environment minus each variable named in `changes`, then appends the
// changes. With {PATH: "/x"}, the inherited PATH line is dropped and "PATH=/x" comes last. An
// entry without '=' is taken whole as its name.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    std::string name = text.substr(0, text.find('='));
    if (!changes.count(name)) entries.push_back(text);
  }
  for (const auto& [name, value] : changes) entries.push_back(name + "=" + value);
  return entries;
}

// The pointers point into `texts`, which must outlive their use and stay unchanged; the final null
// ends the list as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts the program with its standard output on `outputFd` and its errors
// on `errorFd` (-1: /dev/null).
pid_t Spawn(const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment,
            const std::filesystem::path& folder, int outputFd, int errorFd) {
  // The arguments are copied because data() on the const originals would give const pointers.
  std::vector<std::string> argv = arguments;
  std::vector<std::string> envp = EnvironmentWith(environment);
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(envp);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is always /dev/null, so a program that reads input never waits on the test's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // dup2 onto descriptor 1 leaves the new descriptor open across exec, even when outputFd carries
  // O_CLOEXEC as the pipe ends here do.
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (errorFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // Its own process group, so ending it ends what it started too.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's group id equal to its pid, which is why kill(-pid) reaches the whole
  // group.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH for argv[0]; on failure pid becomes -1, which Started() reports as
  // false.
  if (posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(),
                   envPointers.data()) != 0) {
    pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Shell-style codes: exit 3 gives 3 and SIGKILL (9) gives 137; any other status gives -1.
int CodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::filesystem::path& folder,
                           const std::filesystem::path& output) {
  int fd = -1;
  // Both streams share one descriptor opened for appending, so their output interleaves without
  // overwriting; if open fails, fd stays -1 and output goes to /dev/null.
  if (!output.empty()) fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  pid_ = Spawn(arguments, environment, folder, fd, fd);
  // The child holds its own copy of the descriptor.
  if (fd >= 0) ::close(fd);
}

ChildProcess::~ChildProcess() { Kill(); }

bool ChildProcess::Ended(int& exitCode) {
  // waitpid can reap a child only once, so the result is cached in ended_ and exitCode_; until
  // then exitCode_ stays -1.
  if (!ended_ && pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      ended_ = true;
      exitCode_ = CodeOf(status);
    }
  }
  exitCode = exitCode_;
  return ended_;
}

bool ChildProcess::WaitFor(std::chrono::milliseconds limit, int& exitCode) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // Ended is checked before the deadline, so a zero limit still looks once; otherwise it polls
  // every 20 ms.
  while (!Ended(exitCode)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void ChildProcess::Kill() {
  int ignored = 0;
  if (pid_ <= 0 || Ended(ignored)) return;
  // Asked first, so a server can remove its sockets and locks; then forced.
  ::kill(-pid_, SIGTERM);
  int code = 0;
  // The group gets up to 2 s to end after SIGTERM.
  if (WaitFor(std::chrono::seconds(2), code)) return;
  ::kill(-pid_, SIGKILL);
  // A blocking wait reaps the group leader after SIGKILL, so no zombie remains.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  ended_ = true;
  exitCode_ = CodeOf(status);
}

std::string OutputOf(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment,
                     std::chrono::milliseconds limit, int* exitCode) {
  int pipeFds[2];
  // The parent closes its write end right after spawning, so read sees end of file once every
  // writer in the child's group has closed.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  // The program's errors go to /dev/null.
  pid_t pid = Spawn(arguments, environment, {}, pipeFds[1], -1);
  ::close(pipeFds[1]);
  std::string output;
  auto deadline = std::chrono::steady_clock::now() + limit;
  bool open = pid > 0;
  while (open) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{pipeFds[0], POLLIN, 0};
    // A poll timeout or error leaves `open` true, which below counts as out of time.
    if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    // A read of 0 means end of file; a read error also ends the loop, but counts as a finished
    // run.
    if (n <= 0)
      open = false;
    else
      output.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int code = -1;
  if (pid > 0) {
    int status = 0;
    if (open) ::kill(-pid, SIGKILL);  // out of time
    ::waitpid(pid, &status, 0);
    // The code is -1 when the program was killed, else CodeOf; if spawning failed, the code stays
    // -1 and the output is empty.
    code = open ? -1 : CodeOf(status);
  }
  if (exitCode != nullptr) *exitCode = code;
  return output;
}
