// Step 13: the machine name is written into the installed web and script
// files, and the Access database files lose their attributes.
#pragma once

#include <string>

#include "lister/StatusLine.h"
#include "platform/window/Window.h"

// Walks the files that step 7 installed (SetupState.colInstalledFiles, below
// SetupState.sDestFolder), telling what it does in `caption` and on
// `status`; the placeholder is read from the description file that
// `descriptionFile` names as each file is rewritten. True when done.
bool StepServerName(const platform::TextBox& descriptionFile, platform::Label& caption,
                    StatusLine& status);

// True for a file that step 13 writes the machine name into: its path ends,
// in any case, in .htm, .htx, .idx, .idc, .bat, .alx or .asx.
bool IsRewrittenKind(const std::string& path);
