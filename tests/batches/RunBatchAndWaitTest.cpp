// RunBatchAndWait: the two waits through the console windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "BatchTestSupport.h"
#include "batches/BatchRunner.h"
#include "lister/FailuresShown.h"
#include "platform/process/Process.h"
#include "platform/window/Window.h"

namespace {
// The box text shown when a console window is already open as the batch starts.
const std::string kOtherConsole =
    "Another console session (command prompt) is currently open.  Please close all console "
    "sessions so that setup can continue.";
}

using RunBatchAndWaitTest = BatchTest;

// A batch that may end before the wait begins still returns true, each time, and each of the ten
// runs logs one line.
TEST_F(RunBatchAndWaitTest, BatchThatEndsAtOnceDoesNotHang) {
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(RunBatchAndWait("C:\\Dest\\record.bat quick"));
  EXPECT_EQ(LogLines().size(), 10u);
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// background.bat starts gate.bat and ends. The call returns only after that job also ends, once
// the gate opens during the wait, and no console window is left.
TEST_F(RunBatchAndWaitTest, BatchIsAwaitedUntilItsBackgroundJobEnds) {
  backend_->QueueDuringWork([this] { OpenGate(); }, 5);

  EXPECT_TRUE(RunBatchAndWait("C:\\Dest\\background.bat "));

  EXPECT_EQ(LogLines(), Lines("gate.bat [background]"));
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

// A missing batch, a missing drive and an empty command each return false without showing any box.
TEST_F(RunBatchAndWaitTest, CommandThatCannotStartIsFalse) {
  EXPECT_FALSE(RunBatchAndWait("C:\\Dest\\missing.bat a"));
  EXPECT_FALSE(RunBatchAndWait("Q:\\record.bat"));
  EXPECT_FALSE(RunBatchAndWait(""));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// A console started beforehand makes the runner show kOtherConsole, with a bare OK, and wait for
// it. The gate, opened during that wait, lets both consoles end. The sort is needed because the
// two batches may log in either order.
TEST_F(RunBatchAndWaitTest, OtherConsoleIsReportedAndAwaited) {
  const double other = platform::Shell("C:\\Dest\\gate.bat other");
  ASSERT_NE(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  backend_->QueueDuringWork([this] { OpenGate(); }, 5);

  EXPECT_TRUE(RunBatchAndWait("C:\\Dest\\record.bat mine"));

  EXPECT_EQ(MessageBoxTexts(*backend_), Lines(kOtherConsole));
  EXPECT_EQ(backend_->MessageBoxes()[0].buttons, platform::MB_OK);
  EXPECT_TRUE(FailuresShown().empty());  // a request to the user, not a failure
  EXPECT_FALSE(platform::TaskRunning(other));
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  std::vector<std::string> lines = LogLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, Lines("gate.bat [other]", "record.bat [mine]"));
}

// With a grace of zero the runner does not wait for the other console: its own batch runs and logs
// while the other is still open, for TearDown to close.
TEST_F(RunBatchAndWaitTest, OtherConsoleHoldsTheWaitOnlyForItsGrace) {
  const double other = platform::Shell("C:\\Dest\\gate.bat other");

  EXPECT_TRUE(RunBatchAndWait("C:\\Dest\\record.bat mine", std::chrono::milliseconds(0)));

  EXPECT_TRUE(platform::TaskRunning(other));
  EXPECT_EQ(LogLines(), Lines("record.bat [mine]"));
}
