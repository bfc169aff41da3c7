// Points inside the server's work where a test steps in: to end the process
// there, as a kill would, or to hold the work while another connection acts.
// Unset in the program, where each costs the test of an empty function.
#pragma once

#include <functional>

namespace platform::testpoints {

// How far the adding of a device has got, from the making of its file to
// the commit of its record.
enum class DeviceAdd {
  FileMade,      // under a temporary name, not yet recorded
  FileRecorded,  // under a temporary name, its identity committed
  FileNamed,     // under its device's name; the device is not committed
};

inline std::function<void(DeviceAdd)> onDeviceAdd;

inline void Reached(DeviceAdd point) {
  if (onDeviceAdd) onDeviceAdd(point);
}

// A load is about to checksum its dump.
inline std::function<void()> onDumpChecksum;

inline void ReachedDumpChecksum() {
  if (onDumpChecksum) onDumpChecksum();
}

}  // namespace platform::testpoints
