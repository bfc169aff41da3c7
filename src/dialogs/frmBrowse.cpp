#include "dialogs/frmBrowse.h"

#include "dialogs/BrowseLook.h"
#include "dialogs/BrowsePicture.h"
#include "dialogs/DriveRoot.h"
#include "platform/runtime/Failure.h"

frmBrowse::frmBrowse(platform::Form& installer, platform::TextBox& InstallFolder)
    : platform::Form("frmBrowse"),
      Picture1(Add<platform::PictureBox>("Picture1")),
      Label1(AddCaption("Label1", platform::ControlKind::Label)),
      Line1(Add<platform::Line>("Line1")),
      Label3(AddCaption("Label3", platform::ControlKind::Label)),
      Drive1(Add<platform::DriveListBox>("Drive1")),
      Label2(AddCaption("Label2", platform::ControlKind::Label)),
      Dir1(Add<platform::DirListBox>("Dir1")),
      cmdOK(AddCaption("cmdOK", platform::ControlKind::Command3D)),
      cmdCancel(AddCaption("cmdCancel", platform::ControlKind::Command3D)),
      installer_(installer),
      installFolder_(InstallFolder) {
  SetCaption("Browse [Drive & Folder]");
  Resize(4620, 3705);
  SetBackColor(0xE0E0E0);
  SetBorderStyle(platform::BorderStyle::Sizable);

  Picture1.Move(-120, 0, 4935, 4095);
  PaintBrowsePicture(Picture1);
  StyleBrowseLabel(Label1, Picture1, 240, 120, 4455, 495,
                   "Select a Drive and Folder to install Velmora Sorn in, then click OK.", 8.25);
  Label1.SetWordWrap(true);
  StyleBrowseRule(Line1, Picture1, 240, 720, 4560, 720);
  StyleBrowseLabel(Label3, Picture1, 360, 840, 1695, 255, "Destination Drive", 8.25);
  StyleBrowseList(Drive1, Picture1, 360, 1080, 2295, 315);
  StyleBrowseLabel(Label2, Picture1, 360, 1680, 1935, 255, "Destination Folder", 8.25);
  StyleBrowseList(Dir1, Picture1, 360, 1920, 4095, 1605);
  StyleBrowseButton(cmdOK, Picture1, 3240, 960, "&OK");
  StyleBrowseButton(cmdCancel, Picture1, 3240, 1440, "&Cancel");
  // The desktop's keys: Enter chooses, Escape leaves.
  cmdOK.SetDefault(true);
  cmdCancel.SetCancel(true);

  // The lists open where the process stands, before any handler listens.
  OpenAtProcessFolder(Drive1, Dir1);

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  Drive1.onChange = [this] { Drive1_Change(); };
  cmdOK.onClick = [this] { cmdOK_Click(); };
  cmdCancel.onClick = [this] { cmdCancel_Click(); };
  onClose = [this] { cmdCancel_Click(); };
}

void frmBrowse::Form_Load() { Centre(); }

// Each showing starts at the first control, the drive list: the focus a
// Cancel or OK click left would otherwise make Enter do what that button
// does.
void frmBrowse::Form_Activate() { Drive1.SetFocus(); }

void frmBrowse::Drive1_Change() {
  try {
    Dir1.SetPath(DriveRoot(Drive1.Drive()));
  } catch (const platform::Failure&) {
    // Setting the drive list back raises this handler again; should the
    // previous drive have gone too, the directory list simply stays where it
    // is, and the message below is still shown once.
    if (restoringDrive_) return;
    {
      DriveRestore restoring(restoringDrive_);
      Drive1.SetDrive(DriveOfPath(Dir1.Path()));
    }
    platform::MsgBox(kDriveErrorMessage, platform::MB_OK);
  }
}

void frmBrowse::cmdOK_Click() {
  installFolder_.SetText(Dir1.Path());
  installer_.Show();
  Hide();
}

void frmBrowse::cmdCancel_Click() {
  Hide();
  installer_.Show();
}
