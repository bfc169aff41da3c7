#include "platform/process/ConsoleWindows.h"

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "platform/process/Process.h"
#include "platform/runtime/Text.h"

namespace platform::consoles {

namespace {

struct Task {
  bool hasConsole = false;
  uintptr_t consoleHandle = 0;
};

struct TaskTable {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<pid_t, Task> tasks;
  uint64_t generation = 0;      // raised at every start and every end
  uintptr_t nextHandle = 0x10000;
};

// Never destroyed: waiter threads may still touch it while the process exits.
TaskTable& Table() {
  static TaskTable* table = new TaskTable;
  return *table;
}

// The generation the calling thread last saw through FindWindowA or
// WaitForConsoleChange; a change after that wakes the next wait at once.
thread_local uint64_t lastSeenGeneration = 0;

void Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  TaskTable& table = Table();
  {
    std::lock_guard lock(table.mutex);
    table.tasks.erase(pid);
    ++table.generation;
  }
  table.changed.notify_all();
}

}  // namespace

void AddTask(pid_t pid, bool hasConsole) {
  TaskTable& table = Table();
  {
    std::lock_guard lock(table.mutex);
    Task task;
    task.hasConsole = hasConsole;
    if (hasConsole) task.consoleHandle = table.nextHandle++;
    table.tasks[pid] = task;
    ++table.generation;
  }
  table.changed.notify_all();
  // Entered before the waiter starts, so the task is never reaped unseen.
  std::thread(Reap, pid).detach();
}

bool TaskRunning(pid_t pid) {
  TaskTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.tasks.count(pid) != 0;
}

HWND FirstConsole() {
  TaskTable& table = Table();
  std::lock_guard lock(table.mutex);
  lastSeenGeneration = table.generation;
  for (const auto& [pid, task] : table.tasks) {
    if (task.hasConsole) return reinterpret_cast<HWND>(task.consoleHandle);
  }
  return nullptr;
}

void WaitForChange(int milliseconds) {
  TaskTable& table = Table();
  std::unique_lock lock(table.mutex);
  table.changed.wait_for(lock, std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds),
                         [&] { return table.generation != lastSeenGeneration; });
  lastSeenGeneration = table.generation;
}

}  // namespace platform::consoles

namespace platform {

void WaitForConsoleChange(int milliseconds) { consoles::WaitForChange(milliseconds); }

bool TaskRunning(double taskId) {
  if (taskId <= 0 || taskId > 2147483647.0) return false;
  return consoles::TaskRunning(static_cast<pid_t>(taskId));
}

}  // namespace platform

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  // Console windows are the only top-level windows this machine has a class
  // for; a search by title finds none of them.
  if (lpClassName == nullptr || lpWindowName != nullptr) return nullptr;
  if (!platform::SameText(lpClassName, "ConsoleWindowClass")) return nullptr;
  return platform::consoles::FirstConsole();
}

void Sleep(DWORD dwMilliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
