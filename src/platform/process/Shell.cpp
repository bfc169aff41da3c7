// Shell: starts a program or a batch file of the machine as a host process,
// with an argument vector built by Windows' rules and never through a shell,
// so no character of the command line can change what runs.
#include <spawn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files/MachinePlace.h"
#include "platform/files/Paths.h"
#include "platform/process/CommandLine.h"
#include "platform/process/ConsoleHost.h"
#include "platform/process/ConsoleWindows.h"
#include "platform/process/Process.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

extern char** environ;

namespace platform {

namespace {

bool IsBatchFile(const std::string& windowsPath) {
  const std::string kind = LCase(Right(windowsPath, 4));
  return kind == ".bat" || kind == ".cmd";
}

// The host path of the file a Windows path names; empty when it names none:
// an unknown drive, a relative path, a name the host cannot hold, a folder.
std::filesystem::path ProgramFile(const std::string& windowsPath) {
  std::filesystem::path host;
  try {
    host = HostPath(windowsPath);
  } catch (const Failure&) {
    return {};
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(host, error)) return {};
  return host;
}

// The path the batch interpreter setting names, searched on the host's PATH
// when it holds no slash; empty when there is no such program.
std::string InterpreterPath(const std::string& interpreter) {
  if (interpreter.empty() || interpreter.find('/') != std::string::npos) return interpreter;
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr && *path != '\0' ? path : "/bin:/usr/bin";
  while (true) {
    const size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + interpreter;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

// Starts argv[0] (searched on the host's PATH when it holds no slash) with
// standard input from /dev/null, the program's other descriptors closed and
// the signals a window system or the machine may have changed set back to
// their defaults.
pid_t Spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGCHLD);
  sigaddset(&defaults, SIGXFSZ);  // the machine ignores it; a batch gets the default
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return 0;
  return pid;
}

}  // namespace

// The window style has no effect on the host: console windows are not drawn,
// and every batch owns its console whether shown or hidden, as on Windows.
double Shell(std::string_view commandLine, WindowStyle /*style*/) {
  const std::vector<ProgramChoice> choices = ProgramChoices(commandLine);
  if (choices.empty() || choices.front().program.empty())
    RaiseRuntimeFailure(kInvalidProcedureCall);

  // The first choice that names a file is the program, as Windows takes it.
  const ProgramChoice* chosen = nullptr;
  std::filesystem::path program;
  for (const ProgramChoice& choice : choices) {
    program = ProgramFile(choice.program);
    if (!program.empty()) {
      chosen = &choice;
      break;
    }
  }
  if (chosen == nullptr) RaiseRuntimeFailure(kFileNotFound);
  const bool batch = IsBatchFile(chosen->program);

  std::vector<std::string> argv;
  if (batch) argv.push_back(InterpreterPath(MachinePlace::Current().Settings().batchInterpreter));
  argv.push_back(program.string());
  for (const std::string& argument : SplitArguments(chosen->rest)) argv.push_back(ToUtf8(argument));
  if (argv[0].empty()) RaiseRuntimeFailure(kInvalidProcedureCall);

  const pid_t pid = batch ? StartInConsole(argv[0], argv) : Spawn(argv);
  if (pid <= 0) RaiseRuntimeFailure(kInvalidProcedureCall);
  consoles::AddTask(pid, batch);
  return static_cast<double>(pid);
}

}  // namespace platform
