// A folder the directory list shows but cannot list when the person opens
// it: a box names the folder and says why, and the dialog stays on the
// folder it had, with the main window's boxes unchanged.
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
  const char* why;       // the reason the box gives
};

std::ostream& operator<<(std::ostream& out, const FolderCase& c) { return out << c.name; }

class BrowseUnlistableFolder
    : public BrowseFixture,
      public ::testing::WithParamInterface<std::tuple<FolderCase, bool>> {
 protected:
  ~BrowseUnlistableFolder() override { UnlockEverythingIn(machine_.DriveC() / "Kit"); }
};

// The opening runs as a person without the administrator's override of
// permissions, so that a folder without them refuses root too.
TEST_P(BrowseUnlistableFolder, ShowsTheFolderAndWhyAndStaysOnTheFolderItHad) {
  const FolderCase& c = std::get<0>(GetParam());
  const bool fileDialog = std::get<1>(GetParam());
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

  const std::string opened = std::string("C:\\Kit\\") + c.shown;
  RunWithoutPermissionOverrides([&] {
    std::string stayedOn;
    ui_.QueueOpenFolder(*folders, std::string("C:\\Kit\\") + c.shown);
    ui_.QueueAction([&] { stayedOn = folders->Path(); });
    // The dialog goes on: the next folder opens as before.
    ui_.QueueOpenFolder(*folders, "C:\\Kit\\Sub");
    ui_.Run();
    std::string outcome;
    for (const auto& box : ui_.MessageBoxes()) {
      outcome += "box: " + box.text + (box.buttons == platform::MB_OK ? "" : " (not OK alone)") +
                 (box.title == platform::App().title ? "" : " (another title)") + "\n";
    }
    outcome += "stayed on " + stayedOn + ", then opened " + folders->Path() + "\n";
    if (fileDialog) outcome += "files of " + installer_->BrowseFile().File1.Path() + "\n";
    outcome += std::string(dialog->Visible() ? "dialog up" : "dialog gone") +
               (ui_.Ended() ? ", program ended" : "") + "\n";
    outcome += "boxes of the main window: " + installer_->InstallFolder.Text() + ", " +
               installer_->DescriptionFile.Text();
    EXPECT_EQ(outcome, "box: " + opened + " is not accessible.\r\r" + c.why + "\n" +
                           "stayed on C:\\Kit, then opened C:\\Kit\\Sub\n" +
                           (fileDialog ? "files of C:\\Kit\\Sub\n" : "") + "dialog up\n" +
                           "boxes of the main window: " + installFolder + ", " +
                           descriptionFile);
  });
}

INSTANTIATE_TEST_SUITE_P(
    BothDialogs, BrowseUnlistableFolder,
    ::testing::Combine(
        ::testing::Values(
            FolderCase{"NameOutsideTheCodePage", "\xE6\x97\xA5\xE6\x9C\xAC", "??", Spoil::Nothing,
                      "Path not found"},
            FolderCase{"HostNameWithABackslash", "a\\b", "a\\b", Spoil::Nothing,
                      "Path not found"},
            FolderCase{"RemovedAfterItWasListed", "Gone", "Gone", Spoil::RemoveIt,
                      "Path not found"},
            FolderCase{"NoPermissionToList", "Locked", "Locked",
                      Spoil::TakeAwayReading, "Access is denied."}),
        ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "FileDialog" : "FolderDialog");
    });

}  // namespace
