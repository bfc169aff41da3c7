// Exit and Help: live on every page, also while a step runs (they are
// reached through the status line's event pump).
#include <string>

#include "wizard/frmInstaller.h"

namespace {

constexpr char CR = '\r';

const std::string kInstructions =
    std::string("This setup program will install Velmora Sorn on your server using the drive, ") +
    "path, and desription file you choose." + CR + CR + "INSTRUCTIONS:" + CR + CR +
    "1:   Select a Description File (.cfg) to use for this installation or use the default shown." +
    CR + CR + "2:   Select a Destination Drive and Folder to install this application in." + CR +
    CR + "Click on the 'Next' button to contiune with setup when ready.";

const std::string kButtonsNote =
    std::string(
        "Setup is gathering information and performing setup operations. You may use the 'Back' "
        "Button, 'Exit' Button, ") +
    CR + "'Next' button, or let the installation continue.";

}  // namespace

void frmInstaller::ExitBtn_Click() {
  if (ExitBtn.Caption() == "&Finish") {
    platform::EndProgram();
  }
  int answer = platform::MsgBox(
      "Do you want to exit setup?",
      platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2, "Exit Setup?");
  if (answer != platform::IDYES) {
    return;  // the interrupted work, if any, goes on
  }
  // Releasing the connection cannot fail here: the server object's own
  // destructor never throws, so resetting is all that is needed.
  oSQLServer.reset();
  platform::EndProgram();
}

void frmInstaller::HelpBtn_Click() {
  platform::MsgBox(iAtStart ? kInstructions : kButtonsNote,
                   platform::MB_OK | platform::MB_ICONINFORMATION, "Setup Help");
}
