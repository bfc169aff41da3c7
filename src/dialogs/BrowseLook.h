// The look the two browse dialogs share: light grey bold labels on the
// gradient picture, blue text in the lists, white rules and 3-D buttons.
#pragma once

#include <string>

#include "platform/window/Window.h"

inline constexpr platform::Color kBrowseLabelColor = 0xC0C0C0;
inline constexpr platform::Color kBrowseListColor = 0x0000FF;
inline constexpr platform::Color kBrowseRuleColor = 0xFFFFFF;

// The message of a drive that cannot be reached, shown by both dialogs.
inline constexpr const char* kDriveErrorMessage =
    "Error accessing selected drive! Please select a different drive.!";

// The places below are in twips relative to the picture box `inside`.
void StyleBrowseLabel(platform::Label& label, platform::Control& inside, int left, int top,
                      int width, int height, const std::string& caption, double fontSize);
void StyleBrowseRule(platform::Line& line, platform::Control& inside, int x1, int y1, int x2,
                     int y2);
void StyleBrowseList(platform::Control& list, platform::Control& inside, int left, int top,
                     int width, int height);
void StyleBrowseButton(platform::Command3D& button, platform::Control& inside, int left, int top,
                       const std::string& caption);
