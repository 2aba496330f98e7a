#include "picture/TPicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <new>

#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/DibFormat.h"
#include "picture/FileDescriptor.h"
#include "picture/FileSave.h"
#include "graphics/Errors.h"
#include "picture/IconReader.h"


namespace {
// No icon or metafile needs more of a file than the largest bitmap plus
// headers; the rest of a bigger file is not read.
constexpr std::size_t kMaxReadBytes = TBitmap::kMaxBytes + (std::size_t{1} << 20);

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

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

bool isMetafile(const std::uint8_t* d, std::size_t n, bool enhanced) {
  if (enhanced) {
    // The header record (type 1) with the signature " EMF".
    return dib::get32(d) == 1 && dib::get32(d + 4) >= 88 && dib::get32(d + 40) == 0x464D4520;
  }
  std::size_t at = 0;
  if (dib::get32(d) == 0x9AC6CDD7) {  // the placeable header before the metafile header
    at = 22;
    if (n < at + 18) return false;
  }
  const unsigned type = dib::get16(d + at), words = dib::get16(d + at + 2), version = dib::get16(d + at + 4);
  return (type == 1 || type == 2) && words == 9 && (version == 0x100 || version == 0x300);
}

}  // namespace

std::string pictureFileExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t sep = path.find_last_of("/\\:");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
  return path.substr(dot + 1);
}

namespace {
std::unique_ptr<TBitmap> readPictureFile(const std::string& path) {
  const std::string ext = pictureFileExtension(path);
  const std::string kind = lower(ext);
  if (kind != "bmp" && kind != "ico" && kind != "emf" && kind != "wmf") {
    throw EGraphicsError(unknownExtensionMessage(ext));
  }
  const OpenedFile opened(path);
  auto bitmap = std::make_unique<TBitmap>();
  if (kind == "bmp") {
    readBmpFile(opened.file.fd, opened.size, *bitmap);
    return bitmap;
  }
  const FileData file = readWhole(opened);
  if (kind == "ico") {
    readIcon(file.bytes.get(), file.size, *bitmap);
  } else {
    const bool enhanced = kind == "emf";
    if (file.size < (enhanced ? 88u : 18u)) throw EGraphicsError(kStreamReadError);
    if (!isMetafile(file.bytes.get(), file.size, enhanced)) throw EGraphicsError(kMetafileNotValid);
    throw EGraphicsError(kMetafileMessage);
  }
  return bitmap;
}
}  // namespace

std::unique_ptr<TBitmap> loadPictureFile(const std::string& path) {
  try {
    return readPictureFile(path);
  } catch (const EOutOfResources&) {
    // The readers refuse a size past the bitmap's limits before they take
    // any memory; the bitmap's tiles may also fail to come while it is read.
    throw EGraphicsError(cannotMakeBitmapMessage());
  } catch (const std::bad_alloc&) {
    throw EGraphicsError(cannotMakeBitmapMessage());
  }
}

void savePictureFile(const TBitmap& bitmap, const std::string& path) {
  saveFile(path, [&bitmap](const ByteSink& sink) { writeBmp(bitmap, sink); });
}

TPicture::TPicture() : bitmap_(std::make_unique<TBitmap>()) {}
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& path) { bitmap_ = loadPictureFile(path); }

void TPicture::SaveToFile(const std::string& path) const { savePictureFile(*bitmap_, path); }

void TPicture::SetBitmap(std::unique_ptr<TBitmap> bitmap) {
  bitmap_ = bitmap ? std::move(bitmap) : std::make_unique<TBitmap>();
}
