// Step 7: the source tree is copied, file by file, into the destination folder.
#include <string>
#include <vector>

#include "deploy/DestinationInSource.h"
#include "deploy/ShellCopyFile.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/Paths.h"
#include "platform/files/ShellFileOperation.h"
#include "platform/window/Window.h"
#include "wizard/frmInstaller.h"

namespace {
// Answer yes to every question and create missing folders without asking.
constexpr int32_t kCopyFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;  // 528
}  // namespace

bool frmInstaller::StepFileCopy1() {
  bool result = false;
  const std::string recursedir = SetAppearance("appearance", "recursedir");
  SetupState.sSourceFolder = platform::ProgramFolder() + "\\" + recursedir;
  const std::string root = SetupState.sSourceFolder + "\\";
  const size_t rootLength = root.size();

  ListFilesRecursive(root);
  DestinationInSource destinationInSource(SetupState.sSourceFolder, SetupState.sDestFolder);
  // The machine knows a window by its form.
  const HWND owner = static_cast<platform::Form*>(this);
  // By index and by copy: window events run inside the loop.
  for (size_t i = 0; i < SetupState.colFoundFiles.size(); ++i) {
    const std::string relative = SetupState.colFoundFiles[i].substr(rootLength);
    if (destinationInSource.Holds(relative)) continue;  // not copied into itself
    UpdateStatus("Copying " + relative, 0);
    platform::DoEvents();
    ShellCopyFile(SetupState.sSourceFolder + "\\" + relative,
                  SetupState.sDestFolder + "\\" + relative, kCopyFlags, std::nullopt, owner);
  }
  SetupState.colFoundFiles = std::vector<std::string>();
  result = true;
  return result;
}
