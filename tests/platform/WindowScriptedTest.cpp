// The scripted window backend and the window system's event rules: what a
// test queues is what the program sees, in order, and ending the program or
// an unhandled failure behaves as in the real program.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"
#include "platform/window/scripted/ScriptedBackend.h"

using namespace platform;

namespace {

// A form named "frmTest" with two command buttons and a text box that most tests build on; the
// reference members are bound in declaration order, so First, Second and Box are added in that
// order.
struct TwoButtonForm : Form {
  TwoButtonForm() : Form("frmTest"), First(AddCaption("First", ControlKind::Command3D)),
                    Second(AddCaption("Second", ControlKind::Command3D)),
                    Box(Add<TextBox>("Box")) {}
  CaptionControl& First;
  CaptionControl& Second;
  TextBox& Box;
};

class ScriptedWindowTest : public ::testing::Test {
 protected:
  // The scripted backend, installed as each test's fixture is built; tests queue a person's acts
  // on it and read back from it what the program showed and how it ended.
  ScriptedBackend& ui = ScriptedBackend::Install();
  // What the handlers did, in the order they ran, compared whole by the tests.
  std::vector<std::string> events;
};

// Clicks and plain actions share one queue that Run takes first to last; Run returns false when
// the queue runs dry and the program has not ended.
TEST_F(ScriptedWindowTest, RunDeliversQueuedActionsInOrder) {
  TwoButtonForm form;
  form.First.onClick = [&] { events.push_back("first"); };
  form.Second.onClick = [&] { events.push_back("second"); };
  form.Show();
  ui.QueueClick(form.Second);
  ui.QueueClick(form.First);
  ui.QueueAction([&] { events.push_back("action"); });
  EXPECT_FALSE(ui.Run());
  EXPECT_EQ(events, (std::vector<std::string>{"second", "first", "action"}));
  EXPECT_FALSE(ui.Ended());
}

// EndProgram unwinds with something that is neither a Failure nor a std::exception, so neither
// catch stops it; Run returns true, the status is 0 and the click queued after it is never
// delivered.
TEST_F(ScriptedWindowTest, EndProgramStopsTheRunAndPassesEveryCatch) {
  TwoButtonForm form;
  form.First.onClick = [&] {
    try {
      EndProgram();
    } catch (const Failure&) {
      events.push_back("caught as a failure");
    } catch (const std::exception&) {
      events.push_back("caught as an exception");
    }
  };
  form.Second.onClick = [&] { events.push_back("after the end"); };
  form.Show();
  ui.QueueClick(form.First);
  ui.QueueClick(form.Second);
  EXPECT_TRUE(ui.Run());
  EXPECT_TRUE(ui.Ended());
  EXPECT_EQ(ui.ExitStatus(), 0);
  EXPECT_TRUE(events.empty());
}

// An unhandled Failure becomes one OK box with its description, titled with App().title; the
// program then ends with a non-zero status and the rest of the queue is dropped.
TEST_F(ScriptedWindowTest, UnhandledFailureInAHandlerShowsItsDescriptionAndEnds) {
  App().title = "VELMORA";
  TwoButtonForm form;
  form.First.onClick = [] { throw Failure(53, "VELMORA", "File not found"); };
  form.Second.onClick = [&] { events.push_back("after the end"); };
  form.Show();
  ui.QueueClick(form.First);
  ui.QueueClick(form.Second);
  EXPECT_TRUE(ui.Run());
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "File not found");
  EXPECT_EQ(ui.MessageBoxes()[0].title, "VELMORA");
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, MB_OK);
  EXPECT_NE(ui.ExitStatus(), 0);
  EXPECT_TRUE(events.empty());
}

// What the program must still tell comes after the failure's own message
// and before the end; a failure inside it ends the program without it
// running again.
TEST_F(ScriptedWindowTest, AFailureEndShowsTheNoticeOnceAfterItsMessage) {
  TwoButtonForm form;
  int notices = 0;
  SetFailureEndNotice([&] {
    ++notices;
    MsgBox("what was not written");
    throw Failure(61, "VELMORA", "Disk full");
  });
  form.First.onClick = [] { throw Failure(53, "VELMORA", "File not found"); };
  form.Show();
  ui.QueueClick(form.First);
  EXPECT_TRUE(ui.Run());
  // Cleared right after Run, since the notice is set for the whole program and its lambda refers
  // to this test's local counter.
  SetFailureEndNotice(nullptr);
  EXPECT_EQ(notices, 1);
  ASSERT_EQ(ui.MessageBoxes().size(), 2u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "File not found");
  EXPECT_EQ(ui.MessageBoxes()[1].text, "what was not written");
  // The end still has the failure status, though the notice itself failed with error 61.
  EXPECT_EQ(ui.ExitStatus(), kFailureExitStatus);
  EXPECT_NE(kFailureExitStatus, 0);
}

// Leaving is no failure: the notice is not shown.
TEST_F(ScriptedWindowTest, EndProgramShowsNoNotice) {
  TwoButtonForm form;
  SetFailureEndNotice([] { MsgBox("what was not written"); });
  form.First.onClick = [] { EndProgram(); };
  form.Show();
  ui.QueueClick(form.First);
  EXPECT_TRUE(ui.Run());
  SetFailureEndNotice(nullptr);
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.ExitStatus(), 0);
}

// A program that went on past failures leaves with the status it set, and
// leaving stays no failure: the notice is not shown.
TEST_F(ScriptedWindowTest, EndProgramEndsWithTheStatusSetAndShowsNoNotice) {
  TwoButtonForm form;
  SetFailureEndNotice([] { MsgBox("what was not written"); });
  // EndProgram ends with the status set here; it is put back to 0 right after Run so that later
  // tests end with 0 again.
  SetEndStatus(kFailureExitStatus);
  form.First.onClick = [] { EndProgram(); };
  form.Show();
  ui.QueueClick(form.First);
  const bool ended = ui.Run();
  SetEndStatus(0);
  SetFailureEndNotice(nullptr);
  EXPECT_TRUE(ended);
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_EQ(ui.ExitStatus(), kFailureExitStatus);
}

// A Failure caught inside the handler never reaches the backend: no box is shown, and Run returns
// false because the queue simply ran out.
TEST_F(ScriptedWindowTest, FailureHandledByTheHandlerDoesNotEnd) {
  TwoButtonForm form;
  form.First.onClick = [&] {
    try {
      throw Failure(76, "VELMORA", "Path not found");
    } catch (const Failure& f) {
      events.push_back(f.Description());
    }
  };
  form.Show();
  ui.QueueClick(form.First);
  EXPECT_FALSE(ui.Run());
  EXPECT_TRUE(ui.MessageBoxes().empty());
  EXPECT_EQ(events, std::vector<std::string>{"Path not found"});
}

TEST_F(ScriptedWindowTest, LoadRunsOnceAndItsFailureEndsTheProgram) {
  TwoButtonForm form;
  int loads = 0;
  form.onLoad = [&] { ++loads; };
  // onLoad runs at the first load only; the Show, Hide and Show that follow find the form loaded
  // already, so the count stays 1.
  form.LoadForm();
  form.Show();
  form.Hide();
  form.Show();
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(form.Loaded());

  TwoButtonForm broken;
  broken.onLoad = [] { throw Failure(481, "VELMORA", "Invalid picture"); };
  // Outside Run there is no loop to stop, yet the failure still gets its box and ends the program,
  // and ProgramEnd comes out of Show to the caller.
  EXPECT_THROW(broken.Show(), ProgramEnd);
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Invalid picture");
  EXPECT_TRUE(ui.Ended());
}

TEST_F(ScriptedWindowTest, SetTextRaisesChangeOnlyForADifferentText) {
  TwoButtonForm form;
  form.Box.onChange = [&] { events.push_back(form.Box.Text()); };
  // Change fires only when the text differs: "a" fires, the second "a" does not, "" fires, giving
  // {"a", ""}.
  form.Box.SetText("a");
  form.Box.SetText("a");
  form.Box.SetText("");
  EXPECT_EQ(events, (std::vector<std::string>{"a", ""}));
}

TEST_F(ScriptedWindowTest, TypingRaisesChangeForEveryKeystroke) {
  TwoButtonForm form;
  // Set before the handler is attached, so nothing is recorded; the typing below replaces this
  // text rather than adding to it, which is why the first change reads "a".
  form.Box.SetText("C:\\Old");
  form.Box.onChange = [&] { events.push_back(form.Box.Text()); };
  form.Show();
  ui.QueueType(form.Box, "abc");
  // Typing nothing still clears the box and raises one change with "".
  ui.QueueType(form.Box, "");
  ui.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"a", "ab", "abc", ""}));
}

TEST_F(ScriptedWindowTest, FailureInAChangeRaisedByTheProgramEndsTheProgram) {
  TwoButtonForm form;
  form.Box.onChange = [] { throw Failure(13, "VELMORA", "Type mismatch"); };
  form.First.onClick = [&] {
    // SetText raises onChange at once inside the click handler, so its failure ends the program
    // before "went on" is recorded.
    form.Box.SetText("x");
    events.push_back("went on");
  };
  form.Show();
  ui.QueueClick(form.First);
  EXPECT_TRUE(ui.Run());
  EXPECT_TRUE(events.empty());
  ASSERT_EQ(ui.MessageBoxes().size(), 1u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "Type mismatch");
}

// Every queued act but one meets a control a person could not reach: the form not yet shown, First
// hidden, Second disabled, inside while its panel is hidden, then typing and closing once the form
// is hidden; only the click after the panel is shown again gets through.
TEST_F(ScriptedWindowTest, ActionsAPersonCannotDoAreIgnored) {
  TwoButtonForm form;
  Panel3D& panel = form.AddCaption("Panel", ControlKind::Panel3D);
  CaptionControl& inside = form.AddCaption("Inside", ControlKind::Command3D);
  inside.SetContainer(&panel);
  form.First.onClick = [&] { events.push_back("first"); };
  form.Second.onClick = [&] { events.push_back("second"); };
  inside.onClick = [&] { events.push_back("inside"); };
  form.Box.onChange = [&] { events.push_back("typed"); };

  ui.QueueClick(form.First);  // the form is not shown yet
  ui.QueueAction([&] {
    form.Show();
    form.First.SetVisible(false);
    form.Second.SetEnabled(false);
    panel.SetVisible(false);
  });
  ui.QueueClick(form.First);
  ui.QueueClick(form.Second);
  ui.QueueClick(inside);
  ui.QueueAction([&] { panel.SetVisible(true); });
  ui.QueueClick(inside);
  ui.QueueAction([&] { form.Hide(); });
  ui.QueueType(form.Box, "x");
  ui.QueueClose(form);
  ui.Run();
  EXPECT_EQ(events, std::vector<std::string>{"inside"});
  EXPECT_FALSE(form.Visible());
}

// Without onClose the close button hides the form; with it the handler runs instead and the form
// stays shown.
TEST_F(ScriptedWindowTest, CloseButtonHidesUnlessTheFormHandlesIt) {
  TwoButtonForm plain;
  TwoButtonForm handled;
  handled.onClose = [&] { events.push_back("close"); };
  plain.Show();
  handled.Show();
  ui.QueueClose(plain);
  ui.QueueClose(handled);
  ui.Run();
  EXPECT_FALSE(plain.Visible());
  EXPECT_TRUE(handled.Visible());
  EXPECT_EQ(events, std::vector<std::string>{"close"});
}

TEST_F(ScriptedWindowTest, ModalShowWaitsForTheActionsThatHideIt) {
  TwoButtonForm main;
  TwoButtonForm dialog;
  main.First.onClick = [&] {
    dialog.Show(true);
    events.push_back("modal returned");
  };
  main.Second.onClick = [&] { events.push_back("main second"); };
  dialog.First.onClick = [&] {
    events.push_back("dialog first");
    dialog.Hide();
  };
  main.Show();
  ui.QueueClick(main.First);
  ui.QueueClick(main.Second);  // inside the modal wait: the main form takes no input
  ui.QueueClick(dialog.First);
  ui.QueueClick(main.Second);  // after the dialog closed
  ui.Run();
  EXPECT_EQ(events, (std::vector<std::string>{"dialog first", "modal returned", "main second"}));
}

// With nothing queued nothing could ever hide the dialog, so the modal Show throws
// std::logic_error instead of waiting.
TEST_F(ScriptedWindowTest, ModalShowWithNothingQueuedIsATestError) {
  TwoButtonForm dialog;
  EXPECT_THROW(dialog.Show(true), std::logic_error);
}

// The handler destroys the very form whose modal Show is waiting, and the wait still ends.
TEST_F(ScriptedWindowTest, ModalFormDestroyedByItsHandlerEndsTheWait) {
  auto dialog = std::make_unique<TwoButtonForm>();
  dialog->First.onClick = [&] { dialog.reset(); };
  ui.QueueClick(dialog->First);
  dialog->Show(true);
  EXPECT_EQ(dialog, nullptr);
}

TEST_F(ScriptedWindowTest, DuringWorkActionsArriveAtTheDoEventsTheyAskFor) {
  // The number is how many DoEvents calls pass after the previous during-work action arrived (none
  // by default): A lets 1 and 2 pass and arrives at 3, B arrives at 4, C lets 5 pass and arrives
  // at 6.
  ui.QueueDuringWork([&] { events.push_back("A at " + std::to_string(ui.DoEventsCount())); }, 2);
  ui.QueueDuringWork([&] { events.push_back("B at " + std::to_string(ui.DoEventsCount())); });
  ui.QueueDuringWork([&] { events.push_back("C at " + std::to_string(ui.DoEventsCount())); }, 1);
  for (int i = 0; i < 8; ++i) DoEvents();
  EXPECT_EQ(events, (std::vector<std::string>{"A at 3", "B at 4", "C at 6"}));
  EXPECT_EQ(ui.DoEventsCount(), 8);
}

TEST_F(ScriptedWindowTest, ExitClickedWhileAStepRunsEndsTheStep) {
  TwoButtonForm form;
  int filesDone = 0;
  form.First.onClick = [&] {
    for (int file = 0; file < 10; ++file) {
      ++filesDone;
      DoEvents();
    }
  };
  form.Second.onClick = [&] {
    if (MsgBox("Do you want to exit setup?", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
               "Exit Setup?") == IDYES) {
      EndProgram();
    }
  };
  form.Show();
  ui.QueueClick(form.First);
  // The first action arrives at DoEvents 2 and answers No, so the loop goes on; the second lets 3
  // and 4 pass and arrives at 5, where Yes ends the program from inside the loop, leaving
  // filesDone at 5.
  ui.QueueDuringWork([&] { ui.QueueAnswer(IDNO); form.Second.RaiseClick(); }, 1);
  ui.QueueDuringWork([&] { ui.QueueAnswer(IDYES); form.Second.RaiseClick(); }, 2);
  EXPECT_TRUE(ui.Run());
  EXPECT_EQ(filesDone, 5);
  ASSERT_EQ(ui.MessageBoxes().size(), 2u);
  EXPECT_EQ(ui.MessageBoxes()[0].answer, IDNO);
  EXPECT_EQ(ui.MessageBoxes()[1].answer, IDYES);
  EXPECT_EQ(ui.MessageBoxes()[1].title, "Exit Setup?");
}

TEST_F(ScriptedWindowTest, MessageBoxWithoutAnAnswerTakesItsDefaultButton) {
  // With no queued answer MsgBox returns the button that the style's default-button flag picks,
  // counted from the first; a default past the last button falls back to the first, as MB_OK with
  // MB_DEFBUTTON2 shows.
  struct Case { int style; int expected; };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, IDYES},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MsgBox("text", c.style), c.expected) << "style " << c.style;
  }
}

TEST_F(ScriptedWindowTest, MessageBoxesTakeQueuedAnswersInOrderAndAreRecorded) {
  App().title = "VELMORA";
  ui.QueueAnswer(IDNO);
  ui.QueueAnswer(IDCANCEL);
  EXPECT_EQ(MsgBox("one\rtwo", MB_YESNO | MB_ICONEXCLAMATION, "Exit Setup?"), IDNO);
  EXPECT_EQ(MsgBox("three", MB_OKCANCEL), IDCANCEL);
  // No answer is left for this box, so it takes OK; with no title given it is titled with
  // App().title.
  EXPECT_EQ(MsgBox("four"), IDOK);
  ASSERT_EQ(ui.MessageBoxes().size(), 3u);
  EXPECT_EQ(ui.MessageBoxes()[0].text, "one\rtwo");
  EXPECT_EQ(ui.MessageBoxes()[0].title, "Exit Setup?");
  EXPECT_EQ(ui.MessageBoxes()[0].buttons, MB_YESNO | MB_ICONEXCLAMATION);
  EXPECT_EQ(ui.MessageBoxes()[2].title, "VELMORA");

  ui.QueueAnswer(IDYES);
  // A queued answer the box has no button for is a test error, thrown as std::logic_error.
  EXPECT_THROW(MsgBox("only OK"), std::logic_error);
}

// Captions() records every caption and text change, repeats included, and a password box as its
// masks, one per character: "secret" gives six.
TEST_F(ScriptedWindowTest, CaptionsAndStatusAreRecordedAsShown) {
  TwoButtonForm form;
  Label& status = form.AddCaption("Label8", ControlKind::Label);
  Panel3D& percentage = form.AddCaption("Percentage", ControlKind::Panel3D);
  form.Box.SetPasswordChar('*');
  status.SetCaption("Copying a.htm");
  form.First.SetCaption("&Next");
  percentage.SetCaption("5%");
  form.Box.SetText("secret");
  status.SetCaption("Copying a.htm");
  MsgBox("Done");
  form.SetCaption("Installation");

  EXPECT_EQ(ui.CaptionsOf("Label8"), (std::vector<std::string>{"Copying a.htm", "Copying a.htm"}));
  EXPECT_EQ(ui.CaptionsOf("Box"), std::vector<std::string>{"******"});
  EXPECT_EQ(ui.CaptionsOf("frmTest"), std::vector<std::string>{"Installation"});
  // Six: two for Label8 and one each for First, Percentage, Box and frmTest; Log() below keeps
  // only the label, the panel and the message box, in order.
  EXPECT_EQ(ui.Captions().size(), 6u);
  EXPECT_EQ(ui.Log(), (std::vector<std::string>{"Label8: Copying a.htm", "Percentage: 5%",
                                                "Label8: Copying a.htm", "MsgBox: Done"}));
}

TEST_F(ScriptedWindowTest, CentreUsesHalfTheScreenMinusHalfTheForm) {
  ui.SetScreenSize(800 * kTwipsPerPixel, 600 * kTwipsPerPixel);
  TwoButtonForm form;
  // With kTwipsPerPixel at 15, as ScreenWidth shows (800 px is 12000), Left = (12000 - 6600) / 2 =
  // 2700 and Top = (9000 - 6330) / 2 = 1335.
  form.Resize(6600, 6330);
  form.Centre();
  EXPECT_EQ(form.Left(), 2700);
  EXPECT_EQ(form.Top(), 1335);
  EXPECT_EQ(ScreenWidth(), 12000);
  EXPECT_EQ(ScreenHeight(), 9000);
}

}  // namespace
