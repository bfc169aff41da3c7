#include "dialogs/DriveRoot.h"

#include <filesystem>

#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "platform/runtime/Text.h"

std::string DriveRoot(std::string_view driveListEntry) {
  return platform::Left(driveListEntry, 2) + "\\";
}

std::string DriveOfPath(std::string_view windowsPath) {
  return platform::LCase(platform::Left(windowsPath, 2));
}

void OpenAtProcessFolder(platform::DriveListBox& drives, platform::DirListBox& folders) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  try {
    if (error) platform::RaiseRuntimeFailure(platform::kPathNotFound);
    const std::string folder = platform::WindowsPath(current);
    drives.SetDrive(DriveOfPath(folder));
    folders.SetPath(folder);
    return;
  } catch (const platform::Failure&) {
    // The host's working folder need not lie on a drive of the machine (a
    // machine.ini that lends no drive above it); the machine's own disk is
    // always there.
  }
  drives.SetDrive("c:");
  folders.SetPath("C:\\");
}
