// The Qt window system for a test process: started once, on whatever
// platform QT_QPA_PLATFORM names (offscreen under ctest).
#pragma once

#include "platform/window/qt/QtBackend.h"

inline void StartQtForTest() {
  // Qt keeps argc and argv for the life of the application.
  static int argc = 1;
  static char name[] = "velmora_test";
  static char* argv[] = {name, nullptr};
  platform::StartQtWindowSystem(argc, argv);
}
