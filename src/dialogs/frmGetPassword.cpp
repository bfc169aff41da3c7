#include "dialogs/frmGetPassword.h"

#include <memory>

namespace {
frmGetPassword* openPrompt = nullptr;
}  // namespace

frmGetPassword::frmGetPassword()
    : platform::Form("frmGetPassword"),
      Label1(AddCaption("Label1", platform::ControlKind::Label)),
      Text1(Add<platform::TextBox>("Text1")),
      Command1(AddCaption("Command1", platform::ControlKind::CommandButton)) {
  Resize(4560, 1815);
  SetBorderStyle(platform::BorderStyle::FixedDialog);
  SetControlBox(false);
  SetMinMaxButtons(false, false);

  Label1.Move(120, 240, 4215, 735);
  Label1.SetWordWrap(true);
  Text1.Move(120, 1200, 2535, 375);
  Text1.SetPasswordChar('*');
  Command1.Move(3240, 1200, 855, 495);
  Command1.SetCaption("OK");
  Command1.SetDefault(true);

  Command1.onClick = [this] { Command1_Click(); };
}

frmGetPassword::~frmGetPassword() {
  if (openPrompt == this) openPrompt = nullptr;
}

std::string frmGetPassword::InputPassword(const std::string& strPrompt) {
  std::string result;
  closedByOK_ = false;
  // The window exists only for this call; OK hides it, which ends the modal
  // wait, and it is destroyed on the way out.
  auto prompt = std::make_unique<frmGetPassword>();
  openPrompt = prompt.get();
  prompt->Label1.SetCaption(strPrompt);
  prompt->SetCaption("Velmora Sorn Server Setup Program");
  // The whole outer size is subtracted, not half of it: the prompt's
  // lower-right corner stands at the centre of the screen.
  prompt->Move(platform::ScreenWidth() / 2 - prompt->Width(),
               platform::ScreenHeight() / 2 - prompt->Height());
  prompt->Show(true);
  result = sPassword;
  return result;
}

frmGetPassword* frmGetPassword::OpenPrompt() { return openPrompt; }

void frmGetPassword::Command1_Click() {
  sPassword = Text1.Text();
  closedByOK_ = true;
  Hide();
}
