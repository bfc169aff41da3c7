// When the long actions' "let pending events run" takes a pass of the event
// loop. A pass costs microseconds even when nothing is pending, and the
// actions ask for one per file and per placeholder replaced; a person sees
// at most a frame of what they show, and a click needs answering within
// one. So a pass runs once `kEventPassInterval` has gone by since the last.
#pragma once

#include <cstdint>

namespace platform::qt {

// Half a frame, so that a click waits less than a frame for its pass even
// with the clock's coarse steps and the work between two asks added.
inline constexpr int64_t kEventPassInterval = 8'000'000;  // nanoseconds

class EventPacer {
 public:
  // True when a pass is due: at the first ask, and once the interval has
  // gone by since the last pass ended. Costs a few nanoseconds.
  bool Due() const;
  // A pass has just ended.
  void Passed();
  // The next ask runs a pass at once (a modal box has just closed: what came
  // while it was up is answered before the program goes on to another).
  void PassOwed() { lastPass_ = INT64_MIN / 2; }

 private:
  int64_t lastPass_ = INT64_MIN / 2;
};

}  // namespace platform::qt
