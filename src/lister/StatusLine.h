// The status line of the main window, as the steps below the wizard see it:
// they post their progress without knowing the window that shows it.
#pragma once

#include <cstdint>
#include <string>

class StatusLine {
 public:
  // Shows `sStatusMsg`, and `iPct` as the percentage when it is 1 or more
  // (0 changes only the text); window events run before it returns.
  virtual void UpdateStatus(const std::string& sStatusMsg, int16_t iPct) = 0;

 protected:
  ~StatusLine() = default;
};
