// Message boxes, with the button sets and answers of Windows.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// Message boxes. The style is one button set, one icon and one default
// button added together, with the values of the Windows message-box call;
// the answer is the ID of the button clicked.
enum MsgBoxStyle : int {
  MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4,
  MB_RETRYCANCEL = 5,
  MB_ICONERROR = 16, MB_ICONQUESTION = 32, MB_ICONEXCLAMATION = 48, MB_ICONINFORMATION = 64,
  MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 256, MB_DEFBUTTON3 = 512,
};
enum MsgBoxResult : int {
  IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7
};

// The buttons of a message box style, left to right, and the one that the
// style makes the default.
std::vector<int> MsgBoxButtons(int style);
int MsgBoxDefaultButton(int style);
// The answer of a box closed without a button (its close button, Escape,
// Alt+F4): Cancel where it has one, its lone OK, and No where it asks Yes or
// No, since closing a question never agrees to it; 0 for a box that cannot
// be closed so (Abort, Retry, Ignore).
int MsgBoxCloseAnswer(int style);

// Shows a modal message box; a CR in the text is a line break. The title
// defaults to App().title.
int MsgBox(std::string_view prompt, int buttons = MB_OK,
           std::optional<std::string_view> title = std::nullopt);

}  // namespace platform
