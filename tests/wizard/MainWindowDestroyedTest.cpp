// The real program on a real X display (Xvfb): a main window destroyed from
// outside, which only a real display can do, ends the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/HostFiles.h"
#include "support/TestMachine.h"

namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(MainWindowDestroyed, FromOutsideTheProgramEnds) {
  if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool is missing";
  // The test program lies in build/tests, the program and its kit in build/.
  fs::path build = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
  fs::path setup = build / "velmora-setup";
  if (!fs::exists(setup) || !fs::exists(build / "default.cfg")) {
    GTEST_SKIP() << "velmora-setup and its demo kit are not built";
  }

  TestMachine machine;
  fs::path transcript = machine.Folder() / "destroyed.log";
  std::string command = "VELMORA_MACHINE=" + Quoted(machine.Folder().string()) +
                        " QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1024x768x24' sh " +
                        Quoted(std::string(VELMORA_TEST_DATA) + "/main_window_destroyed.sh") +
                        " " + Quoted(setup.string()) + " " + Quoted(transcript.string());
  int status = std::system(command.c_str());
  EXPECT_EQ(status, 0) << ReadHostFile(transcript);
}

}  // namespace
