// The input and notice pages of steps 0 to 6. They talk to the user through
// Label1 and take their input through InstallFolder, which serves as the
// destination box on the first page and as the login and password box here.
// None of them lets window events run. Each puts the keyboard focus where the
// person goes on: in the box, its text selected so that typing replaces it,
// or on Next where the page only tells something, so that Enter goes on.
#include <cstring>
#include <string>

#include "lister/SetupState.h"
#include "platform/machine/SystemInfo.h"
#include "platform/runtime/Text.h"
#include "wizard/DestinationFolder.h"
#include "wizard/frmInstaller.h"

namespace {

constexpr char CR = '\r';
constexpr char kMask = '*';

}  // namespace

bool frmInstaller::StepUserInfo1() {
  HideEm();
  Label1.SetVisible(true);
  BackBtn.SetVisible(true);
  Label1.SetCaption(std::string("Please ensure that you've installed SQL Server, and IIS ") +
                    "in accordance with the printed installation instructions." + CR + CR +
                    "Click on the" +
                    "'Next' button if this has been done, otherwise you should 'Exit' setup.");
  NextBtn.SetFocus();
  return true;
}

bool frmInstaller::StepCheckMachine() {
  char buffer[150] = {};
  DWORD size = sizeof buffer;
  // A failed call leaves the buffer empty, and so the machine name; the
  // result is not examined.
  GetComputerNameA(buffer, &size);
  SetupState.sMachineName = std::string(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

bool frmInstaller::StepInputDrive2() {
  std::string folder = platform::UCase(InstallFolder.Text());
  if (!IsInstallableFolder(folder)) {
    platform::MsgBox("The Installation Folder path is invalid - please enter a correct path.");
    // The box is on the first page alone, so the path is corrected there:
    // the page comes back holding what was typed, the cursor in the box. The
    // sequencer waits on it, and the next Next runs step 0.
    const std::string typed = InstallFolder.Text();
    ReturnToFirstPage();
    InstallFolder.SetText(typed);
    GiveFocus(InstallFolder);
    return true;
  }
  SetupState.sDestFolder = folder;
  BackBtn.SetVisible(true);
  return true;
}

bool frmInstaller::StepInputLogin1() {
  HideEm();
  Label1.SetCaption(std::string("SQL Login Name") + CR + CR +
                    "Please enter your SQL system administrator (SA) login name for machine " +
                    SetupState.sMachineName + ":");
  Label1.SetVisible(true);
  BackBtn.SetVisible(true);
  InstallFolder.SetPasswordChar('\0');
  InstallFolder.SetVisible(true);
  InstallFolder.SetText("SA");
  GiveFocus(InstallFolder);
  return true;
}

bool frmInstaller::StepInputLogin2() {
  std::string login = InstallFolder.Text();
  if (login.empty()) {
    platform::MsgBox("The login name must not be empty.");
    // The login page comes back here; the user's next Next runs step 3 again.
    iStep = static_cast<int16_t>(iStep - 1);
    StepInputLogin1();
    return true;
  }
  InstallFolder.SetVisible(false);
  SetupState.sSQLLogin = login;
  Label1.SetCaption(std::string("The login name is :") + CR + CR + login + CR + CR +
                    "  If this is not correct, please select 'Back' button.");
  BackBtn.SetVisible(true);
  NextBtn.SetFocus();
  return true;
}

bool frmInstaller::StepInputPass1() {
  InstallFolder.SetPasswordChar(kMask);
  InstallFolder.SetVisible(true);
  InstallFolder.SetText("");
  Label1.SetCaption(std::string("SQL Password") + CR + CR +
                    "Please enter your SQL system administrator (SA) password for machine " +
                    SetupState.sMachineName + ":");
  GiveFocus(InstallFolder);
  return true;
}

bool frmInstaller::StepInputPass2() {
  const std::string& password = InstallFolder.Text();
  SetupState.sSQLPassword = password;
  InstallFolder.SetVisible(false);
  if (password.empty()) {
    Label1.SetCaption(
        "The password is blank.  If this is correct, please select the 'Next' button.");
  } else {
    // The confirmation shows only the length: one mask character each.
    Label1.SetCaption(std::string("The password is :") + CR + CR +
                      std::string(password.size(), kMask) + CR + CR +
                      "  If this is not correct, please select the 'Back' button.");
  }
  NextBtn.SetFocus();
  return true;
}

bool frmInstaller::StepStopIIS() {
  InstallFolder.SetVisible(false);
  Label1.SetCaption(std::string("Stop IIS") + CR + CR +
                    "Please stop the WWW service now using the Microsoft Internet Service "
                    "Manager, if it is running." +
                    CR + CR + "Click on 'Next' once service has been stopped.");
  NextBtn.SetFocus();
  return true;
}
