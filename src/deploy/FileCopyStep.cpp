#include "deploy/FileCopyStep.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deploy/DestinationInSource.h"
#include "deploy/ShellCopyFile.h"
#include "deploy/SourceFolder.h"
#include "descfile/KeyReader.h"
#include "lister/FailuresShown.h"
#include "lister/FileLister.h"
#include "lister/SetupState.h"
#include "platform/files/FileIO.h"
#include "platform/shellcopy/CopiesAhead.h"
#include "platform/shellcopy/ShellFileOperation.h"
#include "platform/window/Window.h"

namespace {
// Answer yes to every question and create missing folders without asking.
constexpr int32_t kCopyFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;  // 528

// The errors of a copy whose destination folder cannot be made or written.
bool MayBeTheDestinationFolder(int shellResult) {
  return shellResult == ERROR_ACCESS_DENIED || shellResult == ERROR_PATH_NOT_FOUND;
}
}  // namespace

bool StepFileCopy1(const platform::TextBox& descriptionFile, StatusLine& status,
                   platform::Form& ownerForm, const std::function<void()>& askToExit) {
  bool result = false;
  const std::string recursedir = SetAppearance(descriptionFile.Text(), "appearance", "recursedir");
  SetupState.sSourceFolder = SourceFolderOf(recursedir);
  const std::string root = SetupState.sSourceFolder + "\\";
  const size_t rootLength = root.size();
  SetupState.colInstalledFiles.clear();

  DestinationInSource destinationInSource(SetupState.sSourceFolder, SetupState.sDestFolder);
  // The machine knows a window by its form.
  const HWND owner = &ownerForm;
  // Set once the destination folder is found to take no files: the copies
  // left would each fail the same way, a box each.
  bool destinationRefused = false;
  auto copy = [&](const std::string& relative) {
    if (destinationRefused) return;
    if (destinationInSource.Holds(relative)) return;  // not copied into itself
    status.UpdateStatus("Copying " + relative, 0);
    platform::DoEvents();
    const ShellCopyResult copied =
        ShellCopyFileResult(SetupState.sSourceFolder + "\\" + relative,
                            SetupState.sDestFolder + "\\" + relative, kCopyFlags, std::nullopt,
                            owner);
    if (copied.returned == 0) {
      SetupState.colInstalledFiles.push_back(relative);
      return;
    }
    NoteFailureShown(FailureShown::kCopy);
    if (copied.anyOperationsAborted) askToExit();  // No: the copying goes on
    // Looked at only after a failure that the folder may have caused; the
    // shell would make it with the first copy, so it is made here.
    if ((copied.anyOperationsAborted || MayBeTheDestinationFolder(copied.returned)) &&
        !platform::MakeFolderForNewEntries(SetupState.sDestFolder))
      destinationRefused = true;
  };
  // A link that leads out of the program's folder, file or folder, is
  // refused with the shell's box, once.
  auto followed = [&](const std::string& link) {
    if (LinkStaysInProgramFolder(link)) return true;
    NoteFailureShown(FailureShown::kCopy);
    if (ShowCopyError(link, ERROR_ACCESS_DENIED)) askToExit();
    return false;
  };
  if (const std::optional<std::string> fault = SourceFolderFault(recursedir)) {
    // The first page refused such a folder; this one went or changed since.
    // Nothing is copied, and the person is told so rather than left to find
    // an empty site at the end.
    platform::MsgBox("The source folder " + SetupState.sSourceFolder + " " + *fault +
                     "\rNo file was installed.");
    NoteFailureShown(FailureShown::kCopy);
  } else {
    // A folder the walk cannot enter (a name the code page cannot hold) is
    // handed to the shell whole: it refuses it with its own box, once, as
    // it refuses a file it cannot copy, so its files are not lost unseen.
    ListFilesRecursive(
        root, [&](const std::string& folder) { copy(folder.substr(rootLength)); }, followed);
  }
  // The shell is told the copies to come, in the order they will be asked
  // for, and writes the next ones while it is asked for one.
  std::vector<platform::CopiesAhead::Copy> toCome;
  toCome.reserve(SetupState.colFoundFiles.size());
  for (const std::string& found : SetupState.colFoundFiles) {
    const std::string relative = found.substr(rootLength);
    if (destinationInSource.Holds(relative)) continue;
    toCome.push_back({SetupState.sSourceFolder + "\\" + relative,
                      SetupState.sDestFolder + "\\" + relative});
  }
  platform::CopiesAhead copiesAhead(std::move(toCome));
  // By index and by copy: window events run inside the loop.
  for (size_t i = 0; i < SetupState.colFoundFiles.size(); ++i)
    copy(SetupState.colFoundFiles[i].substr(rootLength));
  SetupState.colFoundFiles = std::vector<std::string>();
  result = true;
  return result;
}
