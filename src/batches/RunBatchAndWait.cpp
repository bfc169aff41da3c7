// Running one batch file and waiting for it through the console windows.
#include <chrono>
#include <string>

#include "batches/BatchRunner.h"
#include "platform/process/Process.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"

namespace {

constexpr char kConsoleClass[] = "ConsoleWindowClass";

// Between two looks the runner sleeps until the machine's task table changes,
// but never longer than this, so that the window stays live.
constexpr int kLookIntervalMs = 50;

// How long console windows of other programs may keep the runner waiting
// once its own batch has ended. The user was told to close them (message
// about another console session); one that is never closed must not hold
// the installation forever.
constexpr std::chrono::milliseconds kOtherConsolesGrace{60000};

bool ConsoleOpen() { return FindWindowA(kConsoleClass, nullptr) != nullptr; }

// One look's pause: window events run, then the runner sleeps until a console
// window or a task may have changed.
void LetEventsRunAndWait() {
  platform::DoEvents();
  platform::WaitForConsoleChange(kLookIntervalMs);
}

}  // namespace

bool RunBatchAndWait(const std::string& strCommand) {
  return RunBatchAndWait(strCommand, kOtherConsolesGrace);
}

bool RunBatchAndWait(const std::string& strCommand,
                     std::chrono::milliseconds otherConsolesGrace) {
  if (ConsoleOpen()) {
    platform::MsgBox(
        "Another console session (command prompt) is currently open.  Please close all "
        "console sessions so that setup can continue.");
  }

  double task = 0;
  try {
    task = platform::Shell(strCommand, platform::WindowStyle::NormalFocus);
  } catch (const platform::Failure&) {
    return false;
  }
  if (task == 0) return false;

  // First wait: ends when a console window is open, or when the batch has
  // already ended (a batch that ends at once may take its console with it
  // before the first look).
  while (!ConsoleOpen() && platform::TaskRunning(task)) LetEventsRunAndWait();

  // Second wait: ends when no console window is left open. While the batch
  // runs, its own console keeps the wait going however long it takes; once
  // it has ended, consoles of other programs hold the wait at most for
  // `otherConsolesGrace`.
  bool batchEnded = false;
  std::chrono::steady_clock::time_point endedAt;
  while (ConsoleOpen()) {
    if (!batchEnded && !platform::TaskRunning(task)) {
      batchEnded = true;
      endedAt = std::chrono::steady_clock::now();
    }
    if (batchEnded && std::chrono::steady_clock::now() - endedAt >= otherConsolesGrace) break;
    LetEventsRunAndWait();
  }
  return true;
}
