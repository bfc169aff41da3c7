// Step 13: the machine name is written into the installed web and script
// files, and the Access database files lose their attributes.
#pragma once

#include "lister/StatusLine.h"
#include "platform/window/Window.h"

// Walks the files that step 7 installed (SetupState.colInstalledFiles, below
// SetupState.sDestFolder), telling what it does in `caption` and on
// `status`; the placeholder is read from the description file that
// `descriptionFile` names as each file is rewritten. True when done.
bool StepServerName(const platform::TextBox& descriptionFile, platform::Label& caption,
                    StatusLine& status);
