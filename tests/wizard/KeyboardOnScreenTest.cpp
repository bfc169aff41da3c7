// The main window on the Qt backend (offscreen platform), gone through with
// key presses sent to the real window: the focus each page gives, Tab in
// the order of the screen, typing over the selected "SA", and Enter on the
// focused Next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lister/SetupState.h"
#include "platform/files/Paths.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"
#include "support/QtWindowSystem.h"
#include "support/ControlName.h"

namespace {

namespace fs = std::filesystem;
namespace qt = platform::qt;

class KeyboardOnScreen : public ::testing::Test {
 protected:
  KeyboardOnScreen() {
    StartQtForTest();
    fs::copy(fs::path(VELMORA_TEST_DATA) / "kit", machine_.DriveC() / "Kit",
             fs::copy_options::recursive);
    platform::SetProgramFolder("C:\\Kit");
    // No page on this road shows a message box; one that did would wait for
    // a person, so it is answered and recorded.
    qt::AnswerMessageBoxesWith([this](const qt::ShownMessageBox& box) {
      messages_.push_back(box.text);
      return 0;
    });
  }
  ~KeyboardOnScreen() override { qt::AnswerMessageBoxesWith(nullptr); }

  void PressTab(frmInstaller& form, int times) {
    for (int i = 0; i < times; ++i) qt::UserPressTab(form);
  }

  TestMachine machine_;
  std::vector<std::string> messages_;
};

TEST_F(KeyboardOnScreen, TabTypingAndEnterOnTheFocusedNextGoThroughThePages) {
  frmInstaller form;
  form.Show();
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "InstallFolder");
  EXPECT_EQ(qt::SelectedText(form.InstallFolder), "C:\\WebApp");
  std::vector<std::string> visited;
  for (int i = 0; i < 7; ++i) {
    qt::UserPressTab(form);
    visited.push_back(NameOf(qt::FocusedControl(form)));
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"BrowseBtn1", "DescriptionFile", "BrowseBtn2",
                                               "HelpBtn", "ExitBtn", "NextBtn", "InstallFolder"}));

  PressTab(form, 6);
  ASSERT_EQ(NameOf(qt::FocusedControl(form)), "NextBtn");
  qt::UserPressEnter(form);  // the prerequisites notice
  EXPECT_FALSE(form.iAtStart);
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "NextBtn");

  qt::UserPressEnter(form);  // steps 1 and 2: the login page
  EXPECT_EQ(form.iStep, 2);
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "InstallFolder");
  EXPECT_EQ(qt::SelectedText(form.InstallFolder), "SA");
  qt::UserTypeKeys(form, "admin");
  EXPECT_EQ(form.InstallFolder.Text(), "admin");
  PressTab(form, 4);  // Help, Exit, Back, Next
  qt::UserPressEnter(form);
  EXPECT_EQ(form.iStep, 3);
  EXPECT_EQ(SetupState.sSQLLogin, "admin");

  qt::UserPressEnter(form);  // the password page
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "InstallFolder");
  qt::UserTypeKeys(form, "pw");
  EXPECT_EQ(qt::ShownText(form.InstallFolder), "**");
  PressTab(form, 4);
  qt::UserPressEnter(form);
  EXPECT_EQ(form.iStep, 5);
  EXPECT_EQ(SetupState.sSQLPassword, "pw");
  EXPECT_TRUE(messages_.empty());
}

// A double click on Next goes on one page, from the first page as from the
// password confirmation, whose next page is the last before the copy. The
// mouse events are those the window system delivers for a double click.
TEST_F(KeyboardOnScreen, ADoubleClickOnNextGoesOnOnePage) {
  frmInstaller form;
  form.Show();
  qt::UserDoubleClick(form.NextBtn);
  EXPECT_EQ(form.iStep, 0);  // the prerequisites notice
  EXPECT_FALSE(form.iAtStart);
  qt::UserClick(form.NextBtn);  // the login page
  qt::UserClick(form.NextBtn);
  qt::UserClick(form.NextBtn);  // the password page
  qt::UserDoubleClick(form.NextBtn);
  EXPECT_EQ(form.iStep, 5);  // the password confirmation
  qt::UserDoubleClick(form.NextBtn);
  EXPECT_EQ(form.iStep, 6);  // the stop-IIS notice, not the copy
  EXPECT_TRUE(form.NextBtn.Visible());
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
