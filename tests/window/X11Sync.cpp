// Waits until another X client has handled every event sent to it so far,
// so that a test reads the outcome of its clicks and keys instead of pausing
// for a guess of how long they take. Each client handles its events in
// order; a question it answers, asked now, is answered after all of them.
//
//   x11-sync program WINDOW   the program of WINDOW: a _NET_WM_PING that
//                             its toolkit answers (WM_PROTOCOLS)
//   x11-sync wm               the window manager: a _NET_REQUEST_FRAME_EXTENTS
//                             for an unmapped window of this tool's own, which
//                             the window manager answers by setting its
//                             _NET_FRAME_EXTENTS
//
// Fails (status 1) when no answer comes within 30 seconds.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include "X11Atoms.h"

namespace {
// A client message about window, to the client that made destination or,
// with toRootListeners, to the window manager listening on the root window.
void sendMessage(xcb_connection_t* connection, xcb_window_t destination, xcb_window_t window, xcb_atom_t type,
                 std::uint32_t data0, std::uint32_t data1, bool toRootListeners) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  message.data.data32[0] = data0;
  message.data.data32[1] = data1;
  message.data.data32[2] = window;
  xcb_send_event(connection, 0, destination,
                 toRootListeners ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT
                                 : XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// Takes events until answered says one is the answer, for at most 30 s.
template <typename Answered>
bool awaitAnswer(xcb_connection_t* connection, Answered answered) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool done = answered(event);
      std::free(event);
      if (done) return true;
    }
    if (xcb_connection_has_error(connection)) return false;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&fd, 1, 100);
  }
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  const bool program = argc == 3 && std::strcmp(argv[1], "program") == 0;
  const bool wm = argc == 2 && std::strcmp(argv[1], "wm") == 0;
  if (!program && !wm) {
    std::fprintf(stderr, "usage: %s program WINDOW | %s wm\n", argv[0], argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "%s: no X server\n", argv[0]);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  bool answered = false;
  if (program) {
    // The toolkit sends the ping back to the root window for the window
    // manager, to the clients that listen there for its structure changes
    // or redirect those of its children: this tool takes the first.
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t protocols = atomNamed(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atomNamed(connection, "_NET_WM_PING");
    // A stamp of this run's own, so that no other ping's answer counts.
    const auto stamp = static_cast<std::uint32_t>(getpid());
    sendMessage(connection, window, window, protocols, ping, stamp, false);
    answered = awaitAnswer(connection, [&](const xcb_generic_event_t* event) {
      if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
      const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
      return m->type == protocols && m->data.data32[0] == ping && m->data.data32[1] == stamp &&
             m->data.data32[2] == window;
    });
    if (!answered) std::fprintf(stderr, "%s: the program of window 0x%x did not answer a ping\n", argv[0], window);
  } else {
    const xcb_window_t own = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, own, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t extents = atomNamed(connection, "_NET_FRAME_EXTENTS");
    sendMessage(connection, root, own, atomNamed(connection, "_NET_REQUEST_FRAME_EXTENTS"), 0, 0, true);
    answered = awaitAnswer(connection, [&](const xcb_generic_event_t* event) {
      if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
      const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      return p->window == own && p->atom == extents;
    });
    if (!answered) std::fprintf(stderr, "%s: the window manager did not answer\n", argv[0]);
  }
  xcb_disconnect(connection);
  return answered ? 0 : 1;
}
