// The start-up road of the main window: the Load handling, InitSetup and
// ApplyAppearance bring up the first page from the description file; the
// Change handling of DescriptionFile reads the heading and version again.
#include <cstddef>
#include <optional>
#include <string>

#include "descfile/KeyLookup.h"
#include "platform/files/Paths.h"
#include "wizard/frmInstaller.h"

namespace {

// What the heading may come from while the user types: description files are
// a few kilobytes, with [appearance] at their top.
constexpr size_t kHeadReadWhileTyping = size_t{64} << 10;

}  // namespace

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
  // Every key is optional: with no picture named the window keeps its plain
  // background. A picture named that cannot be loaded still ends the program.
  const std::string picture = SetAppearance("appearance", "BkgroundBitMap");
  if (!picture.empty()) LoadPictureFile(folder + "\\" + picture);
  SetupTitle.SetCaption(SetAppearance("appearance", "setuptitle"));
  VersionText.SetCaption("Version " + SetAppearance("appearance", "version"));
  std::string destination = SetAppearance("appearance", "destdrive");
  destination += SetAppearance("appearance", "destpath");
  InstallFolder.SetText(destination);
}

void frmInstaller::DescriptionFile_Change() {
  // Runs at every keystroke in the box. While the box names a file that
  // cannot serve (a path half typed, a folder, a pipe, a file without
  // [appearance]) the heading and version keep what the last file that could
  // serve gave, so the window neither flickers nor ends; the first page's
  // check refuses such a file when the user goes on. Only the head of the
  // file is read, so a large file does not hold the window at each keystroke.
  const std::string path = DescriptionFile.Text();
  const std::optional<std::string> title =
      KeyIfFileServes(path, "appearance", "setuptitle", kHeadReadWhileTyping);
  if (!title) return;
  const std::optional<std::string> version =
      KeyIfFileServes(path, "appearance", "version", kHeadReadWhileTyping);
  if (!version) return;
  SetupTitle.SetCaption(*title);
  VersionText.SetCaption(*version);
}
