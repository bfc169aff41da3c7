// Ends the program when the display destroys one of its forms' windows from
// outside (a tool that destroys X windows, as `xdotool windowclose` does,
// rather than asking the window to close). The window cannot come back, and
// a program whose window is gone must not run on where no one sees it.
#pragma once

#include <QAbstractNativeEventFilter>

namespace platform::qt {

class WindowDestroyedWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

}  // namespace platform::qt
