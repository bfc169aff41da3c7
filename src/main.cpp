// velmora-setup: chooses the machine and the window system, then loads
// frmInstaller, whose Load handling is the program's only start-up.
#include "platform/machine/Machine.h"
#include "platform/window/qt/QtBackend.h"
#include "wizard/frmInstaller.h"

int main(int argc, char** argv) {
  // Opened when first needed, so that a machine.ini at fault is told in a
  // message box, as every failure is.
  platform::Machine::OpenOnFirstUse();
  platform::StartQtWindowSystem(argc, argv);
  frmInstaller installer;
  installer.Show();
  return platform::RunQtEventLoop();
}
