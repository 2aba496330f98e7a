#include "picture/FileSave.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "graphics/Errors.h"
#include "graphics/Types.h"
#include "picture/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

EGraphicsError writeError() { return EGraphicsError(kStreamWriteError); }

// Writes all of it at the descriptor's position, or at `at` when given.
void writeAll(int fd, const std::uint8_t* d, std::size_t n, off_t at = -1) {
  while (n > 0) {
    const ssize_t w = at < 0 ? ::write(fd, d, n) : ::pwrite(fd, d, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw writeError();
    d += w;
    n -= static_cast<std::size_t>(w);
    if (at >= 0) at += w;
  }
}

// Writes the file's bytes through a buffer.
class FileWriter {
 public:
  explicit FileWriter(int fd) : fd_(fd) { buffer_.reserve(kBuffer); }
  void add(const std::uint8_t* d, std::size_t n) {
    if (buffer_.size() + n > kBuffer) flush();
    if (n >= kBuffer) {
      writeAll(fd_, d, n);
    } else {
      buffer_.insert(buffer_.end(), d, d + n);
    }
    written_ += n;
  }
  void flush() {
    writeAll(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  std::uint64_t written() const { return written_; }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;
  int fd_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t written_ = 0;
};

// Writes the encoder's bytes at the descriptor's position; a regular file is
// flushed to the disk, where a full disk may show itself only then. Gives
// the number of bytes.
std::uint64_t writeEncoded(int fd, const FileEncoder& encode, bool regular) {
  FileWriter out(fd);
  encode([&out](const std::uint8_t* d, std::size_t n) { out.add(d, n); });
  out.flush();
  if (regular && ::fsync(fd) != 0) throw writeError();
  return out.written();
}

// Copies the bytes [from, to) of one file to the same place in another.
void copyRange(int in, int out, std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(to - from, 1 << 20)));
  while (from < to) {
    const ssize_t n = ::pread(in, buffer.data(), std::min<std::uint64_t>(buffer.size(), to - from),
                              static_cast<off_t>(from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw writeError();
    writeAll(out, buffer.data(), static_cast<std::size_t>(n), static_cast<off_t>(from));
    from += static_cast<std::uint64_t>(n);
  }
}

// The file a name stands for after following symbolic links (at most 40, as
// the system does); a link that leads nowhere gives the name it leads to.
fs::path followLinks(fs::path p) {
  for (int i = 0; i < 40; ++i) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return p;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return p;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What the new file takes from the one it replaces.
struct Replaced {
  bool exists = false;
  struct stat st {};
};

void takeOwnerAndMode(int fd, const Replaced& old) {
  if (!old.exists) {
    ::fchmod(fd, newFileMode());
    return;
  }
  if (::fchown(fd, old.st.st_uid, old.st.st_gid) != 0) {
    // Not the owner's to give: the new file stays ours.
  }
  ::fchmod(fd, old.st.st_mode & 07777);
}

// A hidden name beside the target, shortened so that it stays a valid name;
// `tail` is the six characters mkstemp replaces.
std::string hiddenName(const fs::path& folder, const fs::path& target, const std::string& tail) {
  std::string name = ".";
  name += target.filename().string().substr(0, 200);
  name += '.';
  name += tail;
  return (folder / name).string();
}

// Gives the complete file without a name the target's name: straight where
// the target does not exist, otherwise a hidden name and a rename over it,
// since a link cannot replace a name. Only a kill between the two leaves
// anything behind: the new file, whole, under the hidden name. False when
// the system links no such file (no /proc, no privilege to link by the
// descriptor alone); then nothing has a name.
bool giveName(int fd, const fs::path& folder, const fs::path& target, bool exists, const std::string& shown) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const auto link = [&](const std::string& name) {
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return errno;
  };
  if (!exists) {
    const int e = link(target.string());
    if (e == 0) return true;
    if (e != EEXIST) return false;  // or it was made meanwhile: replaced below
  }
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::minstd_rand random(std::random_device{}());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string tail(6, ' ');
    for (char& c : tail) c = kLetters[random() % (sizeof kLetters - 1)];
    const std::string hidden = hiddenName(folder, target, tail);
    const int e = link(hidden);
    if (e == EEXIST) continue;
    if (e != 0) return false;
    if (::rename(hidden.c_str(), target.c_str()) == 0) return true;
    ::unlink(hidden.c_str());
    throw EGraphicsError(cannotCreateFileMessage(shown));
  }
  return false;
}

// Writes into a hidden temporary file beside the target, which then takes
// its place; removed again on failure. `fill` writes the content and flushes
// it. False, with nothing touched, when the folder takes no new files.
bool replaceThroughTemporary(const fs::path& folder, const fs::path& target, const Replaced& old,
                             const std::string& shown, const std::function<void(int)>& fill) {
  std::string temp = hiddenName(folder, target, "XXXXXX");
  Fd file(::mkstemp(temp.data()));
  if (file.fd < 0) {
    if (old.exists && (errno == EACCES || errno == EPERM || errno == EROFS)) return false;
    throw EGraphicsError(cannotCreateFileMessage(shown));
  }
  try {
    ::fcntl(file.fd, F_SETFD, FD_CLOEXEC);
    takeOwnerAndMode(file.fd, old);
    fill(file.fd);
    if (!file.close()) throw writeError();
    if (::rename(temp.c_str(), target.c_str()) != 0) throw EGraphicsError(cannotCreateFileMessage(shown));
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
  return true;
}

Fd openForWriting(const fs::path& target, const std::string& shown) {
  // Non-blocking so that a FIFO without a reader cannot stall the open.
  Fd file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd < 0) throw EGraphicsError(cannotCreateFileMessage(shown));
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
  return Fd(std::exchange(file.fd, -1));
}

// A file in a folder that takes no new files can only be written where it
// is. The new content is made first in memory the system can page out, and
// the room for it is taken before the first byte of the old content
// changes: reserved where the file system can, and the part past the old
// end written first, so that a full disk or a size limit shows itself while
// the old content is still whole; the file then goes back to its old length.
// Only the copy over the old bytes remains, which needs no more room.
void overwriteKeepingTheOldOnFailure(const fs::path& target, const std::string& shown, const FileEncoder& encode) {
  Fd file = openForWriting(target, shown);
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) throw writeError();
  const auto oldSize = static_cast<std::uint64_t>(st.st_size);
  Fd staged(::memfd_create("pikolor-save", MFD_CLOEXEC));
  if (staged.fd < 0) throw writeError();
  const std::uint64_t size = writeEncoded(staged.fd, encode, false);
  try {
    if (size > 0 && ::fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) {
      throw writeError();
    }
    if (size > oldSize) {
      copyRange(staged.fd, file.fd, oldSize, size);
      if (::fdatasync(file.fd) != 0) throw writeError();
    }
  } catch (...) {
    // Also gives back blocks reserved past the end.
    if (::ftruncate(file.fd, static_cast<off_t>(oldSize)) != 0) {
      // The old content is whole in any case; only its length may be off.
    }
    throw;
  }
  copyRange(staged.fd, file.fd, 0, std::min(size, oldSize));
  if (size < oldSize && ::ftruncate(file.fd, static_cast<off_t>(size)) != 0) throw writeError();
  if (::fsync(file.fd) != 0 || !file.close()) throw writeError();
}

}  // namespace

std::string shownPath(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  return ec ? path : full.string();
}

void saveFile(const std::string& path, const FileEncoder& encode) {
  const std::string shown = shownPath(path);
  const auto cannotCreate = [&shown]() { return EGraphicsError(cannotCreateFileMessage(shown)); };
  if (path.empty()) throw cannotCreate();
  const fs::path target = followLinks(fs::path(path));

  Replaced old;
  old.exists = ::stat(target.c_str(), &old.st) == 0;
  if (old.exists) {
    if (S_ISDIR(old.st.st_mode)) throw cannotCreate();
    if (!S_ISREG(old.st.st_mode)) {  // a device or a pipe: written as it is
      Fd device = openForWriting(target, shown);
      writeEncoded(device.fd, encode, false);
      if (!device.close()) throw writeError();
      return;
    }
    // A file without any write permission is read-only, even for the
    // superuser, who could otherwise write anything.
    if ((old.st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw cannotCreate();
    }
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A file that has no name until it is complete leaves nothing behind when
  // the program is killed while writing it.
  Fd unnamed(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (unnamed.fd >= 0) {
    takeOwnerAndMode(unnamed.fd, old);
    const std::uint64_t size = writeEncoded(unnamed.fd, encode, true);
    // Closed without a check: what it holds is on the disk already.
    if (giveName(unnamed.fd, folder, target, old.exists, shown)) return;
    // Its content goes the way of a named temporary file instead.
    const auto copy = [&](int fd) {
      copyRange(unnamed.fd, fd, 0, size);
      if (::fsync(fd) != 0) throw writeError();
    };
    if (!replaceThroughTemporary(folder, target, old, shown, copy)) throw cannotCreate();
    return;
  }
  // File systems without such files, and folders that take no new files.
  const auto write = [&encode](int fd) { writeEncoded(fd, encode, true); };
  if (!replaceThroughTemporary(folder, target, old, shown, write)) {
    overwriteKeepingTheOldOnFailure(target, shown, encode);
  }
}
