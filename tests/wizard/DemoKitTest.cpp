// The demo kit as the program's users get it: a whole installation through
// the wizard on the scripted window system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/Paths.h"
#include "platform/machine/SystemInfo.h"
#include "platform/window/scripted/ScriptedBackend.h"
#include "support/HostFiles.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"

namespace {

namespace fs = std::filesystem;

// A new machine's sa has the empty password unless this is set.
struct NoSaPassword {
  NoSaPassword() { ::unsetenv("VELMORA_SA_PASSWORD"); }
};

struct DemoKit : NoSaPassword, ::testing::Test {
  TestMachine machine;
};

TEST_F(DemoKit, InstallsWithTheDefaultsAndAnEmptyPassword) {
  auto& ui = platform::ScriptedBackend::Install();
  fs::path kit = fs::canonical(fs::path(VELMORA_TEST_DATA) / "../../../examples/demo-kit");
  platform::SetProgramFolder(platform::WindowsPath(kit));
  frmInstaller form;
  ui.QueueAction([&] { form.Show(); });
  for (int page = 0; page < 4; ++page) ui.QueueClick(form.NextBtn);  // to the password page
  ui.QueueType(form.InstallFolder, "");
  for (int page = 0; page < 3; ++page) ui.QueueClick(form.NextBtn);  // through the actions
  ASSERT_FALSE(ui.Run());

  EXPECT_TRUE(ui.MessageBoxes().empty()) << ui.MessageBoxes().front().text;
  EXPECT_EQ(form.ExitBtn.Caption(), "&Finish");
  EXPECT_EQ(form.SetupTitle.Caption(), "Velmora Sorn Setup");

  const std::string machineName = [] {
    char name[64] = {};
    DWORD size = sizeof name;
    GetComputerNameA(name, &size);
    return std::string(name);
  }();
  fs::path site = platform::HostPath("C:\\VelmoraSorn");
  std::string page = ReadHostFile(site / "default.htm");
  EXPECT_NE(page.find("served by <b>" + machineName + "</b>"), std::string::npos) << page;
  EXPECT_EQ(page.find("SORNSERVER"), std::string::npos);
  EXPECT_FALSE(fs::exists(site / ".svn"));
  EXPECT_TRUE(fs::exists(platform::HostPath("C:\\MSSQL\\DATA\\SornData.Dat")));
  // Both batch files ran, in order; the empty password reached the first
  // as an empty argument.
  EXPECT_EQ(ReadHostFile(site / "Scripts" / "batches.log"),
            "setupdb.bat on " + machineName + "\n  source folder: " + platform::WindowsPath(kit) +
                "\\Site\n  destination:   C:\\VelmoraSorn\n"
                "  login:         SA\n  password:      0 characters\n  mode:          full\n"
                "cleanup.bat on " +
                machineName + " with 0 arguments\n");
}

}  // namespace
