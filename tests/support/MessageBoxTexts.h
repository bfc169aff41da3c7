// The texts of the message boxes the scripted window system has shown.
#pragma once

#include <string>
#include <vector>

#include "platform/window/scripted/ScriptedBackend.h"

// In the order they were shown.
inline std::vector<std::string> MessageBoxTexts(const platform::ScriptedBackend& ui) {
  std::vector<std::string> texts;
  for (const auto& box : ui.MessageBoxes()) texts.push_back(box.text);
  return texts;
}
