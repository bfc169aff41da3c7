// A folder the directory list shows but cannot list when the person opens
// it: the failure is shown, and the dialog stays on the folder it had, with
// the main window's boxes unchanged. Each case runs as a person whom
// permissions bind, also when the test runs as root, so that a folder
// without permissions refuses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "BrowseFixture.h"
#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "support/LockedEntries.h"
#include "support/WithoutPermissionOverrides.h"

namespace {

namespace fs = std::filesystem;

// How the folder C:\Kit\<shown> cannot be listed: its host name, and what
// is done to it after the list has shown it.
enum class Spoil { Nothing, RemoveIt, TakeAwayReading };

struct FolderCase {
  const char* name;
  const char* hostName;  // UTF-8, under C:\Kit
  const char* shown;     // as the list shows it
  Spoil spoil;
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) { return out << c.name; }

class BrowseUnlistableFolder
    : public BrowseFixture,
      public ::testing::WithParamInterface<std::tuple<FolderCase, bool>> {
 protected:
  ~BrowseUnlistableFolder() override { UnlockEverythingIn(machine_.DriveC() / "Kit"); }
  void OpenTheFolderThatCannotBeListed();
};

TEST_P(BrowseUnlistableFolder, ShowsTheFailureAndStaysOnTheFolderItHad) {
  RunWithoutPermissionOverrides([this] { OpenTheFolderThatCannotBeListed(); });
}

void BrowseUnlistableFolder::OpenTheFolderThatCannotBeListed() {
  const auto& [c, fileDialog] = GetParam();
  const fs::path host = machine_.DriveC() / "Kit" / c.hostName;
  fs::create_directories(host);
  const std::string installFolder = installer_->InstallFolder.Text();
  const std::string descriptionFile = installer_->DescriptionFile.Text();
  platform::Form* dialog = nullptr;
  platform::DirListBox* folders = nullptr;
  if (fileDialog) {
    OpenBrowseFile();
    dialog = &installer_->BrowseFile();
    folders = &installer_->BrowseFile().Dir2;
  } else {
    OpenBrowse();
    dialog = &installer_->Browse();
    folders = &installer_->Browse().Dir1;
  }
  ui_.QueueAction([&] { folders->SetPath("C:\\Kit"); });
  ui_.Run();
  ASSERT_EQ(folders->Subfolders(), (std::vector<std::string>{c.shown, "Sub"}));
  if (c.spoil == Spoil::RemoveIt) fs::remove(host);
  if (c.spoil == Spoil::TakeAwayReading) fs::permissions(host, fs::perms::none);
  ui_.QueueOpenFolder(*folders, std::string("C:\\Kit\\") + c.shown);
  // The dialog goes on: the next folder opens as before.
  ui_.QueueAction([&] { EXPECT_EQ(folders->Path(), "C:\\Kit"); });
  ui_.QueueOpenFolder(*folders, "C:\\Kit\\Sub");
  ui_.Run();

  ASSERT_EQ(ui_.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui_.MessageBoxes()[0].text, "Path not found");
  EXPECT_EQ(ui_.MessageBoxes()[0].buttons, platform::MB_OK);
  EXPECT_FALSE(ui_.Ended());
  EXPECT_EQ(folders->Path(), "C:\\Kit\\Sub");
  if (fileDialog) {
    EXPECT_EQ(installer_->BrowseFile().File1.Path(), "C:\\Kit\\Sub");
  }
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(installer_->InstallFolder.Text(), installFolder);
  EXPECT_EQ(installer_->DescriptionFile.Text(), descriptionFile);
}

INSTANTIATE_TEST_SUITE_P(
    BothDialogs, BrowseUnlistableFolder,
    ::testing::Combine(
        ::testing::Values(
            FolderCase{"NameOutsideTheCodePage", "\xE6\x97\xA5\xE6\x9C\xAC", "??", Spoil::Nothing},
            FolderCase{"HostNameWithABackslash", "a\\b", "a\\b", Spoil::Nothing},
            FolderCase{"RemovedAfterItWasListed", "Gone", "Gone", Spoil::RemoveIt},
            FolderCase{"NoPermissionToList", "Locked", "Locked", Spoil::TakeAwayReading}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "FileDialog" : "FolderDialog");
    });

}  // namespace
