// The Qt 6 Widgets backend: real windows for the program.
#pragma once

#include <memory>
#include <string>

#include "platform/window/Window.h"

namespace platform {

// Creates the QApplication and installs the Qt backend. Call once, first.
void StartQtWindowSystem(int& argc, char** argv);
// Runs the event loop until the program ends; returns the exit code.
int RunQtEventLoop();
// Saves a picture of a shown form (tests under the offscreen platform).
bool SaveScreenshot(Form& form, const std::string& pngHostPath);

}  // namespace platform
