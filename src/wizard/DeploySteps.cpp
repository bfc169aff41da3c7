// Steps 7 and 13, the copy and the server name, on this window.
#include "deploy/FileCopyStep.h"
#include "deploy/ServerNameStep.h"
#include "wizard/frmInstaller.h"

// Cancel in a copy's error box asks what Exit asks.
bool frmInstaller::StepFileCopy1() {
  return ::StepFileCopy1(DescriptionFile, *this, *this, [this] { ExitBtn_Click(); });
}

bool frmInstaller::StepServerName() { return ::StepServerName(DescriptionFile, Label1, *this); }
