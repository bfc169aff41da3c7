// Watches for the display destroying one of the program's windows from
// outside (a tool that destroys X windows, as `xdotool windowclose` does,
// rather than asking the window to close). Such a window cannot come back.
// A form's window: the program ends, for a program whose window is gone must
// not run on where no one sees it. A message box's window: the box counts
// as answered by its close button, and the program goes on; the main window
// it blocked would otherwise wait for it for ever.
#pragma once

#include <QAbstractNativeEventFilter>

namespace platform::qt {

class WindowDestroyedWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

}  // namespace platform::qt
