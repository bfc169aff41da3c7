// A private X display for tests that drive real windows: Xvfb on a free
// display number, with openbox as its window manager (it forwards a close
// request, Alt+F4, to the window as a person's window manager does). Both
// end with the object.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "support/ChildProcess.h"

class XSession {
 public:
  // How long a test waits for what it expects to see on the display (a
  // window, a text): far beyond what a loaded machine takes, so that only a
  // fault runs out of it; a test that passes never waits it out.
  static constexpr std::chrono::seconds kPatience{120};

  XSession();
  ~XSession();
  // Empty when the display and its window manager are up; else what failed.
  const std::string& Problem() const { return problem_; }
  // The environment a program needs to open its windows here.
  std::map<std::string, std::string> Environment() const { return {{"DISPLAY", display_}}; }

 private:
  std::string Start();  // empty when the display and its window manager are up

  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::string display_;
  std::string windowManagerLog_;
  std::string problem_;
};
