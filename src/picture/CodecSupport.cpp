/*
 * Turns a sink's exception into a false return that can be rethrown later, matches a file's
 * leading bytes against a signature, and builds or recognises grey colour tables.
 */
#include "picture/CodecSupport.h"

#include <algorithm>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "graphics/Types.h"

namespace codec {

bool GuardedSink::put(const std::uint8_t* data, std::size_t size) noexcept {
  // After one failure the sink is not called again, so no later bytes can follow a gap.
  if (failure_) return false;
  try {
    sink_(data, size);
  } catch (...) {
    failure_ = std::current_exception();
    return false;
  }
  return true;
}

void GuardedSink::fail() const {
  if (failure_) std::rethrow_exception(failure_);
  throw EGraphicsError(kStreamWriteError);
}

void checkSignature(const std::uint8_t* data, std::size_t size, std::string_view signature, const char* notValid) {
  // The bytes are compared before the length is judged, so a short file that already differs gives
  // notValid, not a read error.
  const std::size_t n = std::min(size, signature.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (signature[i] != '?' && data[i] != static_cast<std::uint8_t>(signature[i])) throw EGraphicsError(notValid);
  }
  if (size < signature.size()) throw EGraphicsError(kStreamReadError);
}

std::vector<std::uint32_t> greyTable() {
  std::vector<std::uint32_t> table(256);
  for (std::uint32_t i = 0; i < 256; ++i) table[i] = (i << 16) | (i << 8) | i;
  return table;
}

bool greyPaletteOnly(const TBitmap& bitmap) {
  // An empty table is refused here because all_of would return true for it.
  if (bitmap.BitsPerPixel() > 8 || bitmap.Palette().empty()) return false;
  return std::all_of(bitmap.Palette().begin(), bitmap.Palette().end(), [](std::uint32_t e) {
    return ((e >> 16) & 0xFF) == (e & 0xFF) && ((e >> 8) & 0xFF) == (e & 0xFF);
  });
}

}  // namespace codec
