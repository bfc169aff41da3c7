// The dialogs on the Qt backend (offscreen platform), answered with key
// presses sent to the real windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "dialogs/frmGetPassword.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/window/qt/QtProbe.h"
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

}  // namespace
