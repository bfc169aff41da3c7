/*
 * Checks that choosing a drive that cannot be reached, in either browse dialog, shows a single OK
 * message box under the application's title and puts the drive list back on the drive it came
 * from. The constructor lends drive A: from a host folder that is never created; each test moves
 * the lists, picks a: in the same queued run, and then checks the message, the lists, and that the
 * dialog stays up over the hidden main window with its boxes unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BrowseFixture.h"
#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "platform/machine/Machine.h"

namespace {

// Drive A: of this machine is lent from a host folder that does not exist,
// as a removable drive without a medium.
class BrowseUnreachableDrive : public BrowseFixture, public ::testing::WithParamInterface<bool> {
 protected:
  BrowseUnreachableDrive() {
    // UseFolder is called after the line is written, so that the machine takes up the new drive
    // A:.
    std::ofstream(machine_.Folder() / "machine.ini", std::ios::app)
        << "A=" << (machine_.Folder() / "no-medium").string() << "\n";
    platform::Machine::UseFolder(machine_.Folder());
  }
};

TEST_P(BrowseUnreachableDrive, ShowsTheMessageAndGoesBackToThePreviousDrive) {
  const bool fileDialog = GetParam();
  const std::string installFolder = installer_->InstallFolder.Text();
  const std::string descriptionFile = installer_->DescriptionFile.Text();
  platform::Form* dialog = nullptr;
  platform::DriveListBox* drives = nullptr;
  platform::DirListBox* folders = nullptr;
  if (fileDialog) {
    OpenBrowseFile();
    dialog = &installer_->BrowseFile();
    drives = &installer_->BrowseFile().Drive2;
    folders = &installer_->BrowseFile().Dir2;
  } else {
    OpenBrowse();
    dialog = &installer_->Browse();
    drives = &installer_->Browse().Drive1;
    folders = &installer_->Browse().Dir1;
  }
  // The lists go to C:\Kit first, so that c: is the drive to return to.
  ui_.QueueAction([&] { drives->SetDrive("c:"); });
  ui_.QueueAction([&] { folders->SetPath("C:\\Kit"); });
  ui_.QueueAction([&] { drives->SetDrive("a:"); });
  ui_.Run();

  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  const auto& box = ui_.MessageBoxes()[0];
  EXPECT_EQ(box.text, "Error accessing selected drive! Please select a different drive.!");
  EXPECT_EQ(box.buttons, platform::MB_OK);
  EXPECT_EQ(box.title, platform::App().title);
  EXPECT_FALSE(ui_.Ended());
  EXPECT_EQ(drives->Drive(), "c:");
  // Only the drive of the folder is checked: the list may land anywhere on C:, not necessarily
  // C:\Kit.
  EXPECT_EQ(folders->Path().substr(0, 3), "C:\\");
  if (fileDialog) {
    // In the file dialog the file list must follow the folder list back.
    EXPECT_EQ(installer_->BrowseFile().File1.Path(), folders->Path());
  }
  EXPECT_TRUE(dialog->Visible());
  EXPECT_FALSE(installer_->Visible());
  EXPECT_EQ(installer_->InstallFolder.Text(), installFolder);
  EXPECT_EQ(installer_->DescriptionFile.Text(), descriptionFile);
}

// The drive that the lists came from has gone as well: the message is still
// shown once, and the dialog stays open on the folder it had.
TEST_P(BrowseUnreachableDrive, PreviousDriveGoneTooStillOneMessage) {
  const bool fileDialog = GetParam();
  // Drive B: is lent from a folder that is removed after b: is chosen, so on the way back from a:
  // the previous drive is gone too.
  std::filesystem::create_directories(machine_.Folder() / "stick");
  std::ofstream(machine_.Folder() / "machine.ini", std::ios::app)
      << "B=" << (machine_.Folder() / "stick").string() << "\n";
  platform::Machine::UseFolder(machine_.Folder());
  platform::DriveListBox* drives = nullptr;
  platform::DirListBox* folders = nullptr;
  if (fileDialog) {
    OpenBrowseFile();
    drives = &installer_->BrowseFile().Drive2;
    folders = &installer_->BrowseFile().Dir2;
  } else {
    OpenBrowse();
    drives = &installer_->Browse().Drive1;
    folders = &installer_->Browse().Dir1;
  }
  ui_.QueueAction([&] { drives->SetDrive("b:"); });
  ui_.QueueAction([&] { std::filesystem::remove(machine_.Folder() / "stick"); });
  ui_.QueueAction([&] { drives->SetDrive("a:"); });
  ui_.Run();
  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text,
            "Error accessing selected drive! Please select a different drive.!");
  EXPECT_FALSE(ui_.Ended());
  // The folder list keeps B:\; only the drive's first two characters are compared, so the drive
  // list may show more after b:.
  EXPECT_EQ(folders->Path(), "B:\\");
  EXPECT_EQ(drives->Drive().substr(0, 2), "b:");
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, BrowseUnreachableDrive, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "FileDialog" : "FolderDialog");
                         });

}  // namespace
