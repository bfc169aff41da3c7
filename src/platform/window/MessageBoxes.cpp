#include "platform/window/Window.h"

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

int MsgBox(std::string_view prompt, int buttons, std::optional<std::string_view> title) {
  std::string shownTitle = title ? std::string(*title) : App().title;
  return Backend().MessageBox(prompt, buttons, shownTitle);
}

}  // namespace platform
