// A person's answer to the password prompt, queued before the prompt opens:
// the prompt's modal wait delivers it.
#pragma once

#include <string>

#include "dialogs/frmGetPassword.h"
#include "platform/window/scripted/ScriptedBackend.h"

// Types `text` into the prompt and clicks OK.
inline void QueuePasswordTyped(platform::ScriptedBackend& ui, const std::string& text) {
  ui.QueueAction([text] { frmGetPassword::OpenPrompt()->Text1.SetText(text); });
  ui.QueueAction([] { frmGetPassword::OpenPrompt()->Command1.RaiseClick(); });
}

// Closes the prompt without OK.
inline void QueuePasswordDismissed(platform::ScriptedBackend& ui) {
  ui.QueueAction([] { frmGetPassword::OpenPrompt()->RaiseClose(); });
}
