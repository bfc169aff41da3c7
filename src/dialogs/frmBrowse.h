// frmBrowse: picks a drive and a folder and writes the folder into the
// destination box of frmInstaller. Shown without waiting by the first page's
// browse button; OK and Cancel hide it and bring frmInstaller back, so the
// dialog keeps its drive and folder for the next time.
#pragma once

#include "platform/window/Window.h"

class frmBrowse : public platform::Form {
 public:
  // `installer` is the main window, hidden while the dialog shows, and
  // `InstallFolder` its box that OK writes into.
  frmBrowse(platform::Form& installer, platform::TextBox& InstallFolder);

  platform::PictureBox& Picture1;
  platform::Label& Label1;
  platform::Line& Line1;
  platform::Label& Label3;
  platform::DriveListBox& Drive1;
  platform::Label& Label2;
  platform::DirListBox& Dir1;
  platform::Command3D& cmdOK;
  platform::Command3D& cmdCancel;

  void Form_Load();
  void Form_Activate();
  void Drive1_Change();
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  platform::Form& installer_;
  platform::TextBox& installFolder_;
  bool restoringDrive_ = false;
};
