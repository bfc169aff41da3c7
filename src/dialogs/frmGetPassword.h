// frmGetPassword: a small modal prompt that asks for one secret text and shows
// each typed character as "*". InputPassword creates the prompt, waits until
// it closes and returns what was typed; OK closes and destroys the window, so
// every call starts with an empty box.
#pragma once

#include <string>

#include "platform/window/Window.h"

class frmGetPassword : public platform::Form {
 public:
  frmGetPassword();
  ~frmGetPassword() override;

  platform::Label& Label1;
  platform::TextBox& Text1;
  platform::CommandButton& Command1;

  // Shows the prompt modally with `strPrompt` above the box and returns the
  // text of the box at the last OK (the empty text until the first one).
  static std::string InputPassword(const std::string& strPrompt);

  // The prompt while InputPassword waits for it, else null.
  static frmGetPassword* OpenPrompt();

  // Whether the prompt of the last InputPassword was closed by OK. Closed
  // any other way it returns the answer of an earlier OK, or the empty text,
  // which a caller must not take for a new answer.
  static bool ClosedByOK() { return closedByOK_; }

  void Command1_Click();

  // The text of the box as it was when OK was last clicked; it outlives the
  // window and keeps its value for as long as the program runs.
  static inline std::string sPassword;

 private:
  static inline bool closedByOK_ = false;
};
