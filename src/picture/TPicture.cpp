#include "picture/TPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>

#include "picture/BmpWriter.h"
#include "picture/FileDescriptor.h"
#include "picture/FileSave.h"
#include "graphics/Errors.h"
#include "picture/Formats.h"

namespace {
// No icon or metafile needs more of a file than the largest bitmap plus
// headers; the rest of a bigger file is not read.
constexpr std::size_t kMaxReadBytes = TBitmap::kMaxBytes + (std::size_t{1} << 20);
// The preview of a format without a reduced decode reads the file whole,
// and no more than this of it.
constexpr std::uint64_t kMaxPreviewReadBytes = std::uint64_t{64} << 20;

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

// The format a name is written in: its extension's, where the program
// writes that format; BMP for every other name.
PictureWriter writerFor(const std::string& path) {
  const PictureFormat* format = pictureFormatFor(pictureFileExtension(path));
  return format && format->write ? format->write : writeBmp;
}

}  // namespace

std::string pictureFileExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = path.find_last_of("/\\:");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
  return path.substr(dot + 1);
}

namespace {
std::unique_ptr<TBitmap> readPictureFile(const std::string& path, const RowsRead& rowsRead) {
  const std::string ext = pictureFileExtension(path);
  const PictureFormat* format = pictureFormatFor(ext);
  if (!format) throw EGraphicsError(unknownExtensionMessage(ext));
  const OpenedFile opened(path);
  auto bitmap = std::make_unique<TBitmap>();
  if (format->readFile) {
    format->readFile(opened.file.fd, opened.size, *bitmap);
  } else {
    const FileData file = readWhole(opened);
    if (rowsRead && format->readRows) {
      format->readRows(file.bytes.get(), file.size, *bitmap, rowsRead);
    } else {
      format->read(file.bytes.get(), file.size, *bitmap);
    }
  }
  return bitmap;
}
}  // namespace

std::unique_ptr<TBitmap> loadPictureFile(const std::string& path, const RowsRead& rowsRead) {
  try {
    return readPictureFile(path, rowsRead);
  } catch (const EOutOfResources&) {
    // The readers refuse a size past the bitmap's limits before they take
    // any memory; the bitmap's tiles may also fail to come while it is read.
    throw EGraphicsError(cannotMakeBitmapMessage());
  } catch (const std::bad_alloc&) {
    throw EGraphicsError(cannotMakeBitmapMessage());
  }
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
  const PictureWriter write = writerFor(path);
  saveFile(path, [&bitmap, write](const ByteSink& sink) { write(bitmap, sink); });
}

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {}
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& path) { bitmap_ = loadPictureFile(path); }

void TPicture::SaveToFile(const std::string& path) const { savePictureFile(*bitmap_, path); }

void TPicture::SetBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = bitmap ? std::move(bitmap) : std::make_unique<TBitmap>();
}
