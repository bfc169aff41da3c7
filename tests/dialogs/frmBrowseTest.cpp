/*
 * Tests the dialog that picks the drive and folder for installation, using the same scripted user
 * interface and fixture as the description-file dialog. User actions are queued on `ui_` and
 * played by `Run`. The checks cover where the dialog first appears, what OK writes into the main
 * window's install folder, what survives a Cancel and a reopen, and the dialog's fixed layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "BrowseFixture.h"
#include "dialogs/frmBrowse.h"
#include "support/ControlPlaces.h"

namespace {

using FrmBrowse = BrowseFixture;

// On a 12000 x 9000 screen: (12000 - 4620) / 2 = 3690 and (9000 - 3705) / 2 = 2647.5, which rounds
// to 2648.
TEST_F(FrmBrowse, FirstShowingCentresTheDialog) {
  ui_.SetScreenSize(800 * 15, 600 * 15);
  OpenBrowse();
  frmBrowse& dialog = installer_->Browse();
  EXPECT_TRUE(dialog.Visible());
  // The main window is hidden while this dialog is showing.
  EXPECT_FALSE(installer_->Visible());
  EXPECT_EQ(dialog.Left(), std::lround((12000 - 4620) / 2.0));
  EXPECT_EQ(dialog.Top(), std::lround((9000 - 3705) / 2.0));
}

TEST_F(FrmBrowse, SelectingADriveOpensItsRootAndOkWritesIt) {
  OpenBrowse();
  frmBrowse& dialog = installer_->Browse();
  ui_.QueueAction([&] { dialog.Drive1.SetDrive("c:"); });
  ui_.QueueClick(dialog.cmdOK);
  ui_.Run();
  // Choosing only a drive writes its root, which keeps its backslash.
  EXPECT_EQ(installer_->InstallFolder.Text(), "C:\\");
  EXPECT_TRUE(installer_->Visible());
  EXPECT_FALSE(dialog.Visible());
  // An empty list of message boxes shows that OK completed without any error or warning.
  EXPECT_TRUE(ui_.MessageBoxes().empty());
}

TEST_F(FrmBrowse, OkWritesTheOpenFolderAndLeavesTheMainWindowWhereItWas) {
  OpenBrowse();
  frmBrowse& dialog = installer_->Browse();
  // Saved to show that choosing an install folder leaves the description file as it was.
  const std::string descriptionFile = installer_->DescriptionFile.Text();
  ui_.QueueAction([&] { dialog.Drive1.SetDrive("c:"); });
  ui_.QueueAction([&] { dialog.Dir1.SetPath("C:\\Kit\\Sub"); });
  ui_.QueueClick(dialog.cmdOK);
  ui_.Run();
  // A folder below the root is written exactly as the folder list holds it, with no backslash
  // added at the end.
  EXPECT_EQ(installer_->InstallFolder.Text(), "C:\\Kit\\Sub");
  EXPECT_EQ(installer_->DescriptionFile.Text(), descriptionFile);
  // The main window stays where it was placed, unlike after the description-file dialog, which
  // centres it.
  EXPECT_EQ(installer_->Left(), 300);
  EXPECT_EQ(installer_->Top(), 450);
}

TEST_F(FrmBrowse, ShownAgainItKeepsItsPlaceAndFolder) {
  OpenBrowse();
  frmBrowse& dialog = installer_->Browse();
  ui_.QueueAction([&] { dialog.Drive1.SetDrive("c:"); });
  ui_.QueueAction([&] { dialog.Dir1.SetPath("C:\\Kit"); });
  // Moved before Cancel, so the reopened dialog must keep this place.
  ui_.QueueAction([&] { dialog.Move(60, 90); });
  ui_.QueueClick(dialog.cmdCancel);
  ui_.Run();
  OpenBrowse();
  // Reopening shows the same instance, which is why the place, drive and folder survive.
  EXPECT_EQ(&installer_->Browse(), &dialog);
  EXPECT_EQ(dialog.Left(), 60);
  EXPECT_EQ(dialog.Top(), 90);
  // The drive is kept in the same form it was set with, lowercase "c:".
  EXPECT_EQ(dialog.Drive1.Drive(), "c:");
  EXPECT_EQ(dialog.Dir1.Path(), "C:\\Kit");
}

TEST_F(FrmBrowse, LayoutOfTheDialog) {
  frmBrowse& dialog = installer_->Browse();
  EXPECT_EQ(dialog.Caption(), "Browse [Drive & Folder]");
  EXPECT_EQ(dialog.Width(), 4620);
  EXPECT_EQ(dialog.Height(), 3705);
  EXPECT_EQ(dialog.BackColor(), 0xE0E0E0u);
  EXPECT_EQ(dialog.GetBorderStyle(), platform::BorderStyle::Sizable);

  // `Picture1` starts at -120, to the left of the dialog's own edge.
  ExpectControlPlaces(dialog,
                      {
                          {"Picture1", -120, 0, 4935, 4095}, {"Label1", 240, 120, 4455, 495},
                          {"Label3", 360, 840, 1695, 255},   {"Drive1", 360, 1080, 2295, 315},
                          {"Label2", 360, 1680, 1935, 255},  {"Dir1", 360, 1920, 4095, 1605},
                          {"cmdOK", 3240, 960, 1215, 375},   {"cmdCancel", 3240, 1440, 1215, 375},
                      },
                      &dialog.Picture1);
  EXPECT_EQ(dialog.Label1.Caption(),
            "Select a Drive and Folder to install Velmora Sorn in, then click OK.");
  EXPECT_EQ(dialog.Label3.Caption(), "Destination Drive");
  EXPECT_EQ(dialog.Label2.Caption(), "Destination Folder");
  // All three labels share the same look, so one loop checks them together.
  for (platform::Label* label : {&dialog.Label1, &dialog.Label2, &dialog.Label3}) {
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(label->ForeColor(), 0xC0C0C0u);
    EXPECT_TRUE(label->GetFont().bold);
    EXPECT_EQ(label->GetFont().size, 8.25);
  }
  EXPECT_EQ(dialog.cmdOK.Caption(), "&OK");
  EXPECT_EQ(dialog.cmdOK.Kind(), platform::ControlKind::Command3D);
  EXPECT_EQ(dialog.cmdCancel.Caption(), "&Cancel");
  // Only the Cancel button is checked for a font that is not bold.
  EXPECT_FALSE(dialog.cmdCancel.GetFont().bold);
  EXPECT_EQ(dialog.Drive1.ForeColor(), 0x0000FFu);
  EXPECT_EQ(dialog.Dir1.ForeColor(), 0x0000FFu);
  // `Line1` is horizontal: both ends lie at height 720.
  EXPECT_EQ(dialog.Line1.X1(), 240);
  EXPECT_EQ(dialog.Line1.Y1(), 720);
  EXPECT_EQ(dialog.Line1.X2(), 4560);
  EXPECT_EQ(dialog.Line1.Y2(), 720);
  EXPECT_EQ(dialog.Line1.BorderColor(), 0xFFFFFFu);
}

}  // namespace
