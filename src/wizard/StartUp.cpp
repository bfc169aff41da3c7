// The start-up road of the main window: the Load handling, InitSetup and
// ApplyAppearance bring up the first page from the description file; the
// Change handling of DescriptionFile reads the heading and version again.
#include <string>

#include "platform/files/Paths.h"
#include "platform/runtime/Failure.h"
#include "wizard/frmInstaller.h"

void frmInstaller::Form_Load() {
  UpdateStatus("Initializing Setup Options", 1);
  BackBtn.SetVisible(false);
  Shape3.SetVisible(false);
  Centre();
  InitSetup();
}

void frmInstaller::InitSetup() {
  UpdateStatus("Initializing setup program", 0);
  iStep = 0;
  iAtStart = true;
  InitODBCArrays();
  DescriptionFile.SetText(platform::ProgramFolder() + "\\default.cfg");
  ApplyAppearance();
}

void frmInstaller::ApplyAppearance() {
  const std::string folder = platform::ProgramFolder();
  // Each read opens the file the box names at that moment, so after the
  // first one the rest come from the file that descfile points to.
  DescriptionFile.SetText(folder + "\\" + SetAppearance("appearance", "descfile"));
  LoadPictureFile(folder + "\\" + SetAppearance("appearance", "BkgroundBitMap"));
  SetupTitle.SetCaption(SetAppearance("appearance", "setuptitle"));
  VersionText.SetCaption("Version " + SetAppearance("appearance", "version"));
  std::string destination = SetAppearance("appearance", "destdrive");
  destination += SetAppearance("appearance", "destpath");
  InstallFolder.SetText(destination);
}

void frmInstaller::DescriptionFile_Change() {
  // While the box names no readable file (a path half typed, a folder, an
  // empty box) the heading and version keep what the last readable
  // description file gave, so the window does not flicker with every
  // keystroke; the next reader that needs the file meets the failure and
  // handles it in its own way. A readable file without [appearance] still
  // ends the program inside the key reader.
  std::string title;
  std::string version;
  try {
    title = SetAppearance("appearance", "setuptitle");
    version = SetAppearance("appearance", "version");
  } catch (const platform::Failure&) {
    return;
  }
  SetupTitle.SetCaption(title);
  VersionText.SetCaption(version);
}
