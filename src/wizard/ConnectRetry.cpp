// After a failed connection the installation waits at step 8 for the user:
// Next asks for the SQL password (the same one tries again, for a server
// started meanwhile; another one mends a mistyped password), Back leads to
// the login page to mend a mistyped login, Exit leaves. The copy is not
// repeated: the confirmation of the password goes straight to step 8.
#include <string>

#include "dialogs/frmGetPassword.h"
#include "lister/SetupState.h"
#include "wizard/frmInstaller.h"

namespace {

constexpr char CR = '\r';

const std::string kConnectRetryText =
    std::string("Could not connect to SQL Server.") + CR + CR +
    "If SQL Server is stopped, start it. Then click on 'Next' to enter the SQL password and try "
    "again, on 'Back' to correct the login, or on 'Exit' to leave setup.";

}  // namespace

void frmInstaller::ShowConnectRetryPage(int16_t percentage) {
  Label1.SetCaption(kConnectRetryText);
  // Back leads to the login page, not to the stop-IIS notice and the copy.
  BackBtn.SetVisible(true);
  NextBtn.SetVisible(true);
  NextBtn.SetFocus();  // Enter asks for the password, as Next goes on from every page
  // Posted also when Back returns here from the login page, which posted
  // its own lower percentage on the way.
  UpdateStatus("SQL Server connection failed", percentage);
}

bool frmInstaller::AskPasswordForRetry() {
  // The prompt starts empty and masks what is typed: the password is never
  // shown, so the same one is typed again to keep it.
  const std::string password = frmGetPassword::InputPassword(
      "Please enter your SQL system administrator (SA) password for machine " +
      SetupState.sMachineName + ":");
  if (!frmGetPassword::ClosedByOK()) return false;
  SetupState.sSQLPassword = password;
  return true;
}
