// Processes and console windows of the machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Types.h"

namespace platform {

enum class WindowStyle { Hide = 0, NormalFocus = 1, MinimizedFocus = 2, MaximizedFocus = 3,
                         NormalNoFocus = 4, MinimizedNoFocus = 6 };

// Starts a command line without waiting. The line is
// parsed by Windows' command-line rules, never by a shell; the first word is
// a Windows path, and an unquoted one with blanks is the shortest
// blank-separated prefix of the line that names a file, as Windows reads it.
// .bat and .cmd run under the machine's batch interpreter and own a console
// window while any process they started runs. Returns the task id (> 0).
// Fails with 53 "File not found" when the program cannot be found, 5 when it
// cannot be started.
double Shell(std::string_view commandLine, WindowStyle style = WindowStyle::MinimizedFocus);

// Splits a command line by Windows' rules: blanks separate, double quotes
// group, "" is an empty argument, backslashes before a quote as Windows does.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// True while the process that Shell started with this task id runs (for a
// batch: while its console is open); false once it has ended (and has been
// reaped), and for ids Shell never gave.
bool TaskRunning(double taskId);

// Blocks without spinning until a console window may have opened or closed,
// or until `milliseconds` have passed.
void WaitForConsoleChange(int milliseconds);

}  // namespace platform

// Finds a window of a class; only "ConsoleWindowClass" with no window name is
// known to this machine: a handle while any console window is open, else null.
HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName);
void Sleep(DWORD dwMilliseconds);
