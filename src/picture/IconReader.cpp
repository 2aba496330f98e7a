#include "picture/IconReader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"
#include "picture/DibFormat.h"
#include "graphics/Errors.h"
#include "picture/PngCodec.h"

namespace {
// Icons are at most 256 pixels square; a little room for odd files, and a
// bound that keeps a hostile header from asking for much.
constexpr std::int64_t kMaxIconSide = 4096;

struct Image {
  std::size_t offset = 0;
  std::size_t bytes = 0;  // from the offset to the end of the data
  dib::Header header;
  int width = 0;
  int height = 0;
  bool png = false;
  int bitsPerPixel = 0;
};

bool isPng(const std::uint8_t* p, std::size_t n) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return n >= 8 && std::equal(sig, sig + 8, p);
}

std::uint32_t get32be(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// An image stored as PNG, decoded and drawn on white (the PNG reader
// shows transparency so), as a 24-bit bitmap.
void readPngImage(const Image& img, const std::uint8_t* data, TBitmap& out) {
  TBitmap image;
  try {
    readPng(data + img.offset, img.bytes, image);
  } catch (const EOutOfResources&) {
    throw;
  } catch (const EGraphicsError& e) {
    // Its own faults are the icon's.
    if (std::string(e.what()) == kPngNotValid) throw EGraphicsError(kIconNotValid);
    throw;
  }
  TBitmap result(image.Width(), image.Height(), 24);
  const RgbRows colours(image);
  std::vector<std::uint8_t> scratch, rgb(static_cast<std::size_t>(image.Width()) * 3), row(rgb.size());
  for (int y = 0; y < image.Height(); ++y) {
    RgbRows::bitmapRow(image, colours, y, scratch, rgb.data());
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      row[i] = rgb[i + 2];
      row[i + 1] = rgb[i + 1];
      row[i + 2] = rgb[i];
    }
    result.WriteRow(y, row.data());
  }
  out.Assign(result);
}

// The file header; gives the number of images the directory lists.
unsigned readDirectoryHeader(const std::uint8_t* data, std::size_t size) {
  if (size < 6) throw EGraphicsError(kStreamReadError);
  const unsigned reserved = dib::get16(data), type = dib::get16(data + 2), count = dib::get16(data + 4);
  // Type 1 is an icon, 2 a cursor, which stores its images the same way.
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) throw EGraphicsError(kIconNotValid);
  if (size - 6 < 16u * count) throw EGraphicsError(kStreamReadError);
  return count;
}

// A PNG image's size from its header chunk, which comes first.
void readPngEntry(const std::uint8_t* data, const std::uint8_t* entry, Image& img) {
  if (img.bytes < 24) throw EGraphicsError(kStreamReadError);
  const std::uint8_t* png = data + img.offset;
  const std::uint32_t w = get32be(png + 16), ht = get32be(png + 20);
  if (w == 0 || w > kMaxIconSide || ht == 0 || ht > kMaxIconSide) throw EGraphicsError(kIconNotValid);
  img.png = true;
  img.width = static_cast<int>(w);
  img.height = static_cast<int>(ht);
  // PNG images of icons are 32-bit but for the rare palette one, which
  // the directory tells.
  const unsigned bits = dib::get16(entry + 6);
  img.bitsPerPixel = bits ? static_cast<int>(bits) : 32;
}

void readDibEntry(const std::uint8_t* data, std::size_t size, Image& img) {
  img.header = dib::readHeader(data, size, img.offset, kIconNotValid);
  const dib::Header& h = img.header;
  // The stored height covers the colour image and the AND mask below it.
  if (h.core() || h.rle() || h.width <= 0 || h.width > kMaxIconSide || h.height <= 0 ||
      h.height % 2 != 0 || h.height / 2 > kMaxIconSide) {
    throw EGraphicsError(kIconNotValid);
  }
  img.width = static_cast<int>(h.width);
  img.height = static_cast<int>(h.height / 2);
  img.bitsPerPixel = h.bitsPerPixel;
}

// Directory entry `i` and the header of the image it points to.
Image readEntry(const std::uint8_t* data, std::size_t size, unsigned i) {
  const std::uint8_t* e = data + 6 + 16 * i;
  const std::uint32_t bytes = dib::get32(e + 8), offset = dib::get32(e + 12);
  if (offset >= size || size - offset < bytes) throw EGraphicsError(kStreamReadError);
  Image img;
  img.offset = offset;
  img.bytes = size - offset;
  if (isPng(data + offset, img.bytes)) {
    readPngEntry(data, e, img);
  } else {
    readDibEntry(data, size, img);
  }
  return img;
}

// The largest image by area, then depth; the first of equals. Every entry
// is checked, so a broken one refuses the file even when it is not chosen.
Image largestImage(const std::uint8_t* data, std::size_t size, unsigned count) {
  const auto rank = [](const Image& m) {
    return std::make_pair(std::int64_t{m.width} * m.height, m.bitsPerPixel);
  };
  Image best = readEntry(data, size, 0);
  for (unsigned i = 1; i < count; ++i) {
    const Image img = readEntry(data, size, i);
    if (rank(img) > rank(best)) best = img;
  }
  return best;
}

// Where a DIB image's colour rows and AND mask lie, bottom row first, and
// its colour table.
struct DibPlanes {
  std::vector<std::uint32_t> table;
  const std::uint8_t* colours = nullptr;
  const std::uint8_t* mask = nullptr;
  std::size_t stride = 0;
  std::size_t maskStride = 0;
};

DibPlanes locateDibPlanes(const Image& img, const std::uint8_t* data) {
  const dib::Header& h = img.header;
  const int bpp = h.bitsPerPixel, w = img.width, ht = img.height;
  const std::uint8_t* base = data + img.offset;
  const std::size_t avail = img.bytes;
  std::size_t pos = h.size + h.maskBytesAfter;
  DibPlanes planes;
  if (bpp <= 8) {
    const std::size_t most = std::size_t{1} << bpp;
    const std::size_t entries = (h.colorsUsed == 0 || h.colorsUsed > most) ? most : h.colorsUsed;
    if (avail - pos < entries * 4) throw EGraphicsError(kStreamReadError);
    planes.table = dib::readColorTable(base + pos, entries, 4);
    pos += entries * 4;
  }
  planes.stride = static_cast<std::size_t>(dib::strideOf(w, bpp));
  planes.maskStride = static_cast<std::size_t>(dib::strideOf(w, 1));
  if (avail - pos < planes.stride * ht) throw EGraphicsError(kStreamReadError);
  planes.colours = base + pos;
  pos += planes.stride * ht;
  if (avail - pos < planes.maskStride * ht) throw EGraphicsError(kStreamReadError);
  planes.mask = base + pos;
  return planes;
}

// A 32-bit image whose alpha channel is used ignores its mask; one whose
// alpha bytes are all zero is an older icon that relies on the mask.
bool usesAlpha(const DibPlanes& planes, int w, int ht) {
  for (int r = 0; r < ht; ++r) {
    const std::uint8_t* row = planes.colours + r * planes.stride;
    for (int x = 0; x < w; ++x) {
      if (row[4 * x + 3] != 0) return true;
    }
  }
  return false;
}

// Over white: c·a + 255·(1 − a), rounded.
int overWhite(int c, int a) { return (c * a + 255 * (255 - a) + 127) / 255; }

// The colour image drawn on white through its mask (or its alpha), as a
// 24-bit bitmap.
void drawOnWhite(const TBitmap& image, const DibPlanes& planes, bool alpha, TBitmap& out) {
  const int w = image.Width(), ht = image.Height();
  TBitmap result;
  result.SetFormat(24);
  result.SetSize(w, ht);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  for (int y = 0; y < ht; ++y) {
    const std::uint8_t* maskRow = planes.mask + static_cast<std::size_t>(ht - 1 - y) * planes.maskStride;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t value = image.PixelValue(x, y);
      const TColor c = image.ValueToColor(value);
      int r = colorRed(c), g = colorGreen(c), b = colorBlue(c);
      if (alpha) {
        const int a = static_cast<int>(value >> 24);
        r = overWhite(r, a);
        g = overWhite(g, a);
        b = overWhite(b, a);
      } else if ((maskRow[x >> 3] >> (7 - (x & 7))) & 1) {
        // Drawn on white, the screen pixel becomes white XOR colour.
        r ^= 0xFF;
        g ^= 0xFF;
        b ^= 0xFF;
      }
      std::uint8_t* p = row.data() + 3 * x;
      p[0] = static_cast<std::uint8_t>(b);
      p[1] = static_cast<std::uint8_t>(g);
      p[2] = static_cast<std::uint8_t>(r);
    }
    result.WriteRow(y, row.data());
  }
  out.Assign(result);
}

// An image stored as a DIB with an AND mask below its colour rows.
void readDibImage(const Image& img, const std::uint8_t* data, TBitmap& out) {
  const dib::Header& h = img.header;
  const int bpp = h.bitsPerPixel, w = img.width, ht = img.height;
  DibPlanes planes = locateDibPlanes(img, data);

  // The colour image in its own format, to turn its values into colours.
  TBitmap image;
  const bool bitFields = h.compression == dib::kBitFields || h.compression == dib::kAlphaBitFields;
  image.SetFormat(bpp, std::move(planes.table), bitFields ? h.masks : TBitFields{});
  image.SetSize(w, ht);
  for (int r = 0; r < ht; ++r) image.WriteRow(ht - 1 - r, planes.colours + r * planes.stride);

  const bool alpha = bpp == 32 && !bitFields && usesAlpha(planes, w, ht);
  drawOnWhite(image, planes, alpha, out);
}
}  // namespace

void readIcon(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  const unsigned count = readDirectoryHeader(data, size);
  const Image best = largestImage(data, size, count);
  if (best.png) {
    readPngImage(best, data, out);
  } else {
    readDibImage(best, data, out);
  }
}
