/*
 * Tests the dialog for choosing a description file by driving it through a scripted user
 * interface. Each test queues user actions on `ui_`, plays them with `Run`, then reads the dialog
 * and the main installer window that `BrowseFixture` supplies. The cases cover centring on first
 * load, a file list that follows drive, folder and pattern, choosing a file by OK or by
 * double-click, reopening with the earlier state kept, and the fixed layout of every control.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "dialogs/frmBrowseFile.h"
#include "support/ControlPlaces.h"

namespace {

using FrmBrowseFile = BrowseFixture;

// Takes the list by value and sorts the copy, so the check does not depend on the order in which
// the file list reports its entries.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The user selects drive C and opens C:\Kit.
void OpenKitFolder(platform::ScriptedBackend& ui, frmBrowseFile& dialog) {
  // Queued actions run in the order queued once `Run` is called: the drive is set first, so the
  // folder that follows is a path on that drive.
  ui.QueueAction([&] { dialog.Drive2.SetDrive("c:"); });
  ui.QueueAction([&] { dialog.Dir2.SetPath("C:\\Kit"); });
}

TEST_F(FrmBrowseFile, LoadCentresAndPointsTheFileListAtTheOpenFolder) {
  // 800 x 600 pixels at 15 screen units per pixel gives a 12000 x 9000 screen, the figures used in
  // the centring checks below.
  ui_.SetScreenSize(800 * 15, 600 * 15);
  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  // Centring trace: (12000 - 7455) / 2 = 2272.5 and (9000 - 4305) / 2 = 2347.5, which `lround`
  // turns into 2273 and 2348.
  EXPECT_EQ(dialog.Left(), std::lround((12000 - 7455) / 2.0));
  EXPECT_EQ(dialog.Top(), std::lround((9000 - 4305) / 2.0));
  EXPECT_EQ(dialog.Text1.Text(), "*.cfg");
  EXPECT_EQ(dialog.File1.Pattern(), "*.cfg");
  // The file list shows the folder that the folder list has open.
  EXPECT_EQ(dialog.File1.Path(), dialog.Dir2.Path());
}

TEST_F(FrmBrowseFile, TheFileListFollowsDriveFolderAndEveryKeystroke) {
  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  ui_.QueueAction([&] { dialog.Drive2.SetDrive("c:"); });
  ui_.Run();
  // Choosing a drive opens its root, and the file list moves there with it.
  EXPECT_EQ(dialog.Dir2.Path(), "C:\\");
  EXPECT_EQ(dialog.File1.Path(), "C:\\");

  ui_.QueueAction([&] { dialog.Dir2.SetPath("C:\\Kit"); });
  ui_.Run();
  EXPECT_EQ(dialog.File1.Path(), "C:\\Kit");
  // Under the starting "*.cfg" pattern, only the two .cfg files in C:\Kit are listed.
  EXPECT_EQ(Sorted(dialog.File1.List()), (std::vector<std::string>{"other.cfg", "setup.cfg"}));

  // Each queued text stands for the box after one more keystroke; the pattern is updated on every
  // change, not only when the typing is finished.
  ui_.QueueType(dialog.Text1, "*.");
  ui_.Run();
  EXPECT_EQ(dialog.File1.Pattern(), "*.");
  ui_.QueueType(dialog.Text1, "*.t");
  ui_.Run();
  EXPECT_EQ(dialog.File1.Pattern(), "*.t");
  ui_.QueueType(dialog.Text1, "*.txt");
  ui_.Run();
  // With "*.txt", readme.txt replaces the .cfg files as the only entry.
  EXPECT_EQ(dialog.File1.List(), (std::vector<std::string>{"readme.txt"}));
}

// OK and a double-click in the file list take the same steps.
class FrmBrowseFileChoose : public BrowseFixture,
                            public ::testing::WithParamInterface<bool> {};

// `true` chooses the file by double-clicking the file list and `false` by clicking OK; both runs
// must give the same result.
TEST_P(FrmBrowseFileChoose, WritesThePathRereadsHeadingAndCentresTheMainWindow) {
  const bool byDoubleClick = GetParam();
  ui_.SetScreenSize(800 * 15, 600 * 15);
  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  // Saved so the test can show that choosing a description file leaves the install folder
  // unchanged.
  const std::string installFolder = installer_->InstallFolder.Text();
  OpenKitFolder(ui_, dialog);
  // The file is selected before the confirming action, so both ways of confirming see the same
  // selection.
  ui_.QueueAction([&] { dialog.File1.SetFileName("setup.cfg"); });
  if (byDoubleClick) {
    ui_.QueueDblClick(dialog.File1);
  } else {
    ui_.QueueClick(dialog.cmdOK1);
  }
  ui_.Run();
  // The path is the open folder, a backslash, and the selected file name.
  EXPECT_EQ(installer_->DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
  // The heading and version come from rereading the chosen file, not from anything typed in the
  // dialog.
  EXPECT_EQ(installer_->SetupTitle.Caption(), "Kit Heading");
  EXPECT_EQ(installer_->VersionText.Caption(), "4.10");
  EXPECT_EQ(installer_->InstallFolder.Text(), installFolder);
  EXPECT_TRUE(installer_->Visible());
  EXPECT_FALSE(dialog.Visible());
  // The main window is centred using its own width and height on the same 12000 x 9000 screen.
  EXPECT_EQ(installer_->Left(), std::lround((12000 - installer_->Width()) / 2.0));
  EXPECT_EQ(installer_->Top(), std::lround((9000 - installer_->Height()) / 2.0));
  // No message box was raised, so the chosen file was read without complaint.
  EXPECT_TRUE(ui_.MessageBoxes().empty());
}

// `Bool()` runs the choosing test twice, once with `false` (OK) and once with `true`
// (double-click).
INSTANTIATE_TEST_SUITE_P(OkOrDoubleClick, FrmBrowseFileChoose, ::testing::Bool());

TEST_F(FrmBrowseFile, OkWithNoFileChosenWritesTheFolderAndABackslash) {
  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  OpenKitFolder(ui_, dialog);
  ui_.QueueClick(dialog.cmdOK1);
  ui_.Run();
  // With nothing selected, the folder is written with a backslash after it and an empty file name.
  EXPECT_EQ(installer_->DescriptionFile.Text(), "C:\\Kit\\");
  EXPECT_TRUE(installer_->Visible());
  // The program keeps running after the incomplete choice.
  EXPECT_FALSE(ui_.Ended());
}

TEST_F(FrmBrowseFile, ShownAgainItKeepsPlaceFolderPatternAndChoice) {
  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  OpenKitFolder(ui_, dialog);
  ui_.QueueType(dialog.Text1, "*.*");
  ui_.QueueAction([&] { dialog.File1.SetFileName("readme.txt"); });
  // The dialog is moved before Cancel; reopening must keep this place rather than centre the
  // dialog again.
  ui_.QueueAction([&] { dialog.Move(75, 105); });
  ui_.QueueClick(dialog.cmdCancel1);
  ui_.Run();
  OpenBrowseFile();
  // The same address shows that Cancel only hid the dialog, and `OpenBrowseFile` shows that
  // instance again.
  EXPECT_EQ(&installer_->BrowseFile(), &dialog);
  EXPECT_EQ(dialog.Left(), 75);
  EXPECT_EQ(dialog.Top(), 105);
  EXPECT_EQ(dialog.Dir2.Path(), "C:\\Kit");
  EXPECT_EQ(dialog.Text1.Text(), "*.*");
  EXPECT_EQ(dialog.File1.Pattern(), "*.*");
  EXPECT_EQ(dialog.File1.FileName(), "readme.txt");
}

// The layout is checked on the dialog as the installer hands it out, without opening it.
TEST_F(FrmBrowseFile, LayoutOfTheDialog) {
  frmBrowseFile& dialog = installer_->BrowseFile();
  EXPECT_EQ(dialog.Caption(), "Browse [Description File]");
  EXPECT_EQ(dialog.Width(), 7455);
  EXPECT_EQ(dialog.Height(), 4305);

  ExpectControlPlaces(dialog,
                      {
                          {"Picture2", 0, 0, 7455, 4335},    {"Label6", 600, 240, 6135, 375},
                          {"Label3", 240, 960, 1095, 255},   {"Text1", 240, 1200, 2895, 285},
                          {"Label1", 240, 1680, 1335, 255},  {"File1", 240, 1920, 2895, 2205},
                          {"Label5", 3360, 960, 1095, 255},  {"Dir2", 3360, 1200, 2295, 2055},
                          {"Label2", 3360, 3480, 2055, 255}, {"Drive2", 3360, 3720, 2295, 315},
                          {"cmdOK1", 6000, 1200, 1215, 375}, {"cmdCancel1", 6000, 1680, 1215, 375},
                      },
                      &dialog.Picture2);
  // Pairs a label with the caption text and font size it must have, so one loop can check all five
  // labels.
  struct Caption { platform::Label* label; const char* text; double size; };
  const Caption captions[] = {
      {&dialog.Label6, "Select the Description File (.cfg) to use for this installation.", 9.75},
      {&dialog.Label3, "File Type", 8.25},
      {&dialog.Label1, "Description File", 8.25},
      {&dialog.Label5, "Folder", 8.25},
      {&dialog.Label2, "Drive", 8.25},
  };
  for (const Caption& c : captions) {
    // Adds the caption text to any failure, so the message names the label that failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.label->Caption(), c.text);
    EXPECT_EQ(c.label->GetFont().size, c.size);
    EXPECT_TRUE(c.label->GetFont().bold);
    EXPECT_TRUE(c.label->Transparent());
    EXPECT_EQ(c.label->ForeColor(), 0xC0C0C0u);
  }
  for (platform::Control* blue : std::initializer_list<platform::Control*>{
           &dialog.Text1, &dialog.File1, &dialog.Dir2, &dialog.Drive2}) {
    // The control's name is added to any failure message.
    EXPECT_EQ(blue->ForeColor(), 0x0000FFu) << blue->Name();
  }
  EXPECT_EQ(dialog.cmdOK1.Caption(), "&OK");
  EXPECT_EQ(dialog.cmdCancel1.Caption(), "&Cancel");
  EXPECT_EQ(dialog.cmdOK1.Kind(), platform::ControlKind::Command3D);
  // `Line2` is checked only for where it ends and for its colour.
  EXPECT_EQ(dialog.Line2.X2(), 7200);
  EXPECT_EQ(dialog.Line2.BorderColor(), 0xFFFFFFu);
}

}  // namespace
