#include "platform/window/qt/CloseRequestWatch.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "platform/window/qt/QtWindowBackend.h"

namespace platform::qt {

namespace {

// The display's number for an atom's name; XCB_ATOM_NONE where there is no
// X display.
xcb_atom_t Atom(const char* name) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                 : nullptr;
  if (x11 == nullptr) return XCB_ATOM_NONE;
  xcb_connection_t* connection = x11->connection();
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

bool CloseRequestWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;  // other platforms: nothing to watch
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) return false;
  QtWindowBackend* backend = CurrentQtBackend();
  if (backend == nullptr || !backend->MessageBoxUp()) return false;
  const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
  // Asked for here, not at start: the first request comes after the display
  // is up, and a round trip now and then costs nothing a person sees.
  static const xcb_atom_t protocols = Atom("WM_PROTOCOLS");
  static const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
  if (client->format != 32 || protocols == XCB_ATOM_NONE || client->type != protocols ||
      client->data.data32[0] != deleteWindow)
    return false;
  backend->CloseRequestedBehindBox(client->window);
  return false;  // Qt drops it as before
}

}  // namespace platform::qt
