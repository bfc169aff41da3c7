// The real program on a real X display: velmora-setup under Xvfb, clicked
// through from the first page to Finish by a script that acts as a person
// would (xdotool), on the demo kit placed beside the program by the build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/HostFiles.h"

namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// A machine folder of the program's own, made by the program at its start
// (with the sa password it is given), removed when the test ends.
struct ProgramMachine {
  ProgramMachine()
      : folder(fs::temp_directory_path() / ("velmora-xvfb-" + std::to_string(::getpid()))) {
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  ~ProgramMachine() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path DriveC() const { return folder / "drive_c"; }
  fs::path folder;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// A folder's entry whatever the case of its name, as the machine resolves it.
fs::path EntryWithoutCase(const fs::path& folder, const std::string& lowerName) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == lowerName) return entry.path();
  }
  return folder / lowerName;
}

TEST(RealProgramUnderXvfb, ClickedThroughFromTheFirstPageToFinish) {
  if (!OnPath("xvfb-run") || !OnPath("xdotool") || !OnPath("xwd")) {
    GTEST_SKIP() << "xvfb-run, xdotool or xwd is missing";
  }
  // The test program lies in build/tests, the program and its kit in build/.
  fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  fs::path setup = build / "velmora-setup";
  if (!fs::exists(setup) || !fs::exists(build / "default.cfg")) {
    GTEST_SKIP() << "velmora-setup and its demo kit are not built";
  }

  ProgramMachine machine;
  const std::string password = "Secret42";
  fs::path transcript = machine.folder / "clickthrough.log";
  std::string command =
      "VELMORA_MACHINE=" + Quoted(machine.folder.string()) +
      " VELMORA_SA_PASSWORD=" + Quoted(password) +
      " QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1024x768x24' sh " +
      Quoted(std::string(VELMORA_TEST_DATA) + "/window_clickthrough.sh") + " " +
      Quoted(setup.string()) + " " + Quoted(password) + " " + Quoted(machine.DriveC().string()) + " " +
      Quoted(transcript.string());
  int status = std::system(command.c_str());
  std::string log = ReadHostFile(transcript);
  ASSERT_EQ(status, 0) << log;

  // What the installation leaves on the machine, as a person would look.
  fs::path destination = EntryWithoutCase(machine.DriveC(), "velmorasorn");
  std::string page = ReadHostFile(destination / "default.htm");
  EXPECT_FALSE(page.empty()) << log;
  EXPECT_EQ(page.find("SORNSERVER"), std::string::npos) << "the placeholder is still there";
  std::string batches = ReadHostFile(destination / "Scripts" / "batches.log");
  EXPECT_NE(batches.find("login:         SA"), std::string::npos) << batches;
  EXPECT_NE(batches.find("password:      8 characters"), std::string::npos) << batches;
  EXPECT_NE(batches.find("cleanup.bat"), std::string::npos) << batches;
  EXPECT_EQ(log.find(password), std::string::npos) << "the password was shown in the program's output";
}

}  // namespace
