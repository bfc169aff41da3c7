// The drive, directory and file lists: controls that show the machine's
// drives and folders.
#pragma once

#include <string>
#include <vector>

#include "platform/window/Controls.h"

namespace platform {

// Drive list: the machine's drives as "c:" etc. Setting the drive raises
// Change; a drive that cannot be reached fails with 68 "Device unavailable".
class DriveListBox : public Control {
 public:
  using Control::Control;
  // "c:" for drive C:, "z: [/]" for a drive mapped elsewhere (its host folder).
  std::vector<std::string> List() const;
  const std::string& Drive() const { return drive_; }
  // Selects the drive whose letter `drive` begins with ("z", "z:", "z: [/]"),
  // as the user's choice in the list does: Change is raised even when the
  // drive's folder cannot be reached (the directory list that follows it
  // fails then). A letter that is no drive of the machine fails with 68.
  void SetDrive(std::string drive);

 private:
  std::string drive_ = "c:";
};

// Directory list: the folders from the root to the open folder, then its
// subfolders. Path is the open folder (Windows form, "C:\" at a root, the
// case of the names on disk); setting it raises Change. "x:" or "x: [..]"
// opens the root of drive x. A drive that cannot be reached fails with
// 68 "Device unavailable", a folder that cannot be read with 76.
class DirListBox : public Control {
 public:
  using Control::Control;
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  std::vector<std::string> Subfolders() const;
  // A person opens a folder of the list (a double click on it, or Enter on
  // it highlighted). One that cannot be listed (no permission, a name shown
  // with "?" for characters the code page cannot hold, a host name holding
  // a backslash, a folder gone since it was listed) stays closed: a message box
  // gives the failure, and the list stays on the folder it had open.
  void OpenedByUser(std::string path);

 private:
  std::string path_ = "C:\\";
};

// File list: the files of Path that match Pattern ("*.cfg"; several patterns
// separated by ';'), hidden and system files left out, sorted without regard
// to case. FileName is the chosen file ("" for none); a new path or pattern
// clears the choice. Change is raised whenever the choice changes. A folder
// that cannot be read fails with 76.
class FileListBox : public Control {
 public:
  using Control::Control;
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(std::string pattern);
  std::vector<std::string> List() const;
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string name);

 private:
  void ClearChoice();
  std::string path_ = "C:\\";
  std::string pattern_ = "*.*";
  std::string fileName_;
};

}  // namespace platform
