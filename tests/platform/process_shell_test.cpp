// Shell, console windows and their waits on the machine.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/Machine.h"
#include "platform/process/Process.h"
#include "platform/runtime/Failure.h"
#include "support/TestMachine.h"
#include "support/Failures.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a machine with a C:\Kit folder and a batch Run.BAT. The batch writes its own path
// and arguments, each followed by '|', to out.txt. With first argument "wait" it loops until the
// gate file exists, which keeps its console open for as long as a test needs.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(machine_.DriveC() / "Kit");
    out_ = machine_.Folder() / "out.txt";
    gate_ = machine_.Folder() / "gate";
    // Records its own path and arguments; waits for the gate when asked.
    Write("Kit/Run.BAT",
          "[ \"$1\" = wait ] && while [ ! -e '" + gate_.string() + "' ]; do sleep 0.02; done\n"
          "printf '%s|' \"$0\" \"$@\" > '" + out_.string() + "'\n");
  }

  // Creating the gate releases any batch still waiting, and the wait then lets its console close,
  // so the next test starts with none.
  void TearDown() override {
    std::ofstream(gate_) << "";
    WaitUntilNoConsole();
  }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(machine_.DriveC() / relative, std::ios::binary) << text;
  }

  // Polls for any console window until none remain or 30 seconds pass, calling
  // WaitForConsoleChange with 1000 between checks.
  static void WaitUntilNoConsole() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (FindWindowA("ConsoleWindowClass", nullptr) != nullptr &&
           std::chrono::steady_clock::now() < deadline) {
      platform::WaitForConsoleChange(1000);
    }
  }

  std::string Output() const {
    std::ifstream in(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Hides the global FailureNumber so a test passes just a command line; the lambda runs Shell and
  // returns the number of the failure it raised.
  static int FailureNumber(const std::string& commandLine) {
    return ::FailureNumber([&] { platform::Shell(commandLine); });
  }

  TestMachine machine_;
  fs::path out_;
  fs::path gate_;
};

}  // namespace

TEST_F(ShellTest, BatchRunsUnderTheInterpreterWithItsHostPathAndArguments) {
  // Case-insensitive path; blanks and quotes follow Windows' rules, never a
  // shell's; a Windows-1252 argument arrives in UTF-8.
  const double task =
      platform::Shell("c:\\kit\\run.bat \"two words\" $HOME;x `id` \"\" caf\xE9");
  // Shell returns the task as a positive number, which TaskRunning accepts later.
  EXPECT_GT(task, 0);
  WaitUntilNoConsole();

  EXPECT_FALSE(platform::TaskRunning(task));
  // The batch sees its host path in the stored case Run.BAT, although the command named run.bat.
  // The empty quoted argument shows as "||", and byte E9 arrives as the UTF-8 pair C3 A9.
  EXPECT_EQ(Output(), (machine_.DriveC() / "Kit" / "Run.BAT").string() +
                          "|two words|$HOME;x|`id`||caf\xC3\xA9|");
}

TEST_F(ShellTest, ConsoleWindowIsOpenWhileTheBatchRuns) {
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  const double task = platform::Shell("C:\\Kit\\Run.bat wait");

  EXPECT_TRUE(platform::TaskRunning(task));
  EXPECT_NE(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  // Class names match regardless of case.
  EXPECT_NE(FindWindowA("consolewindowclass", nullptr), nullptr);
  // A title filter equal to the batch path finds no console, so the console's title is not that
  // path.
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", "C:\\Kit\\Run.bat"), nullptr);
  EXPECT_EQ(FindWindowA("Notepad", nullptr), nullptr);

  std::ofstream(gate_) << "";
  WaitUntilNoConsole();
  EXPECT_FALSE(platform::TaskRunning(task));
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

TEST_F(ShellTest, ProgramThatIsNoBatchRunsWithoutAConsole) {
  Write("Kit/tool", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out_.string() + "'\n");
  fs::permissions(machine_.DriveC() / "Kit" / "tool", fs::perms::owner_all);

  const double task = platform::Shell("C:\\Kit\\tool a b");
  // A non-batch program opens no console, so the loop below waits on TaskRunning instead of on
  // console windows.
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  while (platform::TaskRunning(task)) platform::WaitForConsoleChange(1000);
  EXPECT_EQ(Output(), "a|b|");
}

TEST_F(ShellTest, FailsWhenTheProgramIsMissingOrCannotStart) {
  Write("Kit/data.txt", "not a program\n");
  fs::create_directories(machine_.DriveC() / "Kit" / "Folder.bat");

  EXPECT_EQ(FailureNumber("C:\\Kit\\missing.bat x"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("C:\\NoFolder\\Run.bat"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("Q:\\Run.bat"), platform::kFileNotFound);
  // A path without a drive letter, and a folder whose name ends in .bat, both count as not found.
  // An existing file that cannot start, and an empty command line, give invalid procedure call
  // instead.
  EXPECT_EQ(FailureNumber("Run.bat"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("C:\\Kit\\Folder.bat"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("C:\\Kit\\data.txt"), platform::kInvalidProcedureCall);
  EXPECT_EQ(FailureNumber(""), platform::kInvalidProcedureCall);
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

TEST_F(ShellTest, BatchRunsUnderTheMachinesInterpreterSetting) {
  const fs::path interpreter = machine_.Folder() / "interpreter";
  std::ofstream(interpreter) << "#!/bin/sh\nprintf '%s|' interpreter \"$@\" > '" + out_.string() +
                                    "'\n";
  fs::permissions(interpreter, fs::perms::owner_all);
  const fs::path ini = machine_.Folder() / "machine.ini";
  std::ifstream in(ini, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  const size_t at = text.find("interpreter=/bin/sh");
  ASSERT_NE(at, std::string::npos);
  // 19 is the length of "interpreter=/bin/sh", so the whole setting is replaced by the host path
  // of the recording script.
  text.replace(at, 19, "interpreter=" + interpreter.string());
  std::ofstream(ini, std::ios::binary) << text;
  // Points the machine at its folder again so the edited machine.ini is used for the following
  // Shell call.
  platform::Machine::UseFolder(machine_.Folder());

  Write("Kit/Tool.CMD", "exit 0\n");

  platform::Shell("C:\\Kit\\Tool.cmd x \"y z\"");
  WaitUntilNoConsole();

  // A .CMD file also runs under the interpreter, which receives the host batch path first and then
  // the arguments.
  EXPECT_EQ(Output(), "interpreter|" + (machine_.DriveC() / "Kit" / "Tool.CMD").string() + "|x|y z|");
}
