// The machine's table of running tasks and their console windows. Shell
// enters a task when it starts a process; a waiter thread per task reaps the
// process (no SIGCHLD handler, so nothing else in the program is disturbed)
// and takes the task, and its console window, out again.
#pragma once

#include <sys/types.h>

#include "platform/win32/Types.h"

namespace platform::consoles {

// Enters a started process; `hasConsole` for batches, whose process is their
// console host (ConsoleHost.h), so the window stays while any process of the
// batch runs. Starts the waiter that reaps it.
void AddTask(pid_t pid, bool hasConsole);

bool TaskRunning(pid_t pid);

// The handle of an open console window, null when none is open.
HWND FirstConsole();

// Blocks until the table changed since this thread last looked, or until
// `milliseconds` have passed.
void WaitForChange(int milliseconds);

}  // namespace platform::consoles
