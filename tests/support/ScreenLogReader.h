// Reads the screen log that the program's Qt backend writes when
// VELMORA_SCREEN_LOG names a file: the message boxes shown, in order, every
// state of the visible windows, and whether the program waits for input.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct LoggedBox {
  std::string title;
  std::string text;  // line breaks as "\n", as drawn
  std::string icon;
  std::vector<std::string> buttons;
  int defaultButton = -1;
  std::string answer;  // caption of the button pressed; empty while it is up
};

struct LoggedControl {
  std::string name;
  int left = 0, top = 0, width = 0, height = 0;  // pixels inside its window
  std::string text;                              // as drawn
};

struct LoggedWindow {
  std::string name;  // the form's name
  std::string caption;
  std::vector<LoggedControl> controls;  // the visible ones
  const LoggedControl* Find(const std::string& controlName) const;
};

struct LoggedScreen {
  std::vector<LoggedWindow> windows;  // the visible ones
};

struct ScreenLogRecords {
  std::vector<LoggedBox> boxes;
  std::vector<LoggedScreen> screens;
  // The last record says the program waits for input, with the last screen
  // and box as they stand: a click or key sent now is not taken by a long
  // action's pass of pending events.
  bool idle = false;
};

// What the file holds so far; a record still being written is left out.
ScreenLogRecords ReadScreenLog(const std::filesystem::path& file);
