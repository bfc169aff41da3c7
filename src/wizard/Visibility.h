// Shows or hides a group of the window's controls at once.
#pragma once

#include <initializer_list>

#include "platform/window/Window.h"

inline void SetVisibility(std::initializer_list<platform::Control*> controls, bool visible) {
  for (platform::Control* c : controls) {
    c->SetVisible(visible);
  }
}
