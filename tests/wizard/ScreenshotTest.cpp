// The main window drawn by the Qt backend (offscreen platform) on the demo
// kit, saved as a picture to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/Paths.h"
#include "platform/window/qt/QtBackend.h"
#include "support/TestMachine.h"
#include "wizard/frmInstaller.h"

namespace {

namespace fs = std::filesystem;

TEST(MainWindowPicture, ShowsTheFirstPageOfTheDemoKit) {
  TestMachine machine;
  int argc = 1;
  char name[] = "test_wizard";
  char* argv[] = {name, nullptr};
  platform::StartQtWindowSystem(argc, argv);
  fs::path kit = fs::path(VELMORA_TEST_DATA) / "../../../examples/demo-kit";
  platform::SetProgramFolder(platform::WindowsPath(fs::canonical(kit)));

  frmInstaller form;
  form.Show();
  platform::DoEvents();
  EXPECT_EQ(form.SetupTitle.Caption(), "Velmora Sorn Setup");
  EXPECT_EQ(form.PictureWidth(), 440);

  fs::path picture = fs::current_path() / "main-window.png";
  fs::remove(picture);
  ASSERT_TRUE(platform::SaveScreenshot(form, picture.string()));
  EXPECT_GT(fs::file_size(picture), 10000u) << picture;
}

}  // namespace
