/*
 * Opens a connection of its own to the display and sends the window a WM_PROTOCOLS client message
 * carrying WM_DELETE_WINDOW. It then completes a round trip before disconnecting.
 */
#include "support/CloseRequest.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The atom is interned with only_if_exists 0, so a missing atom is created; the allocated reply is
// freed, and XCB_ATOM_NONE is returned when no reply came.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

bool SendCloseRequest(const std::string& display, const std::string& windowId) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  // xcb_connect returns an object even on failure, and that object must still be disconnected.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  xcb_client_message_event_t request;
  std::memset(&request, 0, sizeof request);
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = static_cast<xcb_window_t>(std::strtoul(windowId.c_str(), nullptr, 10));
  request.type = Atom(connection, "WM_PROTOCOLS");
  request.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  request.data.data32[1] = XCB_CURRENT_TIME;
  // An empty event mask delivers the event to the client that created the window.
  xcb_send_event(connection, 0, request.window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&request));
  // A round trip: the request has been taken once the answer is back.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  const bool sent = !xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  return sent;
}
