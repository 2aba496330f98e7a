// Pixels of a bitmap's rows as 8-bit red, green and blue: the one way the
// screen, the clipboard, the preview and the picture writers turn pixel
// values into colours. The loop for the bitmap's depth and format is picked
// once, when the converter is made, so no pixel asks for it again; the
// colours are those TBitmap::ValueToColor gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/TBitmap.h"

class RgbRows {
 public:
  // For the rows of `bitmap`, or of any bitmap of that format; the
  // converter keeps no reference to it.
  explicit RgbRows(const TBitmap& bitmap);
  RgbRows(int bitsPerPixel, const std::vector<std::uint32_t>& palette, TBitFields masks);

  // Pixels x0 <= x < x1 of a row packed as the bitmap packs it (ReadRow,
  // or a tile row) as R, G, B bytes, 3 · (x1 − x0) of them from rgb[0].
  void toRgb(const std::uint8_t* row, int x0, int x1, std::uint8_t* rgb) const { rgb_(*this, row, x0, x1, rgb); }
  // The same as 0xFFRRGGBB words, out[x] for each x (the screen's and Qt's
  // 32-bit layout).
  void toXrgb(const std::uint8_t* row, int x0, int x1, std::uint32_t* out) const { xrgb_(*this, row, x0, x1, out); }

  // A bitmap's row y, whole, as R, G, B bytes: rgb takes 3 · Width() bytes.
  // `scratch` holds the packed row between calls.
  static void bitmapRow(const TBitmap& bitmap, const RgbRows& rows, int y, std::vector<std::uint8_t>& scratch,
                        std::uint8_t* rgb);

 private:
  using RgbLoop = void (*)(const RgbRows&, const std::uint8_t*, int, int, std::uint8_t*);
  using XrgbLoop = void (*)(const RgbRows&, const std::uint8_t*, int, int, std::uint32_t*);
  struct Channel {
    int shift = 0;             // where the field's top 8 bits (or the whole of a shorter one) begin
    std::uint32_t mask = 0;    // those bits, after the shift
    std::uint8_t expand[256];  // a shorter field's value widened to 8 bits
  };

  template <class Conv>
  void pick();

  RgbLoop rgb_ = nullptr;
  XrgbLoop xrgb_ = nullptr;
  // 1, 4 and 8 bits: the colours of every value the depth has (0xFFRRGGBB),
  // black past the colour table.
  std::uint32_t table_[256] = {};
  // Bit fields (16 bits, and 32 bits with masks).
  Channel red_, green_, blue_;
  // The format, for fields that no shift and table describe exactly.
  int bpp_ = 24;
  TBitFields masks_;
  friend struct RgbRowsLoops;
};
