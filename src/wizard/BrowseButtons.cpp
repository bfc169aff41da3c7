// The first page's two browse buttons: the dialog takes the main window's
// place until its OK or Cancel brings the main window back.
#include "dialogs/frmBrowse.h"
#include "dialogs/frmBrowseFile.h"
#include "wizard/frmInstaller.h"

void frmInstaller::BrowseBtn1_Click() {
  Hide();
  Browse().Show();
}

void frmInstaller::BrowseBtn2_Click() {
  Hide();
  BrowseFile().Show();
}

frmBrowse& frmInstaller::Browse() {
  if (!browse_) browse_ = std::make_unique<frmBrowse>(*this, InstallFolder);
  return *browse_;
}

frmBrowseFile& frmInstaller::BrowseFile() {
  if (!browseFile_) browseFile_ = std::make_unique<frmBrowseFile>(*this, DescriptionFile);
  return *browseFile_;
}
