#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "platform/machine/Machine.h"

namespace {

// The host's working folder, changed for one test.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

using BrowseStartFolder = BrowseFixture;

TEST_F(BrowseStartFolder, BothDialogsOpenAtTheProcessFolder) {
  WorkingFolder kit(machine_.DriveC() / "Kit");
  OpenBrowse();
  EXPECT_EQ(installer_->Browse().Drive1.Drive(), "c:");
  EXPECT_EQ(installer_->Browse().Dir1.Path(), "C:\\Kit");
  ui_.QueueClick(installer_->Browse().cmdCancel);
  ui_.Run();

  OpenBrowseFile();
  frmBrowseFile& dialog = installer_->BrowseFile();
  EXPECT_EQ(dialog.Drive2.Drive(), "c:");
  EXPECT_EQ(dialog.Dir2.Path(), "C:\\Kit");
  EXPECT_EQ(dialog.File1.Path(), "C:\\Kit");
  EXPECT_EQ(dialog.File1.List(), (std::vector<std::string>{"other.cfg", "setup.cfg"}));
}

// Drive Z: lent from elsewhere: the working folder lies on no drive, and the
// dialogs open at the root of drive C instead of failing.
TEST_F(BrowseStartFolder, AWorkingFolderOnNoDriveOpensDriveC) {
  std::filesystem::create_directories(machine_.Folder() / "lent");
  std::ofstream(machine_.Folder() / "machine.ini", std::ios::app)
      << "Z=" << (machine_.Folder() / "lent").string() << "\n";
  platform::Machine::UseFolder(machine_.Folder());
  WorkingFolder outside(std::filesystem::temp_directory_path());
  OpenBrowse();
  EXPECT_EQ(installer_->Browse().Dir1.Path(), "C:\\");
  EXPECT_EQ(installer_->Browse().Drive1.Drive(), "c:");
  EXPECT_TRUE(installer_->Browse().Visible());
  EXPECT_TRUE(ui_.MessageBoxes().empty());
}

}  // namespace
