// A close request sent to a window as a window manager sends it when its
// close button is clicked (WM_PROTOCOLS, WM_DELETE_WINDOW): also to a window
// that a modal box blocks, which the window manager's keys cannot reach.
#pragma once

#include <string>

// Sends the request to the X window `windowId` (decimal, as xdotool prints
// it) on `display`, and returns once the display has taken it: what a test
// sends the display afterwards reaches the program after it. False when the
// display could not be reached.
bool SendCloseRequest(const std::string& display, const std::string& windowId);
