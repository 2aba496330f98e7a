#include "picture/BmpReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"
#include "graphics/internal/PixelDepth.h"
#include "picture/DibFormat.h"
#include "picture/Limits.h"
#include "picture/PreviewRows.h"
#include "graphics/Errors.h"

namespace {
// RLE data past this is not read: it could not fit the largest picture anyway.
constexpr std::uint64_t kMaxRleBytes = TBitmap::kMaxBytes;

// Where the file's bytes come from: memory, or a file read piece by piece so
// that a large picture never has a second copy in memory.
class Source {
 public:
  explicit Source(std::uint64_t size) : size_(size) {}
  virtual ~Source() = default;
  std::uint64_t size() const { return size_; }
  // Up to n bytes from `offset` (fewer where the data ends, `got` says how
  // many), valid until the next call.
  virtual const std::uint8_t* get(std::uint64_t offset, std::size_t n, std::size_t& got) = 0;

 private:
  std::uint64_t size_;
};

class MemorySource : public Source {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : Source(size), data_(data) {}
  const std::uint8_t* get(std::uint64_t offset, std::size_t n, std::size_t& got) override {
    got = offset >= size() ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size() - offset));
    return data_ + std::min<std::uint64_t>(offset, size());
  }

 private:
  const std::uint8_t* data_;
};

class FileSource : public Source {
 public:
  FileSource(int fd, std::uint64_t size) : Source(size), fd_(fd) {}
  const std::uint8_t* get(std::uint64_t offset, std::size_t n, std::size_t& got) override {
    if (offset >= size()) n = 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, size() - std::min(offset, size())));
    if (buffer_.size() < n) buffer_.reset(n);
    got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, buffer_.data() + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) throw EGraphicsError(kStreamReadError);
      if (r == 0) break;  // the file became shorter meanwhile: it is cut short
      got += static_cast<std::size_t>(r);
    }
    return buffer_.data();
  }

 private:
  // A buffer that is not cleared when it grows: every byte used is read first.
  struct Buffer {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t length = 0;
    std::size_t size() const { return length; }
    std::uint8_t* data() { return bytes.get(); }
    void reset(std::size_t n) {
      bytes.reset(new std::uint8_t[n]);
      length = n;
    }
  };
  int fd_;
  Buffer buffer_;
};

// Rows of uncompressed pixel data, read in pieces of about 1 MiB.
void readUncompressed(Source& src, std::uint64_t dataStart, bool topDown, TBitmap& bmp) {
  const int height = bmp.Height();
  const std::uint64_t stride = dib::strideOf(static_cast<std::uint64_t>(bmp.Width()), bmp.BitsPerPixel());
  // A source that holds every row writes every tile: the tiles get storage
  // of their own at once. One cut short leaves the tiles it does not reach
  // sharing the blank one.
  if (src.size() >= dataStart && (src.size() - dataStart) / stride >= static_cast<std::uint64_t>(height)) {
    bmp.SeparateTiles();
  }
  const std::uint64_t perPiece = std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / stride);
  auto rowY = [&](std::uint64_t r) { return topDown ? static_cast<int>(r) : height - 1 - static_cast<int>(r); };
  for (std::uint64_t r = 0; r < static_cast<std::uint64_t>(height);) {
    const std::uint64_t want = std::min<std::uint64_t>(perPiece, static_cast<std::uint64_t>(height) - r);
    std::size_t got = 0;
    const std::uint8_t* p = src.get(dataStart + r * stride, static_cast<std::size_t>(want * stride), got);
    const std::uint64_t whole = got / stride;
    for (std::uint64_t i = 0; i < whole; ++i) bmp.WriteRow(rowY(r + i), p + i * stride);
    r += whole;
    if (whole < want) {
      // The data is cut short inside this row: what there is of it.
      const std::size_t left = static_cast<std::size_t>(got - whole * stride);
      bmp.WriteRow(rowY(r), p + whole * stride, std::min(left, bmp.RowBytes()));
      return;
    }
  }
}

// Decodes RLE8 or RLE4 data of a picture of width × height into 24-bit
// rows (blue, green, red), handed to `row(y, bytes)` as each is finished,
// from the bottom up; rows the data skips or never reaches are not handed
// on, and pixels it skips in a row are black.
template <class RowFn>
void readRle(const std::uint8_t* d, std::size_t size, bool rle4, const std::vector<std::uint32_t>& table, int width,
             int height, RowFn&& row) {
  auto colour = [&table](unsigned index) -> std::uint32_t {
    return index < table.size() ? table[index] : 0;
  };
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3, 0);
  bool touched = false;
  int x = 0;    // may stand at `width`: everything further right is clipped
  int r = 0;    // rows counted from the bottom, as stored
  const auto put = [&](std::uint32_t value) {
    if (x >= width) return;
    pixels::Depth<24>::write(line.data(), x++, value);
    touched = true;
  };
  const auto nextRow = [&](int rows) {
    if (touched) row(height - 1 - r, line.data());
    std::fill(line.begin(), line.end(), 0);
    touched = false;
    r = std::min(height, r + rows);
  };
  std::size_t p = 0;
  while (r < height && size - p >= 2) {
    const unsigned count = d[p], code = d[p + 1];
    p += 2;
    if (count > 0) {
      if (!rle4) {
        const int end = std::min(width, x + static_cast<int>(count));
        if (x < end) {
          pixels::Depth<24>::fill(line.data(), x, end, colour(code));
          touched = true;
        }
        x = end;
      } else {
        const std::uint32_t hi = colour(code >> 4), lo = colour(code & 0xF);
        for (unsigned i = 0; i < count && x < width; ++i) put(i % 2 ? lo : hi);
      }
      continue;
    }
    switch (code) {
      case 0:  // end of line
        x = 0;
        nextRow(1);
        break;
      case 1:  // end of bitmap
        nextRow(0);
        return;
      case 2: {  // delta: move right and up
        if (size - p < 2) {
          nextRow(0);
          return;
        }
        const int right = d[p], up = d[p + 1];
        p += 2;
        if (up > 0) {
          // The rest of this row, and the rows passed over, stay black.
          const int keep = x;
          nextRow(up);
          x = keep;
        }
        x = std::min(width, x + right);
        break;
      }
      default: {  // a literal run of `code` pixels, padded to a 16-bit boundary
        const std::size_t bytes = rle4 ? (code + 1) / 2 : code;
        const std::size_t have = std::min(bytes, size - p);
        // put() advances x, and stops at the right edge.
        for (std::size_t i = 0; i < have && x < width; ++i) {
          if (!rle4) {
            put(colour(d[p + i]));
          } else {
            put(colour(d[p + i] >> 4));
            if (2 * i + 1 < code) put(colour(d[p + i] & 0xF));
          }
        }
        if (have < bytes) {
          nextRow(0);
          return;
        }
        p += std::min(size - p, bytes + (bytes & 1));
        break;
      }
    }
  }
  if (r < height) nextRow(0);
}
}  // namespace

namespace {
// What the headers of a BMP file say, and where its pixel data begins.
struct Layout {
  dib::Header h;
  bool topDown = false;
  int height = 0;
  std::vector<std::uint32_t> table;
  std::uint64_t dataStart = 0;
};

// Reads and checks the headers; false for a file of 0 bytes.
bool readLayout(Source& src, Layout& l) {
  const std::uint64_t size = src.size();
  if (size == 0) return false;
  // Headers, masks and colour table lie in the first 4 KiB of any file that
  // is that long: the longest header with masks and 256 entries take 1178.
  std::size_t got = 0;
  const std::uint8_t* head = src.get(0, 4096, got);
  const std::size_t headSize = got;
  if (headSize < 14) throw EGraphicsError(kStreamReadError);
  if (head[0] != 'B' || head[1] != 'M') throw EGraphicsError(kBitmapNotValid);
  const std::uint32_t offBits = dib::get32(head + 10);
  l.h = dib::readHeader(head, headSize, 14, kBitmapNotValid);
  const dib::Header& h = l.h;
  if (h.width <= 0 || h.height == 0) throw EGraphicsError(kBitmapNotValid);
  l.topDown = h.height < 0;
  const std::int64_t height = l.topDown ? -h.height : h.height;
  if (l.topDown && h.rle()) throw EGraphicsError(kBitmapNotValid);
  requireBitmapFits(h.width, height, h.rle() ? 24 : h.bitsPerPixel);
  l.height = static_cast<int>(height);

  // The colour table: as long as the header says, never longer than the
  // depth allows, and shorter when the pixel data begins inside it.
  const int bpp = h.bitsPerPixel;
  const std::uint64_t tableStart = 14 + std::uint64_t{h.size} + h.maskBytesAfter;
  std::uint64_t entries = 0;
  if (bpp <= 8) {
    const std::uint64_t most = std::uint64_t{1} << bpp;
    entries = (h.colorsUsed == 0 || h.colorsUsed > most) ? most : h.colorsUsed;
  } else {
    entries = h.colorsUsed;  // a table for display only: skipped
  }
  std::uint64_t tableEnd = tableStart + entries * h.entrySize();
  if (offBits >= tableStart && offBits < tableEnd) {
    entries = (offBits - tableStart) / h.entrySize();
    tableEnd = tableStart + entries * h.entrySize();
  }
  if (bpp <= 8 && tableEnd > headSize) throw EGraphicsError(kStreamReadError);
  l.dataStart = offBits >= tableEnd ? offBits : tableEnd;
  if (l.dataStart > size) throw EGraphicsError(kStreamReadError);
  if (bpp <= 8) l.table = dib::readColorTable(head + tableStart, static_cast<std::size_t>(entries), h.entrySize());
  return true;
}

bool bitFieldsOf(const dib::Header& h) {
  return h.compression == dib::kBitFields || h.compression == dib::kAlphaBitFields;
}

// The picture as the file's layout describes it.
void readPixels(Source& src, Layout& l, TBitmap& bmp) {
  const dib::Header& h = l.h;
  if (h.rle()) {
    bmp.SetFormat(24);
    bmp.SetSize(static_cast<int>(h.width), l.height);
    const std::uint64_t bytes = std::min<std::uint64_t>(src.size() - l.dataStart, kMaxRleBytes);
    std::size_t got = 0;
    const std::uint8_t* pixels = src.get(l.dataStart, static_cast<std::size_t>(bytes), got);
    readRle(pixels, got, h.compression == dib::kRle4, l.table, bmp.Width(), bmp.Height(),
            [&bmp](int y, const std::uint8_t* row) { bmp.WriteRow(y, row); });
  } else {
    bmp.SetFormat(h.bitsPerPixel, std::move(l.table), bitFieldsOf(h) ? h.masks : TBitFields{});
    bmp.SetOs2Header(h.core());
    bmp.SetSize(static_cast<int>(h.width), l.height);
    readUncompressed(src, l.dataStart, l.topDown, bmp);
  }
}

void readFrom(Source& src, TBitmap& out) {
  Layout l;
  if (!readLayout(src, l)) {
    TBitmap empty;
    out.Assign(empty);
    return;
  }
  TBitmap bmp;
  readPixels(src, l, bmp);
  out.Assign(bmp);
}

// The preview: of an uncompressed file only the rows the reduction takes
// are read; a run-length compressed one is decoded a row at a time. What
// the file does not give shows as pixel value 0, as in the opened picture.
void previewFrom(Source& src, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth, int& fullHeight) {
  Layout l;
  if (!readLayout(src, l)) {
    TBitmap empty;
    out.Assign(empty);
    fullWidth = fullHeight = 0;
    return;
  }
  const int width = static_cast<int>(l.h.width);
  const RgbRows colours = l.h.rle() ? RgbRows(24, {}, {})
                                    : RgbRows(l.h.bitsPerPixel, l.table, bitFieldsOf(l.h) ? l.h.masks : TBitFields{});
  const std::uint64_t stride = dib::strideOf(static_cast<std::uint64_t>(width), l.h.rle() ? 24 : l.h.bitsPerPixel);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(stride) + 4, 0), rgb(static_cast<std::size_t>(width) * 3);
  std::uint32_t blank = 0;
  colours.toXrgb(row.data(), 0, 1, &blank);
  PreviewRows reduced(width, l.height, PreviewRows::fitWithin(width, l.height, maxWidth, maxHeight),
                      {.blank = blank & 0xFFFFFF});
  if (l.h.rle()) {
    const std::uint64_t bytes = std::min<std::uint64_t>(src.size() - l.dataStart, kMaxRleBytes);
    std::size_t got = 0;
    const std::uint8_t* pixels = src.get(l.dataStart, static_cast<std::size_t>(bytes), got);
    readRle(pixels, got, l.h.compression == dib::kRle4, l.table, width, l.height,
            [&](int y, const std::uint8_t* line) {
              if (!reduced.wants(y)) return;
              colours.toRgb(line, 0, width, rgb.data());
              reduced.add(y, rgb.data());
            });
  } else {
    for (int r = 0; r < l.height; ++r) {
      const int y = l.topDown ? r : l.height - 1 - r;
      if (!reduced.wants(y)) continue;
      std::size_t got = 0;
      const std::uint8_t* p = src.get(l.dataStart + r * stride, static_cast<std::size_t>(stride), got);
      if (got == 0) break;
      // A row cut short has the rest of it blank, and is the last.
      std::memcpy(row.data(), p, got);
      std::fill(row.begin() + static_cast<std::ptrdiff_t>(got), row.end(), 0);
      colours.toRgb(row.data(), 0, width, rgb.data());
      reduced.add(y, rgb.data());
      if (got < stride) break;
    }
  }
  reduced.finish(out);
  fullWidth = width;
  fullHeight = l.height;
}
}  // namespace

void readBmp(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  MemorySource src(data, size);
  readFrom(src, out);
}

void readBmpFile(int fd, std::uint64_t size, TBitmap& out) {
  FileSource src(fd, size);
  readFrom(src, out);
}

void readBmpPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight) {
  MemorySource src(data, size);
  previewFrom(src, maxWidth, maxHeight, out, fullWidth, fullHeight);
}

void readBmpPreviewFile(int fd, std::uint64_t size, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight) {
  FileSource src(fd, size);
  previewFrom(src, maxWidth, maxHeight, out, fullWidth, fullHeight);
}
