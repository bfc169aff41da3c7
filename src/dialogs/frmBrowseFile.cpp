#include "dialogs/frmBrowseFile.h"

#include "dialogs/BrowseLook.h"
#include "dialogs/BrowsePicture.h"
#include "dialogs/DriveRoot.h"
#include "platform/runtime/Failure.h"

frmBrowseFile::frmBrowseFile(platform::Form& installer, platform::TextBox& DescriptionFile)
    : platform::Form("frmBrowseFile"),
      Picture2(Add<platform::PictureBox>("Picture2")),
      Label6(AddCaption("Label6", platform::ControlKind::Label)),
      Line2(Add<platform::Line>("Line2")),
      Label3(AddCaption("Label3", platform::ControlKind::Label)),
      Text1(Add<platform::TextBox>("Text1")),
      Label1(AddCaption("Label1", platform::ControlKind::Label)),
      File1(Add<platform::FileListBox>("File1")),
      Label5(AddCaption("Label5", platform::ControlKind::Label)),
      Dir2(Add<platform::DirListBox>("Dir2")),
      Label2(AddCaption("Label2", platform::ControlKind::Label)),
      Drive2(Add<platform::DriveListBox>("Drive2")),
      cmdOK1(AddCaption("cmdOK1", platform::ControlKind::Command3D)),
      cmdCancel1(AddCaption("cmdCancel1", platform::ControlKind::Command3D)),
      installer_(installer),
      descriptionFile_(DescriptionFile) {
  SetCaption("Browse [Description File]");
  Resize(7455, 4305);
  SetBorderStyle(platform::BorderStyle::Sizable);

  Picture2.Move(0, 0, 7455, 4335);
  PaintBrowsePicture(Picture2);
  StyleBrowseLabel(Label6, Picture2, 600, 240, 6135, 375,
                   "Select the Description File (.cfg) to use for this installation.", 9.75);
  StyleBrowseRule(Line2, Picture2, 240, 720, 7200, 720);
  StyleBrowseLabel(Label3, Picture2, 240, 960, 1095, 255, "File Type", 8.25);
  StyleBrowseList(Text1, Picture2, 240, 1200, 2895, 285);
  Text1.SetText("*.cfg");
  StyleBrowseLabel(Label1, Picture2, 240, 1680, 1335, 255, "Description File", 8.25);
  StyleBrowseList(File1, Picture2, 240, 1920, 2895, 2205);
  StyleBrowseLabel(Label5, Picture2, 3360, 960, 1095, 255, "Folder", 8.25);
  StyleBrowseList(Dir2, Picture2, 3360, 1200, 2295, 2055);
  StyleBrowseLabel(Label2, Picture2, 3360, 3480, 2055, 255, "Drive", 8.25);
  StyleBrowseList(Drive2, Picture2, 3360, 3720, 2295, 315);
  StyleBrowseButton(cmdOK1, Picture2, 6000, 1200, "&OK");
  StyleBrowseButton(cmdCancel1, Picture2, 6000, 1680, "&Cancel");
  // The desktop's keys: Enter chooses, Escape leaves. Enter takes the file
  // chosen, so it chooses only while there is one (File1_Change): the bare
  // folder and a backslash, which a click on OK writes, names no file.
  cmdCancel1.SetCancel(true);

  // The lists open where the process stands, before any handler listens;
  // the file list follows them when the dialog loads.
  OpenAtProcessFolder(Drive2, Dir2);

  onLoad = [this] { Form_Load(); };
  onActivate = [this] { Form_Activate(); };
  Text1.onChange = [this] { Text1_Change(); };
  Dir2.onChange = [this] { Dir2_Change(); };
  Drive2.onChange = [this] { Drive2_Change(); };
  cmdOK1.onClick = [this] { cmdOK1_Click(); };
  File1.onDblClick = [this] { File1_DblClick(); };
  File1.onChange = [this] { File1_Change(); };
  cmdCancel1.onClick = [this] { cmdCancel1_Click(); };
  onClose = [this] { cmdCancel1_Click(); };
}

void frmBrowseFile::Form_Load() {
  Centre();
  File1.SetPath(Dir2.Path());
  File1.SetPattern(Text1.Text());
}

// Each showing starts at the first control, the pattern box, with the
// pattern selected: the focus a Cancel or OK click left would otherwise make
// Enter do what that button does.
void frmBrowseFile::Form_Activate() { GiveFocus(Text1); }

void frmBrowseFile::Text1_Change() { File1.SetPattern(Text1.Text()); }

void frmBrowseFile::Dir2_Change() {
  File1.SetPattern(Text1.Text());
  File1.SetPath(Dir2.Path());
}

void frmBrowseFile::Drive2_Change() {
  try {
    Dir2.SetPath(DriveRoot(Drive2.Drive()));
    File1.SetPath(Dir2.Path());
  } catch (const platform::Failure&) {
    // Setting the drive list back raises this handler again; should the
    // previous drive have gone too, the lists simply stay where they are, and
    // the message below is still shown once.
    if (restoringDrive_) return;
    {
      DriveRestore restoring(restoringDrive_);
      Drive2.SetDrive(DriveOfPath(Dir2.Path()));
    }
    platform::MsgBox(kDriveErrorMessage, platform::MB_OK);
  }
}

void frmBrowseFile::cmdOK1_Click() {
  // The folder, a backslash and the chosen name, tested for nothing: with no
  // file chosen the path ends in the backslash, and the main window's change
  // handling deals with a path that names no readable file.
  descriptionFile_.SetText(Dir2.Path() + "\\" + File1.FileName());
  installer_.Show();
  installer_.Centre();
  Hide();
}

void frmBrowseFile::File1_DblClick() { cmdOK1_Click(); }

void frmBrowseFile::File1_Change() { cmdOK1.SetDefault(!File1.FileName().empty()); }

void frmBrowseFile::cmdCancel1_Click() {
  Hide();
  installer_.Show();
}
