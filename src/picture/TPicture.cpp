#include "picture/TPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>

#include "picture/BmpWriter.h"
#include "graphics/Errors.h"
#include "picture/Formats.h"

namespace fs = std::filesystem;

namespace {
// No icon or metafile needs more of a file than the largest bitmap plus
// headers; the rest of a bigger file is not read.
constexpr std::size_t kMaxReadBytes = TBitmap::kMaxBytes + (std::size_t{1} << 20);
// The preview of a format without a reduced decode reads the file whole,
// and no more than this of it.
constexpr std::uint64_t kMaxPreviewReadBytes = std::uint64_t{64} << 20;

std::string shownPath(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  return ec ? path : full.string();
}

// Closes a descriptor when it goes out of scope.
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

// A file opened for reading by the loading rules.
struct OpenedFile {
  Fd file;
  std::uint64_t size = 0;
  explicit OpenedFile(const std::string& path)
      // Non-blocking so that a FIFO in the way cannot stall the open.
      : file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      throw EGraphicsError(cannotOpenFileMessage(shownPath(path)));
    }
    size = static_cast<std::uint64_t>(st.st_size);
  }
};

struct FileData {
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t size = 0;
};

// The whole file (up to the most any reader needs), for the small formats.
FileData readWhole(const OpenedFile& opened) {
  const std::size_t want = std::min<std::uint64_t>(opened.size, kMaxReadBytes);
  FileData data;
  data.bytes.reset(new std::uint8_t[std::max<std::size_t>(want, 1)]);
  while (data.size < want) {
    const ssize_t n = ::read(opened.file.fd, data.bytes.get() + data.size, want - data.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EGraphicsError(kStreamReadError);
    if (n == 0) break;  // the file became shorter meanwhile
    data.size += static_cast<std::size_t>(n);
  }
  return data;
}

// Writes the file's bytes through a buffer.
class FileWriter {
 public:
  explicit FileWriter(int fd) : fd_(fd) { buffer_.reserve(kBuffer); }
  void add(const std::uint8_t* d, std::size_t n) {
    if (buffer_.size() + n > kBuffer) flush();
    if (n >= kBuffer) {
      put(d, n);
    } else {
      buffer_.insert(buffer_.end(), d, d + n);
    }
  }
  void flush() {
    put(buffer_.data(), buffer_.size());
    buffer_.clear();
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;
  void put(const std::uint8_t* d, std::size_t n) {
    while (n > 0) {
      const ssize_t w = ::write(fd_, d, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw EGraphicsError(kStreamWriteError);
      d += w;
      n -= static_cast<std::size_t>(w);
    }
  }
  int fd_;
  std::vector<std::uint8_t> buffer_;
};

void writeTo(int fd, const TBitmap& bitmap, PictureWriter write, bool regular) {
  FileWriter out(fd);
  write(bitmap, [&out](const std::uint8_t* d, std::size_t n) { out.add(d, n); });
  out.flush();
  // A full disk may show itself only when the data reaches it.
  if (regular && ::fsync(fd) != 0) throw EGraphicsError(kStreamWriteError);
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

// Writes straight into an existing file or device, emptying it first: for
// targets that cannot be replaced by a new file.
void writeInPlace(const TBitmap& bitmap, PictureWriter write, const fs::path& target, const std::string& shown,
                  bool regular) {
  Fd file(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | (regular ? O_TRUNC : 0)));
  if (file.fd < 0) throw EGraphicsError(cannotCreateFileMessage(shown));
  const int flags = ::fcntl(file.fd, F_GETFL);
  if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
  writeTo(file.fd, bitmap, write, regular);
  if (!file.close()) throw EGraphicsError(kStreamWriteError);
}

// The format a name is written in: its extension's, where the program
// writes that format; BMP for every other name.
PictureWriter writerFor(const std::string& path) {
  const PictureFormat* format = pictureFormatFor(pictureFileExtension(path));
  return format && format->write ? format->write : writeBmp;
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}
}  // namespace

std::string pictureFileExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = path.find_last_of("/\\:");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
  return path.substr(dot + 1);
}

std::unique_ptr<TBitmap> loadPictureFile(const std::string& path) {
  const std::string ext = pictureFileExtension(path);
  const PictureFormat* format = pictureFormatFor(ext);
  if (!format) throw EGraphicsError(unknownExtensionMessage(ext));
  const OpenedFile opened(path);
  auto bitmap = std::make_unique<TBitmap>();
  if (format->readFile) {
    format->readFile(opened.file.fd, opened.size, *bitmap);
  } else {
    const FileData file = readWhole(opened);
    format->read(file.bytes.get(), file.size, *bitmap);
  }
  return bitmap;
}

void loadPicturePreview(const std::string& path, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight) {
  const std::string ext = pictureFileExtension(path);
  const PictureFormat* format = pictureFormatFor(ext);
  if (!format) throw EGraphicsError(unknownExtensionMessage(ext));
  const OpenedFile opened(path);
  if (format->previewFile) {
    format->previewFile(opened.file.fd, opened.size, maxWidth, maxHeight, out, fullWidth, fullHeight);
  } else {
    // Read whole: only files of the size such pictures have (icons).
    if (opened.size > kMaxPreviewReadBytes) throw EGraphicsError(kStreamReadError);
    const FileData file = readWhole(opened);
    format->preview(file.bytes.get(), file.size, maxWidth, maxHeight, out, fullWidth, fullHeight);
  }
}

void savePictureFile(const TBitmap& bitmap, const std::string& path) {
  const std::string shown = shownPath(path);
  const auto cannotCreate = [&shown]() { return EGraphicsError(cannotCreateFileMessage(shown)); };
  if (path.empty()) throw cannotCreate();
  const fs::path target = followLinks(fs::path(path));
  const PictureWriter write = writerFor(path);

  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) throw cannotCreate();
    if (!S_ISREG(st.st_mode)) {  // a device or a pipe: written as it is
      writeInPlace(bitmap, write, target, shown, false);
      return;
    }
    // A file without any write permission is read-only, even for the
    // superuser, who could otherwise write anything.
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw cannotCreate();
    }
  }

  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A hidden name beside the target; shortened so that it stays a valid name.
  std::string name = ".";
  name += target.filename().string().substr(0, 200);
  name += ".XXXXXX";
  std::string temp = (folder / name).string();
  Fd file(::mkstemp(temp.data()));
  if (file.fd < 0) {
    // A folder that takes no new files, around a file that may be written.
    if (exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      writeInPlace(bitmap, write, target, shown, true);
      return;
    }
    throw cannotCreate();
  }
  try {
    ::fcntl(file.fd, F_SETFD, FD_CLOEXEC);
    if (exists) {
      // Keep the replaced file's owner (where allowed) and permissions.
      if (::fchown(file.fd, st.st_uid, st.st_gid) != 0) {
        // Not the owner's to give: the new file stays ours.
      }
      ::fchmod(file.fd, st.st_mode & 07777);
    } else {
      ::fchmod(file.fd, newFileMode());
    }
    writeTo(file.fd, bitmap, write, true);
    if (!file.close()) throw EGraphicsError(kStreamWriteError);
    if (::rename(temp.c_str(), target.c_str()) != 0) throw cannotCreate();
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {}
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& path) { bitmap_ = loadPictureFile(path); }

void TPicture::SaveToFile(const std::string& path) const { savePictureFile(*bitmap_, path); }

void TPicture::SetBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = bitmap ? std::move(bitmap) : std::make_unique<TBitmap>();
}
