/*
 * Prepares a test machine for each batch test. It installs the scripted window backend and copies
 * the test-data fixtures into C:\Dest. Through two environment variables, it points the fixture
 * batches at a log file and a gate file in the machine's folder. Batches that wait on the gate
 * stay open until OpenGate writes it; TearDown goes through LetBatchesEnd, so every console window
 * is closed before the test ends. The two free functions build the runner's expected message texts
 * from the line and the command.
 */
#include "BatchTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/process/Process.h"
#include "support/BoundedWait.h"

namespace fs = std::filesystem;

void BatchTest::SetUp() {
  backend_ = &platform::ScriptedBackend::Install();
  fs::create_directories(machine_.DriveC());
  fs::copy(VELMORA_TEST_DATA, machine_.DriveC() / "Dest", fs::copy_options::recursive);
  log_ = machine_.Folder() / "batch.log";
  gate_ = machine_.Folder() / "gate";
  ::setenv("VELMORA_BATCH_LOG", log_.c_str(), 1);
  ::setenv("VELMORA_BATCH_GATE", gate_.c_str(), 1);
}

void BatchTest::LetBatchesEnd() {
  OpenGate();
  // Checks for up to 30 seconds, waiting for a console change between checks; on timeout the
  // description names what was awaited.
  EXPECT_TRUE(WaitUntil(
      "every batch's console window to close",
      [] { return FindWindowA("ConsoleWindowClass", nullptr) == nullptr; },
      std::chrono::seconds(30), [] { platform::WaitForConsoleChange(100); }));
}

void BatchTest::WriteDescription(const std::string& bytes) {
  // Binary mode writes the line ends exactly as the test gives them.
  std::ofstream(machine_.DriveC() / "setup.cfg", std::ios::binary) << bytes;
}

void BatchTest::OpenGate() { std::ofstream(gate_) << "open\n"; }

std::vector<std::string> BatchTest::LogLines() const {
  std::vector<std::string> lines;
  std::ifstream in(log_);
  // Before any batch has written, the log does not exist, the stream fails to open and the list is
  // empty.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string LineRejected(const std::string& line) {
  return "The following line in the [Batches] section cannot be processed because it doesn't "
         "have required sections:\r\r" + line;
}

std::string NotExecuted(const std::string& batchText, const std::string& line) {
  return "The batch file " + batchText +
         " referred to in the following line was not able to be executed:\r\r" + line;
}
