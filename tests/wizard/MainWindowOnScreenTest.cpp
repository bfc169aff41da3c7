// The main window on the Qt backend (offscreen platform): what the window
// manager is asked for, and a close request that comes through the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"
#include "support/QtWindowSystem.h"

namespace {

class MainWindowOnScreen : public ::testing::Test {
 protected:
  MainWindowOnScreen() {
    StartQtForTest();
    form.onLoad = nullptr;  // the start-up road is not under test here
    form.Show();
  }
  ~MainWindowOnScreen() override { platform::qt::AnswerMessageBoxesWith(nullptr); }

  TestMachine machine;
  frmInstaller form;
};

TEST_F(MainWindowOnScreen, AsksForNoTitleBarButtonsAndStaysInTheTaskbar) {
  EXPECT_FALSE(platform::qt::WindowHasTitleBarButtons(form));
  EXPECT_FALSE(platform::qt::WindowResizable(form));
  EXPECT_TRUE(platform::qt::WindowInTaskbar(form));
}

// Answered Yes the question ends the process, so only No is tried here; the
// scripted tests of the close request cover Yes.
TEST_F(MainWindowOnScreen, CloseRequestAsksTheExitQuestionAndNoKeepsTheWindow) {
  std::vector<platform::qt::ShownMessageBox> asked;
  platform::qt::AnswerMessageBoxesWith([&](const platform::qt::ShownMessageBox& box) {
    asked.push_back(box);
    return 1;  // No
  });
  platform::qt::UserCloseWindow(form);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Exit Setup?");
  EXPECT_EQ(asked[0].text, "Do you want to exit setup?");
  EXPECT_EQ(asked[0].buttons, (std::vector<std::string>{"&Yes", "&No"}));
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(platform::qt::WindowShown(form));
}

// The question closed without a button (Escape, its own title bar's close,
// where Alt+F4 arrives too) is No: the window stays. Exit asks the same.
TEST_F(MainWindowOnScreen, TheExitQuestionClosedWithoutAButtonKeepsTheWindow) {
  const int refusedBefore = platform::qt::ClosesRefused();
  for (int close : {platform::qt::kPressEscape, platform::qt::kCloseTitleBar}) {
    int asked = 0;
    platform::qt::AnswerMessageBoxesWith([&](const platform::qt::ShownMessageBox& box) {
      EXPECT_EQ(box.title, "Exit Setup?");
      ++asked;
      return close;
    });
    platform::qt::UserCloseWindow(form);
    platform::qt::UserClick(form.ExitBtn);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(form.Visible());
    EXPECT_TRUE(platform::qt::WindowShown(form));
  }
  EXPECT_EQ(platform::qt::ClosesRefused(), refusedBefore) << "the question stayed up";
}

}  // namespace
