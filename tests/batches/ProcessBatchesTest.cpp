// ProcessBatches over real batch files that record what they received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BatchTestSupport.h"
#include "batches/BatchRunner.h"
#include "lister/FailuresShown.h"
#include "platform/files/FileIO.h"
#include "platform/process/Process.h"
#include "platform/runtime/Failure.h"
#include "platform/window/Window.h"

namespace {
// The buttons every box of the batch runner is expected to carry.
constexpr int kExclamation = platform::MB_OK | platform::MB_ICONEXCLAMATION;
// What the last page learns from a run of the batches that showed a message.
const std::vector<FailureShown> kBatchesFailed = {FailureShown::kBatches};
}

using ProcessBatchesTest = BatchTest;

// Traced line by line: the comment and the blank line pass silently. Flag 1 appends source,
// destination, login and password to the batch's arguments; flag 0 passes only the words after the
// second comma. A tab before ";" makes an ordinary line whose flag is not 0 or 1, so it is
// rejected. So are a line with no comma, one with three commas, and the flags "2", "01" and empty.
// Lines after the next section header never run.
TEST_F(ProcessBatchesTest, RunsEachLineInOrderAndReportsEveryBadLine) {
  WriteDescription(
      "[appearance]\r\n"
      "recursedir = Site\r\n"
      "[Batches]\r\n"
      "; a comment\r\n"
      "   \r\n"
      "record.bat , 1\r\n"
      "sub\\Nested.bat,0,x  y\r\n"
      "record.bat,0,\r\n"
      "\t;tab first, so no comment\r\n"
      "nocomma\r\n"
      "a,b,c,d\r\n"
      "record.bat,2\r\n"
      "record.bat,01\r\n"
      "record.bat,\r\n"
      "  missing.bat,1,extra  \r\n"
      "[Virtual Aliases]\r\n"
      "record.bat,0,never\r\n");

  // Returns true because the section was found, however many of its lines failed.
  EXPECT_TRUE(ProcessBatches("C:\\setup.cfg", "C:\\Program\\Site", "C:\\Dest", "sa admin",
                             "secret\"1"));

  // The quote in the password opens a group that runs to the end of the
  // command line, and so takes the blank that ends it.
  EXPECT_EQ(LogLines(),
              Lines("record.bat [C:\\Program\\Site] [C:\\Dest] [sa] [admin] [secret1 ]",
                          "Nested.bat [x] [y]", "record.bat"));
  // Each bad line gets its own box, in file order. The batch that cannot start gets a box with its
  // full command, and there the password is written as asterisks.
  EXPECT_EQ(MessageBoxTexts(*backend_),
              Lines(LineRejected("\t;tab first, so no comment"), LineRejected("nocomma"),
                          LineRejected("a,b,c,d"), LineRejected("record.bat,2"),
                          LineRejected("record.bat,01"), LineRejected("record.bat,"),
                          NotExecuted("C:\\Dest\\missing.bat C:\\Program\\Site C:\\Dest sa admin "
                                      "********",
                                      "missing.bat,1,extra")));
  // Seven boxes, yet the failure is recorded once.
  EXPECT_EQ(FailuresShown(), kBatchesFailed);
  for (const auto& box : backend_->MessageBoxes()) {
    EXPECT_EQ(box.buttons, kExclamation);
    EXPECT_EQ(box.title, "VELMORA");
    // No box shows the password as given.
    EXPECT_EQ(box.text.find("secret\"1"), std::string::npos);
  }
  // No console window is left, so the runner waited for each batch before returning.
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

// The destination carries blanks and a trailing backslash, and the password is empty.
TEST_F(ProcessBatchesTest, DestinationAsTypedAndEmptyPassword) {
  WriteDescription("[Batches]\r\nrecord.bat,1,last\r\nmissing.bat,1\r\n");

  EXPECT_TRUE(ProcessBatches("C:\\setup.cfg", "C:\\Src", " C:\\Dest\\ ", "sa", ""));

  // The batch path is trimmed; the second setup value keeps what was typed,
  // and the empty password arrives as an empty argument.
  EXPECT_EQ(LogLines(), Lines("record.bat [C:\\Src] [C:\\Dest\\] [sa] [] [last]"));
  // The batch path joins the trimmed destination, whose trailing backslash is kept, with
  // "\missing.bat", which doubles the backslash. The untrimmed destination keeps its blanks among
  // the arguments, and the empty password shows as "" rather than asterisks.
  EXPECT_EQ(MessageBoxTexts(*backend_),
              Lines(NotExecuted("C:\\Dest\\\\missing.bat C:\\Src  C:\\Dest\\  sa \"\"",
                                      "missing.bat,1")));
}

TEST_F(ProcessBatchesTest, DestinationWithABlankRunsItsBatches) {
  // The fixtures are copied under a folder name with a blank, so that the batches exist at that
  // destination; record.bat running there shows that the batch path is found whole.
  std::filesystem::copy(machine_.DriveC() / "Dest", machine_.DriveC() / "Velmora Sorn",
                        std::filesystem::copy_options::recursive);
  WriteDescription("[Batches]\r\nrecord.bat,1,last\r\nsub\\Nested.bat,0\r\n");

  EXPECT_TRUE(ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Velmora Sorn", "sa", "pw"));

  // The setup values still split at their blanks, as every argument does.
  EXPECT_EQ(LogLines(),
            Lines("record.bat [C:\\Src] [C:\\Velmora] [Sorn] [sa] [pw] [last]", "Nested.bat"));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// Only a line that begins with "[" ends the section: a "[" further on is
// part of an ordinary line, whose batch runs.
TEST_F(ProcessBatchesTest, ABracketAfterTheFirstCharacterIsPartOfABatchLine) {
  // The leading blanks and the blanks around the commas are trimmed away, "[Batches]" later in a
  // line is one more argument, and "[Other]" ends the section before its line runs.
  WriteDescription("[Batches]\r\nrecord.bat,0,[first]\r\nrecord.bat,0,a[b\r\n"
                   "  record.bat , 0 , x [Batches]\r\n[Other]\r\nrecord.bat,0,never\r\n");

  EXPECT_TRUE(ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"));

  EXPECT_EQ(LogLines(),
            Lines("record.bat [[first]]", "record.bat [a[b]", "record.bat [x] [[Batches]]"));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
}

// One header case: its test name, the description file's bytes, whether ProcessBatches finds the
// section (its result), and the log lines expected.
struct HeaderCase {
  const char* name;
  const char* description;
  bool found;
  std::vector<std::string> log;
};

class BatchesHeaderTest : public BatchTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(BatchesHeaderTest, OnlyTheWholeTrimmedLineIsTheHeader) {
  WriteDescription(GetParam().description);

  EXPECT_EQ(ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"), GetParam().found);

  EXPECT_EQ(LogLines(), GetParam().log);
  // A missing section is itself a failure shown, so the list is empty exactly when the section was
  // found.
  EXPECT_EQ(FailuresShown().empty(), GetParam().found);
  if (GetParam().found) {
    EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
  } else {
    EXPECT_EQ(MessageBoxTexts(*backend_),
                Lines("[Batches] Section not found in configuration file C:\\setup.cfg."));
    EXPECT_EQ(backend_->MessageBoxes()[0].buttons, kExclamation);
  }
}

// The header is found only as the whole line, without regard to letter case or to blanks around
// it. A comment after it or blanks inside the brackets hide it. Line feeds alone end lines too. A
// header on the last line with no line end still counts, and an empty section returns true with
// nothing run.
INSTANTIATE_TEST_SUITE_P(
    Headers, BatchesHeaderTest,
    ::testing::Values(
        HeaderCase{"NoSection", "[appearance]\r\nrecursedir = Site\r\n", false, {}},
        HeaderCase{"CommentAfter", "[Batches] ; batch files\r\nrecord.bat,0,a\r\n", false, {}},
        HeaderCase{"BlanksInside", "[ Batches ]\r\nrecord.bat,0,a\r\n", false, {}},
        // A description file written on Linux.
        HeaderCase{"LineFeedsOnly",
                   "[appearance]\n[Batches]\nrecord.bat,0,a\n[x]\nrecord.bat,0,b\n", true,
                   {"record.bat [a]"}},
        HeaderCase{"CapitalsAndBlanksAround", "  [BATCHES]  \r\nrecord.bat,0,a\r\n", true,
                   {"record.bat [a]"}},
        HeaderCase{"OnTheLastLine", "[appearance]\r\n[batches]", true, {}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

// The first two calls show that a missing file and a missing folder give the same "not found"
// text.
TEST_F(ProcessBatchesTest, DescriptionFileThatCannotBeOpened) {
  const std::string notFound = "[Batches] Section not processed!\r\rConfiguration file ";
  EXPECT_FALSE(ProcessBatches("C:\\none.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"));
  EXPECT_FALSE(ProcessBatches("C:\\NoFolder\\none.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"));

  // A folder is there but cannot be read as a file: the machine's own words.
  std::string description;
  // Opening a folder as a file throws here too, and its description is the text the runner must
  // quote, taken from the machine rather than fixed.
  try {
    platform::LineReader reader("C:\\Dest");
  } catch (const platform::Failure& failure) {
    description = failure.Description();
  }
  // Guards against a reader that did not throw, which would leave the expected text incomplete.
  ASSERT_FALSE(description.empty());
  EXPECT_FALSE(ProcessBatches("C:\\Dest", "C:\\Src", "C:\\Dest", "sa", "pw"));

  EXPECT_EQ(MessageBoxTexts(*backend_),
              Lines(notFound + "C:\\none.cfg not found.",
                          notFound + "C:\\NoFolder\\none.cfg not found.",
                          "[Batches] Section not processed!\r\rA \"" + description +
                              "\" error occured while opening C:\\Dest."));
  EXPECT_EQ(FailuresShown(), kBatchesFailed);
  EXPECT_TRUE(LogLines().empty());
}

// gate.bat stays open until the gate file exists, and record.bat's line can follow only once the
// runner has waited it out; the log's order proves this.
TEST_F(ProcessBatchesTest, WaitsForEachBatchBeforeTheNextLine) {
  WriteDescription("[Batches]\r\ngate.bat,0,first\r\nrecord.bat,0,second\r\n");
  // The gate opens only while the runner waits and lets events run.
  backend_->QueueDuringWork([this] { OpenGate(); }, 3);

  EXPECT_TRUE(ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"));

  EXPECT_EQ(LogLines(), Lines("gate.bat [first]", "record.bat [second]"));
  EXPECT_TRUE(MessageBoxTexts(*backend_).empty());
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

TEST_F(ProcessBatchesTest, ExitWhileWaitingEndsTheProgram) {
  WriteDescription("[Batches]\r\ngate.bat,0\r\nrecord.bat,0\r\n");
  // The queued end of the program arrives while the runner waits on gate.bat, so ProcessBatches
  // throws ProgramEnd and the second line never runs.
  backend_->QueueDuringWork([] { platform::EndProgram(); });

  EXPECT_THROW(ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Dest", "sa", "pw"),
               platform::ProgramEnd);

  // gate.bat is still waiting; opening the gate and waiting here lets it write its line before the
  // log is read.
  LetBatchesEnd();
  EXPECT_EQ(LogLines(), Lines("gate.bat"));
}

TEST_F(ProcessBatchesTest, TooLongLineFailsWithOverflow) {
  // The line is 13 characters plus 32767 x's, more than the largest int16_t; the run must throw a
  // Failure numbered kOverflow, and no batch runs.
  WriteDescription("[Batches]\r\nrecord.bat,0," + std::string(32767, 'x') + "\r\n");
  try {
    ProcessBatches("C:\\setup.cfg", "C:\\Src", "C:\\Dest", "sa", "pw");
    // Reached only when ProcessBatches returned instead of throwing.
    ADD_FAILURE() << "no failure";
  } catch (const platform::Failure& failure) {
    EXPECT_EQ(failure.Number(), platform::kOverflow);
  }
  EXPECT_TRUE(LogLines().empty());
}
