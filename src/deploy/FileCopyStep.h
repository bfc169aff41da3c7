// Step 7: the source tree is copied, file by file, into the destination folder.
#pragma once

#include <functional>

#include "lister/StatusLine.h"
#include "platform/window/Window.h"

// Copies the tree that key recursedir of [appearance] (in the description
// file `descriptionFile` names) gives below the program's folder into
// SetupState.sDestFolder, posting each file on `status`, and records the
// files installed in SetupState.colInstalledFiles; the shell's own boxes are
// owned by `ownerForm`. Cancel in one of them runs `askToExit` (the exit
// question), after which the copying goes on; a destination folder that
// takes no files stops it after the first box. True when the walk is done.
bool StepFileCopy1(const platform::TextBox& descriptionFile, StatusLine& status,
                   platform::Form& ownerForm, const std::function<void()>& askToExit);
