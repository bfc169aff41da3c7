// The main window at the keyboard: where each page puts the focus, the order
// Tab visits the controls in, and a person who goes through the pages with
// the keyboard alone.
#include <string>
#include <vector>

#include "WizardTest.h"
#include "lister/SetupState.h"
#include "support/ControlName.h"

namespace {

using Key = platform::ScriptedBackend::Key;

const std::vector<std::string> kFirstPageTabs = {"BrowseBtn1", "DescriptionFile", "BrowseBtn2",
                                                 "HelpBtn",    "ExitBtn",         "NextBtn",
                                                 "InstallFolder"};
const std::vector<std::string> kBoxPageTabs = {"HelpBtn", "ExitBtn", "BackBtn", "NextBtn",
                                               "InstallFolder"};
const std::vector<std::string> kNoticeTabs = {"HelpBtn", "ExitBtn", "BackBtn", "NextBtn"};

// A page reached by clicks on Next and then on Back: the control that has
// the focus, the text selected in it (empty: no box), and the controls Tab
// visits from there, in order.
struct PageCase {
  const char* name;
  int nexts;
  int backs;
  const char* focus;
  const char* selected;
  std::vector<std::string> tabs;
};

class KeyboardPages : public WizardTest, public ::testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override { ASSERT_FALSE(StartAndRun()); }
};

TEST_P(KeyboardPages, FocusWhereThePersonGoesOnAndTabInScreenOrder) {
  const PageCase& c = GetParam();
  for (int i = 0; i < c.nexts; ++i) ui.QueueClick(form->NextBtn);
  for (int i = 0; i < c.backs; ++i) ui.QueueClick(form->BackBtn);
  std::string focus, selected;
  ui.QueueAction([&] {
    focus = NameOf(form->ActiveControl());
    // What is selected in the focused box; a page without a box has none.
    if (form->ActiveControl() == &form->InstallFolder) selected = form->InstallFolder.SelText();
  });
  std::vector<std::string> tabs;
  for (size_t i = 0; i < c.tabs.size(); ++i) {
    ui.QueueKey(Key::Tab);
    ui.QueueAction([&] { tabs.push_back(NameOf(form->ActiveControl())); });
  }
  ASSERT_FALSE(Run());
  EXPECT_EQ(focus, c.focus);
  EXPECT_EQ(selected, c.selected);
  EXPECT_EQ(tabs, c.tabs);
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryPage, KeyboardPages,
    ::testing::Values(
        PageCase{"FirstPage", 0, 0, "InstallFolder", "C:\\WebApp", kFirstPageTabs},
        PageCase{"PrerequisitesNotice", 1, 0, "NextBtn", "", kNoticeTabs},
        PageCase{"LoginPage", 2, 0, "InstallFolder", "SA", kBoxPageTabs},
        PageCase{"LoginConfirmation", 3, 0, "NextBtn", "", kNoticeTabs},
        PageCase{"PasswordPage", 4, 0, "InstallFolder", "", kBoxPageTabs},
        PageCase{"PasswordConfirmation", 5, 0, "NextBtn", "", kNoticeTabs},
        PageCase{"StopIISNotice", 6, 0, "NextBtn", "", kNoticeTabs},
        PageCase{"BackToTheLoginPage", 3, 1, "InstallFolder", "SA", kBoxPageTabs},
        PageCase{"BackToTheLoginConfirmation", 4, 1, "NextBtn", "", kNoticeTabs},
        PageCase{"BackToThePasswordConfirmation", 6, 1, "NextBtn", "", kNoticeTabs},
        PageCase{"BackToTheFirstPage", 2, 1, "InstallFolder", "C:\\WebApp", kFirstPageTabs}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

class Keyboard : public WizardTest {
 protected:
  void SetUp() override { ASSERT_FALSE(StartAndRun()); }
  void Press(Key key, int times = 1) {
    for (int i = 0; i < times; ++i) ui.QueueKey(key);
  }
};

// Enter in a page's box is Next, the wizard's default button.
TEST_F(Keyboard, TypingAndEnterAloneFillTheLoginAndPasswordPages) {
  Press(Key::Enter);  // from the destination box: the prerequisites notice
  Press(Key::Enter);  // steps 1 and 2: the login page, "SA" selected
  ui.QueueKeys("admin");
  Press(Key::Enter);  // the login confirmation
  ASSERT_FALSE(Run());
  EXPECT_EQ(form->iStep, 3);
  EXPECT_EQ(SetupState.sSQLLogin, "admin");

  Press(Key::Enter);  // the password page
  ui.QueueKeys(" pw ");
  Press(Key::Enter);  // the password confirmation
  ASSERT_FALSE(Run());
  EXPECT_EQ(form->iStep, 5);
  EXPECT_EQ(SetupState.sSQLPassword, " pw ");
  EXPECT_EQ(form->InstallFolder.Text(), " pw ");

  Press(Key::Enter);  // the stop-IIS notice
  ASSERT_FALSE(Run());
  EXPECT_EQ(form->iStep, 6);
  EXPECT_TRUE(MessageBoxTexts(ui).empty());
}

// A failed check of the first page brings it back with the focus in the
// destination box; an empty login brings the login page back with "SA"
// selected, so the next try replaces it.
TEST_F(Keyboard, PagesThatComeBackAfterAFaultTakeTheFocusAgain) {
  ui.QueueType(form->InstallFolder, "");
  ui.QueueClick(form->NextBtn);
  ASSERT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui),
            std::vector<std::string>{"The Installation Folder field cannot be blank."});
  EXPECT_EQ(NameOf(form->ActiveControl()), "InstallFolder");
  EXPECT_EQ(form->InstallFolder.SelText(), "C:\\WebApp");

  ui.QueueClick(form->NextBtn);  // the prerequisites notice
  ui.QueueClick(form->NextBtn);  // the login page
  ui.QueueType(form->InstallFolder, "");
  ui.QueueClick(form->NextBtn);
  ui.QueueKeys("sa2");
  ASSERT_FALSE(Run());
  EXPECT_EQ(MessageBoxTexts(ui).back(), "The login name must not be empty.");
  EXPECT_EQ(NameOf(form->ActiveControl()), "InstallFolder");
  EXPECT_EQ(form->InstallFolder.Text(), "sa2");
}

}  // namespace
