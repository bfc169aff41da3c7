#include "platform/window/qt/EventPacer.h"

#include <time.h>

namespace platform::qt {
namespace {

// The coarse clock reads in nanoseconds where the precise one takes tens of
// them; its steps (a kernel tick) are fine for a half-frame interval as long
// as they stay a few milliseconds.
clockid_t PacingClock() {
  static const clockid_t clock = [] {
    timespec resolution{};
    if (::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0 &&
        resolution.tv_nsec <= 4'000'000)
      return CLOCK_MONOTONIC_COARSE;
    return CLOCK_MONOTONIC;
  }();
  return clock;
}

int64_t Now() {
  timespec now{};
  ::clock_gettime(PacingClock(), &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace

bool EventPacer::Due() const { return Now() - lastPass_ >= kEventPassInterval; }

void EventPacer::Passed() { lastPass_ = Now(); }

}  // namespace platform::qt
