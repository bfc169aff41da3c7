#include "platform/window/Window.h"

#include <stdexcept>
#include <utility>

namespace platform {

namespace {

// Deliberately never freed: forms that outlive main() (statics of a test
// program) still find a backend to tell when they are destroyed.
WindowBackend* currentBackend = nullptr;

}  // namespace

// The program chooses its window system when it starts (main.cpp Qt's, the
// tests the scripted one); a window used before that is a fault of the start.
WindowBackend& Backend() {
  if (currentBackend == nullptr)
    throw std::logic_error("no window system: the program chooses one when it starts");
  return *currentBackend;
}

void SetBackend(std::unique_ptr<WindowBackend> backend) {
  WindowBackend* old = currentBackend;
  currentBackend = backend.release();
  delete old;
}

WindowBackend* InstalledBackend() { return currentBackend; }

}  // namespace platform
