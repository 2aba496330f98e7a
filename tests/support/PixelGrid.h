// Pictures as text, for tests that state the pixels they expect as a small
// grid: one character per pixel, one row per line.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "graphics/TBitmap.h"

namespace pixelgrid {

// A colour's character in a grid.
using Legend = std::map<TColor, char>;
// White '.', black '#'.
inline const Legend kInk = {{clWhite, '.'}, {clBlack, '#'}};

// The rows of the part of b from (x0, y0) to (x1, y1), both exclusive: each
// pixel as its colour's character in the legend, `other` for the colours the
// legend lacks.
inline std::vector<std::string> rows(const TBitmap& b, int x0, int y0, int x1, int y1, const Legend& legend = kInk,
                                     char other = 'o') {
  std::vector<std::string> out;
  for (int y = y0; y < y1; ++y) {
    std::string row;
    for (int x = x0; x < x1; ++x) {
      const auto it = legend.find(b.PixelColor(x, y));
      row += it == legend.end() ? other : it->second;
    }
    out.push_back(row);
  }
  return out;
}

// The rows of the whole bitmap.
inline std::vector<std::string> rows(const TBitmap& b, const Legend& legend = kInk, char other = 'o') {
  return rows(b, 0, 0, b.Width(), b.Height(), legend, other);
}

// The rows as one text, each row ended by a newline.
inline std::string joined(const std::vector<std::string>& rows) {
  std::string s;
  for (const std::string& r : rows) s += r + "\n";
  return s;
}

}  // namespace pixelgrid
