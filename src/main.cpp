// velmora-setup: starts the window system and loads frmInstaller, whose Load
// handling is the program's only start-up.
#include "platform/window/qt/QtBackend.h"
#include "wizard/frmInstaller.h"

int main(int argc, char** argv) {
  platform::StartQtWindowSystem(argc, argv);
  frmInstaller installer;
  installer.Show();
  return platform::RunQtEventLoop();
}
