// The status line: the status text in Label8 and the percentage beside it.
#include <string>

#include "wizard/frmInstaller.h"

void frmInstaller::UpdateStatus(const std::string& sStatusMsg, int16_t iPct) {
  Label8.SetCaption(sStatusMsg);
  // A percentage of 0 or less leaves the last one shown: callers post 0 to
  // change only the text.
  if (iPct >= 1) {
    Percentage.SetCaption(std::to_string(iPct) + "%");
  }
  platform::DoEvents();
}
