// Step 13: the machine name is written into the installed web and script
// files, and the Access database files lose their attributes.
#include <string>
#include <vector>

#include "deploy/ServerNameReplacement.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"
#include "wizard/frmInstaller.h"

namespace {

bool IsRewrittenKind(const std::string& kind) {
  return kind == ".htm" || kind == ".htx" || kind == ".idx" || kind == ".idc" ||
         kind == ".bat" || kind == ".alx" || kind == ".asx";
}

bool IsAccessDatabase(const std::string& kind) { return kind == ".mdb" || kind == ".ldb"; }

}  // namespace

bool frmInstaller::StepServerName() {
  bool result = false;
  Label1.SetCaption("Replacing Server Name in all installed files\r");
  UpdateStatus("Renaming machine name to " + SetupState.sMachineName + " in all installed files",
               0);
  ListFilesRecursive(SetupState.sDestFolder + "\\");

  // By index and by copy: window events run inside the loop.
  for (size_t i = 0; i < SetupState.colFoundFiles.size(); ++i) {
    const std::string path = SetupState.colFoundFiles[i];
    UpdateStatus("Searching " + path, 0);
    platform::DoEvents();
    const std::string kind = platform::LCase(platform::Right(path, 4));
    if (IsRewrittenKind(kind)) ReplaceServerNameInFile(*this, path);
    if (IsAccessDatabase(kind)) platform::SetFileAttributes(path, 0);
  }
  SetupState.colFoundFiles = std::vector<std::string>();
  result = true;
  return result;
}
