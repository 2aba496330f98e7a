#include "picture/DibFormat.h"

#include "graphics/Types.h"

namespace dib {
namespace {
// Info header lengths in use: the OS/2 core header, the OS/2 2.x header and
// its shortened forms (16 to 64 bytes in steps of 4, which also covers the
// Windows 40, 52 and 56 byte forms), and the Windows 4 and 5 headers.
bool knownHeaderSize(std::uint32_t size) {
  return size == 12 || (size >= 16 && size <= 64 && size % 4 == 0) || size == 108 || size == 124;
}

}  // namespace

Header readHeader(const std::uint8_t* data, std::size_t size, std::size_t pos, const char* invalid) {
  if (pos > size || size - pos < 4) throw EGraphicsError(kStreamReadError);
  Header h;
  h.size = get32(data + pos);
  if (!knownHeaderSize(h.size)) throw EGraphicsError(invalid);
  if (size - pos < h.size) throw EGraphicsError(kStreamReadError);
  const std::uint8_t* p = data + pos;
  if (h.core()) {
    h.width = get16(p + 4);
    h.height = get16(p + 6);
    h.planes = get16(p + 8);
    h.bitsPerPixel = get16(p + 10);
  } else {
    // Fields that a shortened header leaves out are zero.
    auto field = [&](std::uint32_t offset) -> std::uint32_t {
      return offset + 4 <= h.size ? get32(p + offset) : 0;
    };
    h.width = static_cast<std::int32_t>(get32(p + 4));
    h.height = static_cast<std::int32_t>(get32(p + 8));
    h.planes = get16(p + 12);
    h.bitsPerPixel = get16(p + 14);
    h.compression = field(16);
    h.colorsUsed = field(32);
  }
  if (h.planes != 1 || !TBitmap::ValidDepth(h.bitsPerPixel)) throw EGraphicsError(invalid);
  // The core header knows no 16 or 32 bits per pixel.
  if (h.core() && (h.bitsPerPixel == 16 || h.bitsPerPixel == 32)) throw EGraphicsError(invalid);

  switch (h.compression) {
    case kRgb: break;
    case kRle8:
      if (h.bitsPerPixel != 8) throw EGraphicsError(invalid);
      break;
    case kRle4:
      if (h.bitsPerPixel != 4) throw EGraphicsError(invalid);
      break;
    case kBitFields:
    case kAlphaBitFields: {
      if (h.bitsPerPixel != 16 && h.bitsPerPixel != 32) throw EGraphicsError(invalid);
      // From 52 bytes on the header holds the masks; a shorter one is followed
      // by them (three, or four with the alpha mask).
      std::size_t at = pos + 40;
      if (h.size < 52) {
        at = pos + h.size;
        h.maskBytesAfter = h.compression == kAlphaBitFields ? 16 : 12;
        if (size - at < h.maskBytesAfter) throw EGraphicsError(kStreamReadError);
      }
      h.masks = {get32(data + at), get32(data + at + 4), get32(data + at + 8)};
      // Without any colour mask no pixel could show a colour.
      if (!h.masks.present()) throw EGraphicsError(invalid);
      break;
    }
    default: throw EGraphicsError(invalid);
  }
  return h;
}

std::vector<std::uint32_t> readColorTable(const std::uint8_t* p, std::size_t count,
                                          std::size_t entrySize) {
  std::vector<std::uint32_t> table(count);
  for (std::size_t i = 0; i < count; ++i, p += entrySize) {
    table[i] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
  }
  return table;
}

}  // namespace dib
