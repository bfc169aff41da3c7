#include "platform/window/Window.h"

#include <utility>

#include "platform/runtime/Failure.h"

namespace platform {

AppInfo& App() {
  static AppInfo app;
  return app;
}

int ScreenWidth() { return Backend().ScreenWidthTwips(); }
int ScreenHeight() { return Backend().ScreenHeightTwips(); }

void DoEvents() { Backend().DoEvents(); }

namespace {

std::function<void()>& FailureEndNotice() {
  static std::function<void()> notice;
  return notice;
}

[[noreturn]] void EndWith(int exitStatus) {
  Backend().End(exitStatus);
  // A backend's End never returns; should one ever do, end all the same.
  throw ProgramEnd{exitStatus};
}

int& EndStatus() {
  static int status = 0;
  return status;
}

}  // namespace

void EndProgram() { EndWith(EndStatus()); }

void SetEndStatus(int exitStatus) { EndStatus() = exitStatus; }

void SetFailureEndNotice(std::function<void()> notice) {
  FailureEndNotice() = std::move(notice);
}

void EndProgramOnFailure() {
  // Taken out before it runs: a failure inside the notice ends the program
  // without showing it a second time.
  std::function<void()> notice = std::move(FailureEndNotice());
  FailureEndNotice() = nullptr;
  if (notice) {
    try {
      notice();
    } catch (const Failure&) {
      // The program ends on the first failure all the same.
    }
  }
  EndWith(kFailureExitStatus);
}

void RunGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Failure& failure) {
    // Nothing below handled it: the program cannot go on safely, so it tells
    // the user why and ends. ProgramEnd is no Failure and passes untouched.
    MsgBox(failure.Description(), MB_OK, App().title);
    EndProgramOnFailure();
  }
}

}  // namespace platform
