/*
 * Implements the message boxes' button rules and shows boxes through the window backend. The
 * button set chosen by a style feeds both the default-button and the close-answer rules, and
 * MsgBox itself only fills in the title before handing the box to the backend.
 */
#include "platform/window/Window.h"

#include <algorithm>
#include <string>

namespace platform {

std::vector<int> MsgBoxButtons(int style) {
  switch (style & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int MsgBoxDefaultButton(int style) {
  std::vector<int> buttons = MsgBoxButtons(style);
  size_t index = 0;
  if (style & MB_DEFBUTTON3) index = 2;
  else if (style & MB_DEFBUTTON2) index = 1;
  // A default beyond the last button falls back to the first, as Windows does.
  return index < buttons.size() ? buttons[index] : buttons.front();
}

int MsgBoxCloseAnswer(int style) {
  std::vector<int> buttons = MsgBoxButtons(style);
  // Cancel is looked for before No, so a Yes, No, Cancel box closed without a button answers
  // Cancel and a Yes, No box answers No.
  for (int closes : {IDCANCEL, IDNO}) {
    if (std::find(buttons.begin(), buttons.end(), closes) != buttons.end()) return closes;
  }
  // A lone OK answers IDOK; Abort, Retry, Ignore has neither Cancel nor No and more than one
  // button, so it gets 0.
  return buttons.size() == 1 ? buttons.front() : 0;
}

int MsgBox(std::string_view prompt, int buttons, std::optional<std::string_view> title) {
  std::string shownTitle = title ? std::string(*title) : App().title;
  return Backend().MessageBox(prompt, buttons, shownTitle);
}

}  // namespace platform
