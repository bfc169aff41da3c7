// The dialogs on the Qt backend under the offscreen platform, looked at and
// driven as a person would. Each test saves a screenshot beside the tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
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

namespace {

// Takes one 8-bit channel of a colour: shift 16 for red, 8 for green, 0 for blue.
int Channel(platform::Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Runs the dialogs on the Qt backend. C:\Kit holds one description file and one text file, and the
// *.cfg pattern must leave the text file out.
class DialogsOnScreen : public ::testing::Test {
 protected:
  DialogsOnScreen() {
    StartQtForTest();
    const auto kit = machine_.DriveC() / "Kit";
    std::filesystem::create_directories(kit);
    std::ofstream(kit / "setup.cfg", std::ios::binary)
        << "[appearance]\r\nsetuptitle=Kit Heading\r\nversion=4.10\r\n";
    std::ofstream(kit / "notes.txt", std::ios::binary) << "notes\r\n";
    frmGetPassword::sPassword.clear();
  }
  // Passing nullptr removes any message-box answerer that a test set, so that none carries into
  // the next test.
  ~DialogsOnScreen() override { platform::qt::AnswerMessageBoxesWith(nullptr); }

  void Screenshot(platform::Form& form, const std::string& name) {
    // Inside EXPECT_TRUE, a failed save fails the test but does not stop it.
    EXPECT_TRUE(platform::SaveScreenshot(form, name + ".png"));
  }

  TestMachine machine_;
};

TEST_F(DialogsOnScreen, DescriptionFileChosenByDoubleClick) {
  frmInstaller installer;
  installer.onLoad = nullptr;  // the start-up road is not under test here
  installer.Show();
  platform::qt::UserClick(installer.BrowseBtn2);
  frmBrowseFile& dialog = installer.BrowseFile();
  ASSERT_TRUE(platform::qt::WindowShown(dialog));
  EXPECT_FALSE(platform::qt::WindowShown(installer));
  dialog.Drive2.SetDrive("c:");
  dialog.Dir2.SetPath("C:\\Kit");
  Screenshot(dialog, "dialogs_browse_file");

  EXPECT_TRUE(platform::qt::WindowResizable(dialog));
  EXPECT_TRUE(platform::qt::WindowHasTitleBarButtons(dialog));
  EXPECT_EQ(platform::qt::ShownText(dialog.Text1), "*.cfg");
  EXPECT_EQ(platform::qt::ShownItems(dialog.File1), (std::vector<std::string>{"setup.cfg"}));
  // The gradient: blue at the top, half as bright halfway down its slope.
  const platform::Color top = platform::qt::PixelOf(dialog, 3, 3);
  EXPECT_LE(Channel(top, 16), 5);
  EXPECT_GE(Channel(top, 0), 250);
  // At row 175 BrowseGradientColor gives 0x7F, which is 127; the margin of 6 covers the noise of
  // up to 5 levels.
  const platform::Color middle = platform::qt::PixelOf(dialog, 3, 175);
  EXPECT_NEAR(Channel(middle, 0), 127, 6);
  EXPECT_LE(Channel(middle, 8), 5);

  // true makes this a double click on the first row, which chooses setup.cfg, writes it to the
  // main window and closes the dialog.
  platform::qt::UserClickItem(dialog.File1, 0, true);
  EXPECT_EQ(installer.DescriptionFile.Text(), "C:\\Kit\\setup.cfg");
  // The heading comes from the setuptitle line that the constructor wrote into setup.cfg.
  EXPECT_EQ(installer.SetupTitle.Caption(), "Kit Heading");
  EXPECT_TRUE(platform::qt::WindowShown(installer));
  EXPECT_FALSE(platform::qt::WindowShown(dialog));
}

TEST_F(DialogsOnScreen, FolderDialogClosedByItsTitleBar) {
  frmInstaller installer;
  installer.onLoad = nullptr;
  installer.Show();
  const std::string folder = installer.InstallFolder.Text();
  platform::qt::UserClick(installer.BrowseBtn1);
  frmBrowse& dialog = installer.Browse();
  dialog.Drive1.SetDrive("c:");
  Screenshot(dialog, "dialogs_browse_folder");
  EXPECT_EQ(platform::qt::ShownText(dialog.Label3), "Destination Drive");
  // Closing by the title bar acts as Cancel: the main window returns with its install folder
  // unchanged.
  platform::qt::UserCloseWindow(dialog);
  EXPECT_FALSE(platform::qt::WindowShown(dialog));
  EXPECT_TRUE(platform::qt::WindowShown(installer));
  EXPECT_EQ(installer.InstallFolder.Text(), folder);
}

TEST_F(DialogsOnScreen, PromptMasksTheTypingAndEnterConfirms) {
  std::string shown;
  bool buttons = true, resizable = true, inTaskbar = true;
  // InputPassword shows the prompt and waits, so the typing is queued to run once the event loop
  // is idle with the prompt up.
  platform::qt::WhenIdle([&] {
    frmGetPassword& prompt = *frmGetPassword::OpenPrompt();
    platform::qt::UserType(prompt.Text1, " s3cret");
    shown = platform::qt::ShownText(prompt.Text1);
    buttons = platform::qt::WindowHasTitleBarButtons(prompt);
    resizable = platform::qt::WindowResizable(prompt);
    inTaskbar = platform::qt::WindowInTaskbar(prompt);
    Screenshot(prompt, "dialogs_password_prompt");
    platform::qt::UserPressEnter(prompt);
  });
  EXPECT_EQ(frmGetPassword::InputPassword("Enter the SQL Server password."), " s3cret");
  // Seven asterisks, one for each character typed, including the leading space.
  EXPECT_EQ(shown, "*******");
  EXPECT_FALSE(buttons);
  EXPECT_FALSE(resizable);
  EXPECT_FALSE(inTaskbar);
}

}  // namespace
