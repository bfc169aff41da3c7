// Shell, console windows and their waits on the machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/machine/Machine.h"
#include "platform/process/Process.h"
#include "platform/runtime/Failure.h"
#include "support/BoundedWait.h"
#include "support/TestMachine.h"
#include "support/Failures.h"

namespace fs = std::filesystem;

namespace {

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

  void TearDown() override {
    std::ofstream(gate_) << "";
    WaitUntilNoConsole();
  }

  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(machine_.DriveC() / relative, std::ios::binary) << text;
  }

  static void WaitUntilNoConsole() {
    EXPECT_TRUE(WaitUntil(
        "every console window to close",
        [] { return FindWindowA("ConsoleWindowClass", nullptr) == nullptr; },
        std::chrono::seconds(30), [] { platform::WaitForConsoleChange(1000); }));
  }

  // Until the program started as `task` has ended.
  static ::testing::AssertionResult WaitUntilEnded(double task) {
    return WaitUntil(
        "the program to end", [task] { return !platform::TaskRunning(task); },
        std::chrono::seconds(20), [] { platform::WaitForConsoleChange(1000); });
  }

  std::string Output() const {
    std::ifstream in(out_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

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
  EXPECT_GT(task, 0);
  WaitUntilNoConsole();

  EXPECT_FALSE(platform::TaskRunning(task));
  EXPECT_EQ(Output(), (machine_.DriveC() / "Kit" / "Run.BAT").string() +
                          "|two words|$HOME;x|`id`||caf\xC3\xA9|");
}

TEST_F(ShellTest, ConsoleWindowIsOpenWhileTheBatchRuns) {
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  const double task = platform::Shell("C:\\Kit\\Run.bat wait");

  EXPECT_TRUE(platform::TaskRunning(task));
  EXPECT_NE(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  EXPECT_NE(FindWindowA("consolewindowclass", nullptr), nullptr);
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", "C:\\Kit\\Run.bat"), nullptr);
  EXPECT_EQ(FindWindowA("Notepad", nullptr), nullptr);

  std::ofstream(gate_) << "";
  WaitUntilNoConsole();
  EXPECT_FALSE(platform::TaskRunning(task));
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
}

TEST_F(ShellTest, ConsoleStaysWhileAJobTheBatchStartedRuns) {
  // The job lets go of every descriptor and is handed on when the batch ends;
  // it is still the batch's. It waits for the gate while this test process
  // lives, so that a test that fails, however slow the machine, leaves
  // nothing behind, and a job that has not seen the gate has not ended.
  const fs::path pidFile = machine_.Folder() / "batch.pid";
  Write("Kit/Job.bat",
        "( while [ ! -e '" + gate_.string() + "' ] && kill -0 " + std::to_string(::getpid()) +
            " 2>/dev/null; do sleep 0.02; done; printf job > '" + out_.string() +
            "' ) </dev/null >/dev/null 2>&1 &\n"
            "echo $$ > '" + pidFile.string() + ".new' && mv '" + pidFile.string() + ".new' '" +
            pidFile.string() + "'\n");
  const double task = platform::Shell("C:\\Kit\\Job.bat");

  // Until the batch's own process has written its number and ended.
  pid_t batch = 0;
  ASSERT_TRUE(WaitUntil("the batch to write its number and end", [&] {
    std::ifstream(pidFile) >> batch;
    return batch != 0 && ::kill(batch, 0) != 0;
  }, std::chrono::seconds(60)));

  EXPECT_NE(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  EXPECT_TRUE(platform::TaskRunning(task));
  EXPECT_EQ(Output(), "");

  std::ofstream(gate_) << "";
  WaitUntilNoConsole();
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  EXPECT_FALSE(platform::TaskRunning(task));
  EXPECT_EQ(Output(), "job");
}

// A process of the batch that has ended but is not reaped yet (a zombie)
// runs nothing and does not hold the console. Here the batch leaves one
// behind and goes on outside its session as a program that never reaps it.
TEST_F(ShellTest, AZombieOfTheBatchDoesNotHoldItsConsole) {
  const fs::path zombieFile = machine_.Folder() / "zombie.pid";
  const fs::path keeperFile = machine_.Folder() / "keeper.pid";
  Write("Kit/Zombie.bat",
        "echo $$ > '" + keeperFile.string() + ".new' && mv '" + keeperFile.string() + ".new' '" +
            keeperFile.string() + "'\n"
        // The job ends once the batch has become the program that never
        // reaps it; the batch itself never waits for it, which would reap it.
        "( while read n < /proc/$$/comm && [ \"$n\" != sleep ]; do sleep 0.01; done ) &\n"
        "echo $! > '" + zombieFile.string() + "'\n"
        "exec setsid sleep 60\n");
  const double task = platform::Shell("C:\\Kit\\Zombie.bat");
  pid_t keeper = 0;
  EXPECT_TRUE(WaitUntil("the batch to write its number", [&] {
    std::ifstream(keeperFile) >> keeper;
    return keeper != 0;
  }, std::chrono::seconds(60)));

  WaitUntilNoConsole();
  EXPECT_FALSE(platform::TaskRunning(task));
  // The zombie was there all along: its parent, which never reaps it, runs.
  pid_t zombie = 0;
  std::ifstream(zombieFile) >> zombie;
  std::ifstream state("/proc/" + std::to_string(zombie) + "/stat");
  const std::string fields(std::istreambuf_iterator<char>(state), {});
  EXPECT_NE(fields.find(") Z "), std::string::npos) << "not a zombie: " << fields;
  if (keeper > 0) ::kill(keeper, SIGKILL);
}

// A job that leaves the batch's session, as a daemon does, is no longer the
// batch's: the console closes when the batch ends, while the job runs on.
TEST_F(ShellTest, AJobThatLeavesTheBatchsSessionDoesNotHoldItsConsole) {
  Write("Kit/Daemon.bat",
        "setsid sh -c 'n=0; while [ ! -e \"" + gate_.string() + "\" ] && [ $n -lt 1000 ]; do "
            "sleep 0.02; n=$((n + 1)); done; printf job > \"" + out_.string() +
            "\"' </dev/null >/dev/null 2>&1 &\n");
  const double task = platform::Shell("C:\\Kit\\Daemon.bat");

  WaitUntilNoConsole();
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  EXPECT_FALSE(platform::TaskRunning(task));
  EXPECT_EQ(Output(), "");  // the job still waits at its gate

  std::ofstream(gate_) << "";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (Output().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Output(), "job");
}

// The console host runs none of the program and does not pass for it in the
// process list, also when it outlives the program.
TEST_F(ShellTest, TheConsoleHostNamesItselfInTheProcessList) {
  const double task = platform::Shell("C:\\Kit\\Run.bat wait");
  ASSERT_TRUE(platform::TaskRunning(task));
  const fs::path process = fs::path("/proc") / std::to_string(static_cast<pid_t>(task));

  std::ifstream comm(process / "comm");
  std::string name;
  std::getline(comm, name);
  EXPECT_EQ(name, "velmora-conhost");
  std::ifstream cmdline(process / "cmdline", std::ios::binary);
  std::string arguments(std::istreambuf_iterator<char>(cmdline), {});
  EXPECT_EQ(arguments.substr(0, arguments.find('\0')), "velmora-conhost");
}

TEST_F(ShellTest, ProgramThatIsNoBatchRunsWithoutAConsole) {
  Write("Kit/tool", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + out_.string() + "'\n");
  fs::permissions(machine_.DriveC() / "Kit" / "tool", fs::perms::owner_all);

  const double task = platform::Shell("C:\\Kit\\tool a b");
  EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
  ASSERT_TRUE(WaitUntilEnded(task));
  EXPECT_EQ(Output(), "a|b|");
}

// The machine's own writes fail at the file-size limit instead of ending it;
// a batch or program it starts gets the usual end there, as from a shell.
TEST_F(ShellTest, WhatTheMachineStartsIsEndedAtTheFileSizeLimitAsUsual) {
  const std::string script = "(ulimit -f 1; head -c 8192 /dev/zero > '" +
                             (machine_.Folder() / "big").string() + "'); echo $? > '" +
                             out_.string() + "'\n";
  Write("Kit/Limit.bat", script);
  Write("Kit/limit", "#!/bin/sh\n" + script);
  fs::permissions(machine_.DriveC() / "Kit" / "limit", fs::perms::owner_all);
  for (const char* commandLine : {"C:\\Kit\\Limit.bat", "C:\\Kit\\limit"}) {
    fs::remove(out_);
    const double task = platform::Shell(commandLine);
    ASSERT_TRUE(WaitUntilEnded(task)) << commandLine;
    WaitUntilNoConsole();
    EXPECT_EQ(Output(), "153\n") << commandLine;  // 128 + SIGXFSZ
  }
}

TEST_F(ShellTest, FailsWhenTheProgramIsMissingOrCannotStart) {
  Write("Kit/data.txt", "not a program\n");
  fs::create_directories(machine_.DriveC() / "Kit" / "Folder.bat");

  EXPECT_EQ(FailureNumber("C:\\Kit\\missing.bat x"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("C:\\NoFolder\\Run.bat"), platform::kFileNotFound);
  EXPECT_EQ(FailureNumber("Q:\\Run.bat"), platform::kFileNotFound);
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
  text.replace(at, 19, "interpreter=" + interpreter.string());
  std::ofstream(ini, std::ios::binary) << text;
  platform::Machine::UseFolder(machine_.Folder());

  Write("Kit/Tool.CMD", "exit 0\n");

  platform::Shell("C:\\Kit\\Tool.cmd x \"y z\"");
  WaitUntilNoConsole();

  EXPECT_EQ(Output(), "interpreter|" + (machine_.DriveC() / "Kit" / "Tool.CMD").string() + "|x|y z|");
}

// An unquoted program path with blanks: the shortest blank-separated prefix
// of the line that names a file is the program; the rest are its arguments,
// by the usual rules. `failure` 0: the program runs and records `recorded`
// (its path below drive C: and its arguments).
struct UnquotedPathCase {
  const char* name;
  const char* line;
  int failure;
  const char* recorded;
};

void PrintTo(const UnquotedPathCase& c, std::ostream* os) { *os << c.name; }

class ShellUnquotedPathTest : public ShellTest,
                              public ::testing::WithParamInterface<UnquotedPathCase> {};

TEST_P(ShellUnquotedPathTest, ShortestPrefixThatNamesAFileRuns) {
  const UnquotedPathCase& c = GetParam();
  fs::create_directories(machine_.DriveC() / "Velmora Sorn" / "Scripts");
  fs::create_directories(machine_.DriveC() / "Velmora");  // a folder names no program
  const std::string record = "printf '%s|' \"${0#" + machine_.DriveC().string() +
                             "/}\" \"$@\" > '" + out_.string() + "'\n";
  Write("Velmora Sorn/Scripts/Run.bat", record);
  Write("Velmora Sorn/Scripts/Run.bat x.bat", record);

  if (c.failure != 0) {
    EXPECT_EQ(FailureNumber(c.line), c.failure);
    EXPECT_EQ(FindWindowA("ConsoleWindowClass", nullptr), nullptr);
    return;
  }
  platform::Shell(c.line);
  WaitUntilNoConsole();
  EXPECT_EQ(Output(), c.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellUnquotedPathTest,
    ::testing::Values(
        UnquotedPathCase{"BlankInAFolder", "C:\\Velmora Sorn\\Scripts\\Run.bat a \"b c\"", 0,
                         "Velmora Sorn/Scripts/Run.bat|a|b c|"},
        UnquotedPathCase{"TrailingBlank", "C:\\Velmora Sorn\\Scripts\\Run.bat ", 0,
                         "Velmora Sorn/Scripts/Run.bat|"},
        UnquotedPathCase{"CaseAndArgumentRules",
                         "c:\\velmora sorn\\scripts\\run.bat  x\t\"y  z\" \"\" a\\\"b", 0,
                         "Velmora Sorn/Scripts/Run.bat|x|y  z||a\"b|"},
        UnquotedPathCase{"ShortestFileFirst", "C:\\Velmora Sorn\\Scripts\\Run.bat x.bat y", 0,
                         "Velmora Sorn/Scripts/Run.bat|x.bat|y|"},
        UnquotedPathCase{"NoPrefixNamesAFile", "C:\\Velmora Sorn\\Scripts\\Missing.bat x", 53,
                         nullptr},
        UnquotedPathCase{"QuotedPathAsItStands", "\"C:\\Velmora Sorn\\Scripts\\Run.bat x\" y",
                         53, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });
