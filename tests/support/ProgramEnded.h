// Whether a piece of the program ended the program.
#pragma once

#include <functional>

#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"

// Runs `work` as an event handler runs, inside the program's guard (a fault
// nothing handles is shown, then ends the program). True when the program
// ended.
inline bool ProgramEnded(const std::function<void()>& work) {
  try {
    platform::RunGuarded(work);
  } catch (const platform::ProgramEnd&) {
    return true;
  }
  return false;
}
