// The program's life: its events, its end, the guard around every handler,
// its title and the screen it runs on.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/Failure.h"

namespace platform {

// Lets pending events run. The Qt backend runs a pass of its event loop at
// most every half frame: a click waits less than a frame for it, and the
// long actions, which ask for one per file, do not pay a pass for each.
void DoEvents();

// Ends the program at once: the user left (Exit, Finish, the window gone).
// Its exit status is 0, or the one SetEndStatus gave since. Qt: the process
// exits. Scripted: ProgramEnd is thrown; it passes every catch of the
// program.
[[noreturn]] void EndProgram();

// The exit status of every later EndProgram: a program whose work went on
// past failures it showed tells whoever started it so when the user leaves,
// without ending on a failure (no failure notice runs). 0 until set.
void SetEndStatus(int exitStatus);

// Ends the program at once because of a failure, with exit status 1, so that
// whoever started it learns that the installation did not complete. The
// notice set below runs first.
[[noreturn]] void EndProgramOnFailure();
inline constexpr int kFailureExitStatus = 1;

// What the program has to tell before a failure ends it (null: nothing).
// It runs once; a failure that ends the program inside it ends it without
// running it again.
void SetFailureEndNotice(std::function<void()> notice);

// The one guard around every event handler: a Failure that nothing handled
// shows a message box with its description and the application title, and
// ends the program on that failure.
void RunGuarded(const std::function<void()>& handler);

struct AppInfo {
  // The application title, on message boxes; set by the program.
  std::string& title = ApplicationTitle();
};
AppInfo& App();

// The screen's size in twips.
int ScreenWidth();
int ScreenHeight();
inline constexpr int kTwipsPerPixel = 15;

}  // namespace platform
