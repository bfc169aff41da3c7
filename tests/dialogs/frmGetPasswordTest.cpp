/*
 * Tests the modal password prompt, which is reached only through the static
 * `frmGetPassword::InputPassword`. While that call waits, queued actions run against the prompt
 * that `OpenPrompt` returns; they type an answer, click OK or close the window. The static
 * `sPassword` carries the last confirmed answer from one call to the next, so the fixture clears
 * it before each test. The checks cover exact round-tripping of answers, masking, the result of
 * closing without OK, and the window's place and look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestMachine.h"
#include "dialogs/frmGetPassword.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/ControlPlaces.h"

namespace {

class FrmGetPassword : public ::testing::Test {
 protected:
  FrmGetPassword() : ui_(platform::ScriptedBackend::Install()) {
    // The last confirmed answer is kept between calls and returned when the prompt closes without
    // OK, so it is cleared here to stop answers leaking from an earlier test.
    frmGetPassword::sPassword.clear();
  }

  // The user types `text` into the open prompt and clicks OK.
  void QueueAnswer(const std::string& text) {
    // `text` is captured by value because the action runs later, inside `InputPassword`, after
    // this function has returned.
    ui_.QueueAction([text] { frmGetPassword::OpenPrompt()->Text1.SetText(text); });
    ui_.QueueAction([] { frmGetPassword::OpenPrompt()->Command1.RaiseClick(); });
  }

  TestMachine machine_;
  platform::ScriptedBackend& ui_;
};

TEST_F(FrmGetPassword, ReturnsExactlyWhatWasTyped) {
  // The answers include an empty one, blanks at both ends, and quote and separator characters;
  // each must come back unchanged.
  const std::string answers[] = {"secret", "", "  two blanks each side  ", "p=w;\"x\""};
  for (const std::string& typed : answers) {
    SCOPED_TRACE(typed);
    QueueAnswer(typed);
    // `InputPassword` itself plays the queued actions while the prompt is open, so no `Run` call
    // is needed.
    EXPECT_EQ(frmGetPassword::InputPassword("Enter the password"), typed);
    // Once the call returns, no prompt is open.
    EXPECT_EQ(frmGetPassword::OpenPrompt(), nullptr);
  }
}

TEST_F(FrmGetPassword, EachCallStartsWithAnEmptyMaskedBox) {
  std::string boxAtStart = "unread";
  char mask = '\0';
  QueueAnswer("first");
  EXPECT_EQ(frmGetPassword::InputPassword("One"), "first");
  // This action is queued after the first call returns, so it runs at the start of the second
  // prompt, before its answer is typed.
  ui_.QueueAction([&] {
    boxAtStart = frmGetPassword::OpenPrompt()->Text1.Text();
    mask = frmGetPassword::OpenPrompt()->Text1.PasswordChar();
  });
  QueueAnswer("second");
  EXPECT_EQ(frmGetPassword::InputPassword("Two"), "second");
  // The second prompt starts empty even though "first" was confirmed just before.
  EXPECT_EQ(boxAtStart, "");
  EXPECT_EQ(mask, '*');
  // The screen never showed the answers, only one "*" per character.
  EXPECT_EQ(ui_.CaptionsOf("Text1"), (std::vector<std::string>{"*****", "******"}));
}

// Closed without OK, the prompt returns the answer of the last OK, and says
// that it was not confirmed.
TEST_F(FrmGetPassword, ClosedWithoutOkReturnsTheLastAnswer) {
  ui_.QueueAction([] { frmGetPassword::OpenPrompt()->RaiseClose(); });
  // With `sPassword` cleared by the fixture, closing before any OK returns an empty answer.
  EXPECT_EQ(frmGetPassword::InputPassword("Nothing yet"), "");
  EXPECT_FALSE(frmGetPassword::ClosedByOK());
  QueueAnswer("kept");
  EXPECT_EQ(frmGetPassword::InputPassword("Answer"), "kept");
  EXPECT_TRUE(frmGetPassword::ClosedByOK());
  ui_.QueueAction([] { frmGetPassword::OpenPrompt()->Text1.SetText("typed, not confirmed"); });
  ui_.QueueAction([] { frmGetPassword::OpenPrompt()->RaiseClose(); });
  // The unconfirmed text is dropped and the answer of the last OK is returned.
  EXPECT_EQ(frmGetPassword::InputPassword("Again"), "kept");
  EXPECT_FALSE(frmGetPassword::ClosedByOK());
}

// On an 800 x 600 pixel screen the prompt's lower-right corner stands at the
// centre: its upper-left corner is 96 pixels from the left, 179 from the top.
TEST_F(FrmGetPassword, WindowPlaceCaptionAndLook) {
  // Trace: the lower-right corner at the centre is (6000, 4500), so left = 6000 - 4560 = 1440, and
  // 1440 / 15 = 96; top = 4500 - 1815 = 2685, and 2685 / 15 = 179.
  ui_.SetScreenSize(800 * 15, 600 * 15);
  const std::string prompt =
      "Please enter the password of the system administrator login, which the "
      "setup program needs to create the devices and databases of the product.";
  int left = 0, top = 0, width = 0, height = 0;
  std::string caption, label;
  bool wraps = false, controlBox = true, minButton = true, maxButton = true;
  platform::BorderStyle border = platform::BorderStyle::Sizable;
  // The properties are read inside the queued action because the prompt closes, and `OpenPrompt`
  // returns null, once `InputPassword` returns.
  ui_.QueueAction([&] {
    frmGetPassword& p = *frmGetPassword::OpenPrompt();
    left = p.Left();
    top = p.Top();
    width = p.Width();
    height = p.Height();
    caption = p.Caption();
    label = p.Label1.Caption();
    wraps = p.Label1.WordWrap();
    border = p.GetBorderStyle();
    controlBox = p.ControlBox();
    minButton = p.MinButton();
    maxButton = p.MaxButton();
    EXPECT_TRUE(p.Visible());
  });
  QueueAnswer("x");
  // The answer itself is not checked here; only the values captured during the call are.
  frmGetPassword::InputPassword(prompt);
  EXPECT_EQ(left / 15, 96);
  EXPECT_EQ(top / 15, 179);
  EXPECT_EQ(left + width, 6000);
  EXPECT_EQ(top + height, 4500);
  EXPECT_EQ(width, 4560);
  EXPECT_EQ(height, 1815);
  EXPECT_EQ(caption, "Velmora Sorn Server Setup Program");
  EXPECT_EQ(label, prompt);
  EXPECT_TRUE(wraps);
  EXPECT_EQ(border, platform::BorderStyle::FixedDialog);
  EXPECT_FALSE(controlBox);
  EXPECT_FALSE(minButton);
  EXPECT_FALSE(maxButton);
}

TEST_F(FrmGetPassword, LayoutOfThePrompt) {
  // Built directly, without `InputPassword`, so the layout is checked without the prompt being
  // shown.
  frmGetPassword p;
  ExpectControlPlaces(p, {{"Label1", 120, 240, 4215, 735},
                          {"Text1", 120, 1200, 2535, 375},
                          {"Command1", 3240, 1200, 855, 495}});
  EXPECT_EQ(p.Command1.Caption(), "OK");
  EXPECT_EQ(p.Command1.Kind(), platform::ControlKind::CommandButton);
  EXPECT_EQ(p.Text1.Text(), "");
}

}  // namespace
