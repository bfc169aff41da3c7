// Drive names as the drive list and the directory list use them.
#pragma once

#include <string>
#include <string_view>

#include "platform/window/Window.h"

// The root folder of a drive-list entry: "c:" or "z: [/]" gives "c:\" / "z:\".
std::string DriveRoot(std::string_view driveListEntry);

// The drive-list name of the drive of a Windows path: "C:\Site" gives "c:".
std::string DriveOfPath(std::string_view windowsPath);

// Sets a dialog's drive and directory lists to the process's current folder,
// where both browse dialogs open the first time; to the root of drive C when
// that folder lies on none of the machine's drives or cannot be read.
void OpenAtProcessFolder(platform::DriveListBox& drives, platform::DirListBox& folders);

// Marks a drive list being set back to the drive it came from, for as long as
// the object lives.
class DriveRestore {
 public:
  explicit DriveRestore(bool& flag) : flag_(flag) { flag_ = true; }
  ~DriveRestore() { flag_ = false; }
  DriveRestore(const DriveRestore&) = delete;
  DriveRestore& operator=(const DriveRestore&) = delete;

 private:
  bool& flag_;
};
