// A point inside the shell copy where a test steps in: to end the process
// there, as a kill would, or to act on the destination's folder meanwhile.
// Unset in the program, where it costs the test of an empty function.
#pragma once

#include <functional>

namespace platform::testpoints {

// A copy has written the whole new file, its mode, times and attributes,
// and has not yet given it the destination's name.
inline std::function<void()> onCopyWritten;

inline void ReachedCopyWritten() {
  if (onCopyWritten) onCopyWritten();
}

}  // namespace platform::testpoints
