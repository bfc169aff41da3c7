// frmBrowseFile: picks a drive, a folder, a file-name pattern and a file, and
// writes the file's path into the description-file box of frmInstaller,
// whose change handling then reads the heading and version again. Shown
// without waiting by the first page's browse button; OK and Cancel hide it,
// so it keeps its drive, folder, pattern and selection for the next time.
#pragma once

#include "platform/window/Window.h"

class frmBrowseFile : public platform::Form {
 public:
  // `installer` is the main window, hidden while the dialog shows, and
  // `DescriptionFile` its box that OK writes into.
  frmBrowseFile(platform::Form& installer, platform::TextBox& DescriptionFile);

  platform::PictureBox& Picture2;
  platform::Label& Label6;
  platform::Line& Line2;
  platform::Label& Label3;
  platform::TextBox& Text1;
  platform::Label& Label1;
  platform::FileListBox& File1;
  platform::Label& Label5;
  platform::DirListBox& Dir2;
  platform::Label& Label2;
  platform::DriveListBox& Drive2;
  platform::Command3D& cmdOK1;
  platform::Command3D& cmdCancel1;

  void Form_Load();
  void Form_Activate();
  void Text1_Change();
  void Dir2_Change();
  void Drive2_Change();
  void cmdOK1_Click();
  void File1_DblClick();
  void File1_Change();
  void cmdCancel1_Click();

 private:
  platform::Form& installer_;
  platform::TextBox& descriptionFile_;
  bool restoringDrive_ = false;
};
