// Drive names as the drive list and the directory list use them.
#pragma once

#include <string>
#include <string_view>

// The root folder of a drive-list entry: "c:" or "z: [/]" gives "c:\" / "z:\".
std::string DriveRoot(std::string_view driveListEntry);

// The drive-list name of the drive of a Windows path: "C:\Site" gives "c:".
std::string DriveOfPath(std::string_view windowsPath);

// The process's current folder in Windows form, where both browse dialogs
// open their lists the first time.
std::string ProcessCurrentFolder();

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
