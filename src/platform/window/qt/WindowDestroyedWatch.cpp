#include "platform/window/qt/WindowDestroyedWatch.h"

#include <xcb/xcb.h>

#include <QByteArray>

#include "platform/window/qt/QtWindowBackend.h"

namespace platform::qt {

bool WindowDestroyedWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                             qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;  // other platforms: nothing to watch
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
  // Qt destroys windows of its own when it makes them anew (a change of the
  // window's kind); by then the form's window has a new id, so only the
  // window a form has now matches here.
  QtWindowBackend* backend = CurrentQtBackend();
  if (backend == nullptr) return false;
  if (backend->IsFormWindow(destroyed->window)) EndProgram();
  backend->MessageBoxWindowDestroyed(destroyed->window);
  return false;
}

}  // namespace platform::qt
