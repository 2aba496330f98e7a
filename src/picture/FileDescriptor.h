// A file descriptor of the picture code's own, closed when it goes out of
// scope.
#pragma once

#include <unistd.h>

struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Closes now and reports whether the close succeeded.
  bool close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
};
