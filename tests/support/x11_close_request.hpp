#pragma once
// What a window manager sends a window when its close button is pressed: the client message
// WM_PROTOCOLS carrying WM_DELETE_WINDOW.

#include <X11/Xlib.h>

namespace varnolt::testing {

inline XEvent close_request_event(Window window, Atom protocols, Atom delete_window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    return event;
}

}  // namespace varnolt::testing
