// Watches for a close request (the window manager's close button, Alt+F4)
// sent to a form's window while a message box blocks that window. Qt drops
// such a request; the backend keeps it and raises it once the box is gone,
// so that a run of boxes (one per file that fails to copy) cannot swallow
// the person's wish to leave.
#pragma once

#include <QAbstractNativeEventFilter>

namespace platform::qt {

class CloseRequestWatch : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

}  // namespace platform::qt
