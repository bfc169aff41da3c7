// The dialogs on the Qt backend (offscreen platform), answered with key
// presses sent to the real windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "dialogs/frmGetPassword.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"
#include "support/QtWindowSystem.h"
#include "support/ControlName.h"

namespace {

namespace qt = platform::qt;

class DialogKeysOnScreen : public ::testing::Test {
 protected:
  DialogKeysOnScreen() {
    StartQtForTest();
    std::filesystem::create_directories(machine_.DriveC() / "Kit");
    frmGetPassword::sPassword.clear();
  }

  TestMachine machine_;
};

// Typed without a click into the box: the prompt must have put the focus
// there, or the keys would go to OK and Enter would return nothing.
TEST_F(DialogKeysOnScreen, PromptTakesTheTypingAndEnterReturnsIt) {
  std::string focus;
  qt::WhenIdle([&] {
    frmGetPassword& prompt = *frmGetPassword::OpenPrompt();
    focus = NameOf(qt::FocusedControl(prompt));
    qt::UserTypeKeys(prompt, " s3cret");
    qt::UserPressEnter(prompt);
  });
  EXPECT_EQ(frmGetPassword::InputPassword("Enter the SQL Server password."), " s3cret");
  EXPECT_EQ(focus, "Text1");
}

TEST_F(DialogKeysOnScreen, PromptClosesOnEscapeWithoutTakingTheTyping) {
  qt::WhenIdle([&] {
    frmGetPassword& prompt = *frmGetPassword::OpenPrompt();
    qt::UserTypeKeys(prompt, "typed");
    qt::UserPressEscape(prompt);
    // Should Escape leave the prompt up, Enter answers it, and the test fails.
    qt::WhenIdle([] {
      if (frmGetPassword* open = frmGetPassword::OpenPrompt()) qt::UserPressEnter(*open);
    });
  });
  EXPECT_EQ(frmGetPassword::InputPassword("Enter the SQL Server password."), "");
  EXPECT_FALSE(frmGetPassword::ClosedByOK());
}

TEST_F(DialogKeysOnScreen, BrowseDialogsTakeEnterAsOkAndEscapeAsCancel) {
  frmInstaller installer;
  installer.onLoad = nullptr;  // the start-up road is not under test here
  installer.DescriptionFile.SetText("C:\\VelmoraSite\\default.cfg");
  installer.Show();

  qt::UserClick(installer.BrowseBtn1);
  frmBrowse& folder = installer.Browse();
  EXPECT_EQ(NameOf(qt::FocusedControl(folder)), "Drive1");
  folder.Dir1.SetPath("C:\\Kit");
  qt::UserPressEnter(folder);
  EXPECT_EQ(installer.InstallFolder.Text(), "C:\\Kit");
  EXPECT_FALSE(qt::WindowShown(folder));
  EXPECT_TRUE(qt::WindowShown(installer));

  qt::UserClick(installer.BrowseBtn2);
  frmBrowseFile& file = installer.BrowseFile();
  EXPECT_EQ(NameOf(qt::FocusedControl(file)), "Text1");
  EXPECT_EQ(qt::SelectedText(file.Text1), "*.cfg");
  qt::UserPressEscape(file);
  EXPECT_EQ(installer.DescriptionFile.Text(), "C:\\VelmoraSite\\default.cfg");
  EXPECT_FALSE(qt::WindowShown(file));
  EXPECT_TRUE(qt::WindowShown(installer));
}

// The row of a directory list that shows `name` (indented by its depth).
int RowShowing(platform::DirListBox& list, const std::string& name) {
  const std::vector<std::string> items = qt::ShownItems(list);
  for (size_t row = 0; row < items.size(); ++row) {
    if (items[row].ends_with(" " + name)) return static_cast<int>(row);
  }
  return -1;
}

// From the keyboard: Enter opens the folder highlighted, as a double click
// does, and OK takes the open folder only at the next Enter; a file reached
// with the arrow keys is chosen, and Enter writes it.
TEST_F(DialogKeysOnScreen, EnterOpensTheHighlightedFolderAndTakesTheFileTheArrowsReached) {
  std::filesystem::create_directories(machine_.DriveC() / "Kit" / "Sub");
  for (const char* name : {"a.cfg", "b.cfg"}) {
    std::ofstream(machine_.DriveC() / "Kit" / name) << "[appearance]\r\n";
  }
  frmInstaller installer;
  installer.onLoad = nullptr;  // the start-up road is not under test here
  installer.InstallFolder.SetText("C:\\VelmoraSorn");
  installer.Show();

  qt::UserClick(installer.BrowseBtn1);
  frmBrowse& folder = installer.Browse();
  folder.Dir1.SetPath("C:\\Kit");
  folder.Dir1.SetFocus();
  qt::UserClickItem(folder.Dir1, RowShowing(folder.Dir1, "Sub"), false);  // highlighted
  qt::UserPressEnter(folder);
  EXPECT_EQ(folder.Dir1.Path(), "C:\\Kit\\Sub");
  EXPECT_TRUE(qt::WindowShown(folder));
  EXPECT_EQ(installer.InstallFolder.Text(), "C:\\VelmoraSorn");
  qt::UserPressEnter(folder);
  EXPECT_EQ(installer.InstallFolder.Text(), "C:\\Kit\\Sub");
  EXPECT_FALSE(qt::WindowShown(folder));

  qt::UserClick(installer.BrowseBtn2);
  frmBrowseFile& file = installer.BrowseFile();
  file.Dir2.SetPath("C:\\Kit");
  file.File1.SetFocus();
  qt::UserPressDown(file);
  qt::UserPressDown(file);
  EXPECT_EQ(file.File1.FileName(), "b.cfg");
  qt::UserPressEnter(file);
  EXPECT_EQ(installer.DescriptionFile.Text(), "C:\\Kit\\b.cfg");
  EXPECT_FALSE(qt::WindowShown(file));
}

}  // namespace
