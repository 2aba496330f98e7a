// Basic value types of the graphics layer: colours, points, rectangles and the
// drawing attributes of a canvas. Plain C++, shared by every part of the program.
#pragma once

#include "graphics/Errors.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

// A colour in the form 0x00BBGGRR; negative values are system colours, which
// only the window layer knows how to resolve.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
// What GetPixel answers for a point outside the bitmap.
constexpr TColor clInvalid = -1;

constexpr TColor rgbColor(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int colorRed(TColor c) { return c & 0xFF; }
constexpr int colorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int colorBlue(TColor c) { return (c >> 16) & 0xFF; }

// The colour as six hex digits, red first ("ff8000"), as canvas scripts and
// pixel reports write colours.
inline std::string hex6(TColor c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x", colorRed(c), colorGreen(c), colorBlue(c));
  return buf;
}

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Left/top inclusive, right/bottom exclusive, as the platform's rectangles; a
// rectangle handed to a stretching copy may be "inverted" (right < left).
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum TPenStyle { psSolid, psDash, psDot };
enum TPenMode { pmCopy, pmNotXor };
enum TBrushStyle { bsSolid, bsClear };
enum TFillStyle { fsSurface, fsBorder };

// An error raised by the graphics layer or the picture codecs. what() is the
// message the error box shows (without the trailing full stop it may add).
class EGraphicsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class EOutOfResources : public EGraphicsError {
 public:
  EOutOfResources() : EGraphicsError(kOutOfResources) {}
};

// The text the error box shows for an error's message (UTF-8): the message
// followed by a full stop, unless it is empty or ends in a character whose
// code is not above that of "." (so "Unknown picture file extension (.%s)"
// gets none). A character beyond ASCII ends in a byte above it.
inline std::string withFullStop(std::string message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  return message;
}
