#include "deploy/ServerNameStep.h"

#include <string>
#include <vector>

#include "deploy/ServerNameReplacement.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/runtime/Text.h"
#include "platform/window/Window.h"

bool IsRewrittenKind(const std::string& path) {
  const std::string kind = platform::LCase(platform::Right(path, 4));
  return kind == ".htm" || kind == ".htx" || kind == ".idx" || kind == ".idc" ||
         kind == ".bat" || kind == ".alx" || kind == ".asx";
}

namespace {

bool IsAccessDatabase(const std::string& kind) { return kind == ".mdb" || kind == ".ldb"; }

}  // namespace

bool StepServerName(const platform::TextBox& descriptionFile, platform::Label& caption,
                    StatusLine& status) {
  bool result = false;
  caption.SetCaption("Replacing Server Name in all installed files\r");
  status.UpdateStatus(
      "Renaming machine name to " + SetupState.sMachineName + " in all installed files", 0);
  // The files this run installed, in the order step 7 copied them, and no
  // other: a destination such as C:\ or the kit's own folder holds files
  // that are not setup's to change.
  for (const std::string& relative : SetupState.colInstalledFiles)
    AddFoundFile(SetupState.sDestFolder + "\\" + relative);

  // By index and by copy: window events run inside the loop.
  for (size_t i = 0; i < SetupState.colFoundFiles.size(); ++i) {
    const std::string path = SetupState.colFoundFiles[i];
    status.UpdateStatus("Searching " + path, 0);
    platform::DoEvents();
    const std::string kind = platform::LCase(platform::Right(path, 4));
    if (IsRewrittenKind(path)) ReplaceServerNameInFile(descriptionFile, path);
    if (IsAccessDatabase(kind)) platform::SetFileAttributes(path, 0);
  }
  SetupState.colFoundFiles = std::vector<std::string>();
  result = true;
  return result;
}
