// The name of a control as the keyboard tests compare it: "none" where no
// control has the focus.
#pragma once

#include <string>

#include "platform/window/Window.h"

inline std::string NameOf(const platform::Control* control) {
  return control != nullptr ? control->Name() : "none";
}
