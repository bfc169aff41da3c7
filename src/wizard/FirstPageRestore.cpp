// Bringing the first page back, its destination box filled again from the
// description file.
#include <optional>
#include <string>

#include "descfile/KeyLookup.h"
#include "wizard/Visibility.h"
#include "wizard/frmInstaller.h"

void frmInstaller::RestoreEm() {
  Label1.SetVisible(true);
  Label1.SetCaption("Setup will install Velmora Sorn in the following destination folder.");
  SetVisibility({&Label2, &Label3, &Label4, &Label5, &Label6, &Label7}, true);
  InstallFolder.SetPasswordChar('\0');
  InstallFolder.SetVisible(true);
  // The first page must come back even while the description-file box names
  // a file that cannot serve (it may just have been emptied, mistyped, or
  // refused by the first page's check), so that the user can correct it: the
  // destination box is then emptied, and the next Next reports the blank
  // folder.
  const std::string path = DescriptionFile.Text();
  const std::optional<std::string> drive = KeyIfFileServes(path, "Appearance", "DestDrive");
  const std::optional<std::string> folder = KeyIfFileServes(path, "Appearance", "DestPath");
  InstallFolder.SetText(drive && folder ? *drive + *folder : std::string());
  BrowseBtn1.SetVisible(true);
  DescriptionFile.SetVisible(true);
  BrowseBtn2.SetVisible(true);
  Shape1.SetVisible(true);
  Shape2.SetVisible(true);
  Shape3.SetVisible(false);
  // Back on the first page the person is where the page starts: in the
  // destination box, its default selected.
  GiveFocus(InstallFolder);
}
