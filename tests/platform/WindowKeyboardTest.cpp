// The keyboard on the window system: the focus, the Tab order read off the
// controls' places, Enter and Escape, and typing over a selection. The rules
// are stated on the scripted backend; the Qt backend must give a person at
// the real window the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/Window.h"
#include "platform/window/qt/QtBackend.h"
#include "platform/testprobe/QtProbe.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/TestMachine.h"
#include "support/QtWindowSystem.h"
#include "support/ControlName.h"

using namespace platform;

namespace {

// Controls created in an order that is neither the screen's nor its reverse. Login is
// hidden and Back disabled; Browse stands 15 twips higher than the box it
// belongs to; Pattern and List lie in a picture box, placed relative to it.
struct KeyboardForm : Form {
  KeyboardForm() : Form("frmKeys") {
    Resize(6600, 6330);
    Caption.Move(120, 120, 3000, 255);
    Next.Move(4680, 5520, 1695, 375);
    Next.SetDefault(true);
    Exit.Move(1575, 5520, 1215, 375);
    Exit.SetCancel(true);
    Back.Move(2880, 5520, 1695, 375);
    Back.SetEnabled(false);
    Help.Move(240, 5520, 1215, 360);
    Frame.Move(0, 3000, 6000, 2000);
    List.SetContainer(&Frame);
    List.Move(3000, 0, 2000, 1500);
    Pattern.SetContainer(&Frame);
    Pattern.Move(240, 100, 2000, 285);
    Browse.Move(4680, 2505, 495, 375);
    Folder.Move(1440, 2520, 3135, 360);
    Folder.SetText("C:\\Old");
    Login.Move(1440, 1500, 3135, 360);
    Login.SetVisible(false);
    for (Control* c : std::initializer_list<Control*>{&Next, &Exit, &Back, &Help, &Browse}) {
      c->onClick = [this, c] { clicks.push_back(c->Name()); };
    }
  }
  Label& Caption = AddCaption("Caption", ControlKind::Label);
  TextBox& Folder = Add<TextBox>("Folder");
  Command3D& Next = AddCaption("Next", ControlKind::Command3D);
  TextBox& Pattern = Add<TextBox>("Pattern");
  Command3D& Help = AddCaption("Help", ControlKind::Command3D);
  Command3D& Browse = AddCaption("Browse", ControlKind::Command3D);
  PictureBox& Frame = Add<PictureBox>("Frame");
  Command3D& Exit = AddCaption("Exit", ControlKind::Command3D);
  DirListBox& List = Add<DirListBox>("List");
  Command3D& Back = AddCaption("Back", ControlKind::Command3D);
  TextBox& Login = Add<TextBox>("Login");
  std::vector<std::string> clicks;
};

class ScriptedKeyboard : public ::testing::Test {
 protected:
  TestMachine machine;  // the list reads drive C
  ScriptedBackend& ui = ScriptedBackend::Install();
};

TEST_F(ScriptedKeyboard, TabReadsTheFormRowByRowAndPassesHiddenAndDisabledControlsBy) {
  KeyboardForm form;
  std::vector<std::string> order;
  for (const Control* c : form.TabOrder()) order.push_back(c->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Login", "Folder", "Browse", "Pattern", "List", "Help",
                                             "Exit", "Back", "Next"}));

  // Shown, the form puts the focus where Tab would first, its text selected.
  form.Show();
  EXPECT_EQ(NameOf(form.ActiveControl()), "Folder");
  EXPECT_EQ(form.Folder.SelText(), "C:\\Old");

  std::vector<std::string> visited;
  for (int i = 0; i < 7; ++i) {
    ui.QueueKey(ScriptedBackend::Key::Tab);
    ui.QueueAction([&] { visited.push_back(NameOf(form.ActiveControl())); });
  }
  form.Pattern.SetText("*.cfg");
  ui.Run();
  EXPECT_EQ(visited, (std::vector<std::string>{"Browse", "Pattern", "List", "Help", "Exit", "Next",
                                               "Folder"}));
  EXPECT_EQ(form.Pattern.SelText(), "*.cfg");  // entered by Tab: selected whole
}

// Enter clicks the focused button, or the Default one from anywhere else;
// Escape clicks the Cancel button wherever the focus is.
struct KeyCase {
  const char* name;
  const char* focus;
  ScriptedBackend::Key key;
  bool defaultHidden;
  std::vector<std::string> clicks;
};

class ScriptedKeys : public ScriptedKeyboard, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ScriptedKeys, ClickTheButtonTheDesktopWould) {
  const KeyCase& c = GetParam();
  KeyboardForm form;
  form.Show();
  form.Find(c.focus)->SetFocus();
  form.Next.SetVisible(!c.defaultHidden);
  ui.QueueKey(c.key);
  ui.Run();
  EXPECT_EQ(form.clicks, c.clicks);
}

using Key = ScriptedBackend::Key;
INSTANTIATE_TEST_SUITE_P(
    EnterAndEscape, ScriptedKeys,
    ::testing::Values(KeyCase{"EnterOnAFocusedButton", "Help", Key::Enter, false, {"Help"}},
                      KeyCase{"EnterInABox", "Folder", Key::Enter, false, {"Next"}},
                      KeyCase{"EnterInAList", "List", Key::Enter, false, {"Next"}},
                      KeyCase{"EnterWithTheDefaultHidden", "Folder", Key::Enter, true, {}},
                      KeyCase{"EscapeInABox", "Folder", Key::Escape, false, {"Exit"}},
                      KeyCase{"EscapeOnAnotherButton", "Browse", Key::Escape, false, {"Exit"}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptedKeyboard, TypingReplacesTheSelectionAndGoesOnAtTheCaret) {
  KeyboardForm form;
  std::vector<std::string> changes;
  form.Folder.onChange = [&] { changes.push_back(form.Folder.Text()); };
  form.Show();
  ui.QueueKeys("D:");
  ui.QueueAction([&] { form.Folder.SetSelStart(1); });
  ui.QueueKeys("x");
  ui.QueueKey(Key::Tab);  // onto Browse: a button takes no text
  ui.QueueKeys("zz");
  ui.Run();
  EXPECT_EQ(changes, (std::vector<std::string>{"D", "D:", "Dx:"}));
  EXPECT_EQ(form.Folder.Text(), "Dx:");
  EXPECT_EQ(form.Folder.SelStart(), 2);
  EXPECT_EQ(NameOf(form.ActiveControl()), "Browse");
}

TEST_F(ScriptedKeyboard, TheFocusFollowsClicksAndLeavesWhatIsHidden) {
  KeyboardForm form;
  int activations = 0;
  form.onActivate = [&] { ++activations; };
  form.Show();
  form.Folder.SetVisible(false);
  EXPECT_EQ(NameOf(form.ActiveControl()), "Browse");
  form.Pattern.SetFocus();
  form.Frame.SetVisible(false);  // the picture box holding Pattern
  EXPECT_EQ(NameOf(form.ActiveControl()), "Help");
  form.Back.SetFocus();  // disabled: the focus stays
  EXPECT_EQ(NameOf(form.ActiveControl()), "Help");

  ui.QueueClick(form.Next);
  ui.Run();
  EXPECT_EQ(NameOf(form.ActiveControl()), "Next");
  form.Hide();
  form.Show();
  EXPECT_EQ(NameOf(form.ActiveControl()), "Next");  // a window shown again keeps its focus
  EXPECT_EQ(activations, 2);
}

// The real window: Qt's Tab chain, focus, selection, Enter and Escape.
class QtKeyboard : public ::testing::Test {
 protected:
  QtKeyboard() {
    StartQtForTest();
  }
  TestMachine machine;
};

TEST_F(QtKeyboard, TheWindowFollowsTheFormsOrderFocusAndKeys) {
  KeyboardForm form;
  form.Show();
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "Folder");
  EXPECT_EQ(qt::SelectedText(form.Folder), "C:\\Old");

  std::vector<std::string> visited;
  for (int i = 0; i < 7; ++i) {
    qt::UserPressTab(form);
    visited.push_back(NameOf(qt::FocusedControl(form)));
    // The form learns where the person moved the focus.
    EXPECT_EQ(NameOf(form.ActiveControl()), visited.back());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"Browse", "Pattern", "List", "Help", "Exit", "Next",
                                               "Folder"}));

  qt::UserTypeKeys(form, "D:");  // over the selection Tab made
  EXPECT_EQ(form.Folder.Text(), "D:");
  form.Folder.SetSelStart(0);
  form.Folder.SetSelLength(1);
  EXPECT_EQ(qt::SelectedText(form.Folder), "D");

  qt::UserPressEnter(form);   // in the box: the Default button
  qt::UserPressEscape(form);  // the Cancel button
  form.Help.SetFocus();
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "Help");
  qt::UserPressEnter(form);  // on a button: that button
  form.Help.SetVisible(false);
  EXPECT_EQ(NameOf(qt::FocusedControl(form)), "Exit");
  EXPECT_EQ(form.clicks, (std::vector<std::string>{"Next", "Exit", "Help"}));
}

// Alt with a letter that no button's access key answers to: nothing is
// typed, neither over the selection nor at the caret.
TEST_F(QtKeyboard, AltWithAnUnansweredLetterTypesNothing) {
  KeyboardForm form;
  form.Show();
  ASSERT_EQ(qt::SelectedText(form.Folder), "C:\\Old");
  qt::UserPressAltWith(form, 'b');
  form.Folder.SetSelStart(6);
  qt::UserPressAltWith(form, 'Q');
  EXPECT_EQ(form.Folder.Text(), "C:\\Old");
  EXPECT_EQ(qt::ShownText(form.Folder), "C:\\Old");
  EXPECT_TRUE(form.clicks.empty());
}

}  // namespace
