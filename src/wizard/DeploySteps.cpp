// Steps 7 and 13, the copy and the server name, on this window.
#include "deploy/FileCopyStep.h"
#include "deploy/ServerNameStep.h"
#include "wizard/frmInstaller.h"

bool frmInstaller::StepFileCopy1() { return ::StepFileCopy1(DescriptionFile, *this, *this); }

bool frmInstaller::StepServerName() { return ::StepServerName(DescriptionFile, Label1, *this); }
