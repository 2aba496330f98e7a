/*
 * Both readers end in refuse(), which throws on every path, so the header checks only choose which
 * error the caller sees.
 */
#include "picture/Metafile.h"

#include "graphics/Errors.h"
#include "picture/DibFormat.h"

namespace {
bool isMetafile(const std::uint8_t* d, std::size_t n, bool enhanced) {
  if (enhanced) {
    // The header record (type 1) with the signature " EMF".
    return dib::get32(d) == 1 && dib::get32(d + 4) >= 88 && dib::get32(d + 40) == 0x464D4520;
  }
  std::size_t at = 0;
  if (dib::get32(d) == 0x9AC6CDD7) {  // the placeable header before the metafile header
    at = 22;
    // refuse() has made sure of 18 bytes only; behind the placeable header 22 + 18 = 40 are
    // needed, and a shorter file counts as not valid.
    if (n < at + 18) return false;
  }
  const unsigned type = dib::get16(d + at), words = dib::get16(d + at + 2), version = dib::get16(d + at + 4);
  return (type == 1 || type == 2) && words == 9 && (version == 0x100 || version == 0x300);
}

[[noreturn]] void refuse(const std::uint8_t* data, std::size_t size, bool enhanced) {
  // Comes before isMetafile(), which reads at fixed offsets, up to byte 43 when enhanced, without
  // checking the size first.
  if (size < (enhanced ? 88u : 18u)) throw EGraphicsError(kStreamReadError);
  if (!isMetafile(data, size, enhanced)) throw EGraphicsError(kMetafileNotValid);
  throw EGraphicsError(kMetafileMessage);
}
}  // namespace

void readEnhancedMetafile(const std::uint8_t* data, std::size_t size, TBitmap&) { refuse(data, size, true); }
void readMetafile(const std::uint8_t* data, std::size_t size, TBitmap&) { refuse(data, size, false); }
