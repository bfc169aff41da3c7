// Failures raised by an action under test.
#pragma once

#include <functional>

#include "platform/runtime/Failure.h"

// The number of the failure `action` raised; 0 when it raised none.
inline int FailureNumber(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Failure& failure) {
    return failure.Number();
  }
  return 0;
}
