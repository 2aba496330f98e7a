// Sets a property of an X11 window to a list of atoms, the way a window
// manager sets the actions it allows a window (xprop writes one atom only).
// Usage: x11-set-atoms WINDOW PROPERTY ATOM...
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "X11Atoms.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s WINDOW PROPERTY ATOM...\n", argv[0]);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "%s: no X server\n", argv[0]);
    return 1;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  std::vector<xcb_atom_t> atoms;
  for (int i = 3; i < argc; ++i) atoms.push_back(atomNamed(connection, argv[i]));
  const xcb_void_cookie_t cookie =
      xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, window, atomNamed(connection, argv[2]),
                                  XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()), atoms.data());
  xcb_generic_error_t* error = xcb_request_check(connection, cookie);
  const int status = error ? 1 : 0;
  if (error) std::fprintf(stderr, "%s: X error %d\n", argv[0], error->error_code);
  std::free(error);
  xcb_disconnect(connection);
  return status;
}
