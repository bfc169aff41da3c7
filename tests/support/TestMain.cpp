// The start of every test program, as main.cpp is the program's: it chooses
// the window system (the scripted one; a test of the Qt backend starts that
// one itself) and gives the platform the program's title. No machine opens
// at first use here: a test opens a fresh one (TestMachine), never the
// user's.
#include <gtest/gtest.h>

#include "platform/window/Window.h"
#include "platform/window/scripted/ScriptedBackend.h"

int main(int argc, char** argv) {
  platform::ScriptedBackend::Install();
  platform::App().title = "VELMORA";
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
