// Building PNG files byte by byte for the tests: any colour type, bit depth,
// filter and interlacing, with the chunks as given, so that tests can build
// broken ones too.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PictureFiles.h"

namespace picturetest {

struct PngPicture {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int depth = 8;
  bool interlaced = false;
  std::vector<std::uint32_t> palette{};  // 0x00RRGGBB
  Bytes trns{};                          // the tRNS chunk's data, none when empty
  // Channel c of pixel (x, y), as the file stores it.
  std::function<std::uint32_t(int x, int y, int c)> sample = [](int, int, int) { return 0u; };
  // The filter of every row, 0 to 4; -1 takes each in turn, row by row.
  int filter = 0;
  int idatChunks = 1;  // the compressed stream split over this many chunks
  Bytes extra{};       // chunks put in before the first IDAT, as they are
};

inline int pngChannels(int colourType) {
  switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
  }
}

inline void putBe32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// A chunk with its length and CRC.
inline Bytes pngChunk(const char* type, const Bytes& data) {
  Bytes b;
  putBe32(b, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  b.insert(b.end(), body.begin(), body.end());
  putBe32(b, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return b;
}

inline Bytes pngIhdr(std::uint32_t w, std::uint32_t h, int depth, int colourType, bool interlaced) {
  Bytes d;
  putBe32(d, w);
  putBe32(d, h);
  d.push_back(static_cast<std::uint8_t>(depth));
  d.push_back(static_cast<std::uint8_t>(colourType));
  d.push_back(0);
  d.push_back(0);
  d.push_back(interlaced ? 1 : 0);
  return pngChunk("IHDR", d);
}

inline Bytes zlibCompress(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes z(size);
  compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(size);
  return z;
}

// The scanlines of the picture (or of one interlace pass), filtered, each
// after its filter type byte.
inline Bytes pngScanlines(const PngPicture& s, int x0, int dx, int y0, int dy) {
  const int channels = pngChannels(s.colourType);
  const int bits = channels * s.depth;
  const std::size_t pixelBytes = static_cast<std::size_t>(std::max(1, bits / 8));
  Bytes out;
  Bytes prev;
  int row = 0;
  for (int y = y0; y < static_cast<int>(s.height); y += dy, ++row) {
    std::vector<int> xs;
    for (int x = x0; x < static_cast<int>(s.width); x += dx) xs.push_back(x);
    if (xs.empty()) return out;  // a pass without pixels has no scanlines
    Bytes raw((xs.size() * static_cast<std::size_t>(bits) + 7) / 8, 0);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      for (int c = 0; c < channels; ++c) {
        const std::uint32_t v = s.sample(xs[i], y, c);
        const std::size_t bit = (i * channels + static_cast<std::size_t>(c)) * s.depth;
        if (s.depth == 16) {
          raw[bit / 8] = static_cast<std::uint8_t>(v >> 8);
          raw[bit / 8 + 1] = static_cast<std::uint8_t>(v);
        } else {
          raw[bit / 8] |= static_cast<std::uint8_t>(v << (8 - s.depth - bit % 8));
        }
      }
    }
    if (prev.empty()) prev.assign(raw.size(), 0);
    const int filter = s.filter >= 0 ? s.filter : row % 5;
    out.push_back(static_cast<std::uint8_t>(filter));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const int a = i >= pixelBytes ? raw[i - pixelBytes] : 0, b = prev[i];
      const int c = i >= pixelBytes ? prev[i - pixelBytes] : 0;
      int p = 0;
      switch (filter) {
        case 1: p = a; break;
        case 2: p = b; break;
        case 3: p = (a + b) / 2; break;
        case 4: {
          const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
          p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: break;
      }
      out.push_back(static_cast<std::uint8_t>(raw[i] - p));
    }
    prev = raw;
  }
  return out;
}

inline Bytes pngSignature() { return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}; }

// The compressed pixel data alone.
inline Bytes pngImageData(const PngPicture& s) {
  Bytes raw;
  if (!s.interlaced) {
    raw = pngScanlines(s, 0, 1, 0, 1);
  } else {
    static const int passes[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                     {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
    for (const auto& p : passes) {
      const Bytes pass = pngScanlines(s, p[0], p[1], p[2], p[3]);
      raw.insert(raw.end(), pass.begin(), pass.end());
    }
  }
  return zlibCompress(raw);
}

inline Bytes makePng(const PngPicture& s) {
  Bytes b = pngSignature();
  const Bytes ihdr = pngIhdr(s.width, s.height, s.depth, s.colourType, s.interlaced);
  b.insert(b.end(), ihdr.begin(), ihdr.end());
  b.insert(b.end(), s.extra.begin(), s.extra.end());
  if (!s.palette.empty()) {
    Bytes d;
    for (std::uint32_t e : s.palette) {
      d.push_back(static_cast<std::uint8_t>(e >> 16));
      d.push_back(static_cast<std::uint8_t>(e >> 8));
      d.push_back(static_cast<std::uint8_t>(e));
    }
    const Bytes plte = pngChunk("PLTE", d);
    b.insert(b.end(), plte.begin(), plte.end());
  }
  if (!s.trns.empty()) {
    const Bytes trns = pngChunk("tRNS", s.trns);
    b.insert(b.end(), trns.begin(), trns.end());
  }
  const Bytes z = pngImageData(s);
  const std::size_t pieces = static_cast<std::size_t>(std::max(1, s.idatChunks));
  const std::size_t step = (z.size() + pieces - 1) / pieces;
  for (std::size_t at = 0; at < z.size(); at += step) {
    const Bytes idat = pngChunk("IDAT", Bytes(z.begin() + static_cast<std::ptrdiff_t>(at),
                                               z.begin() + static_cast<std::ptrdiff_t>(std::min(z.size(), at + step))));
    b.insert(b.end(), idat.begin(), idat.end());
  }
  const Bytes end = pngChunk("IEND", {});
  b.insert(b.end(), end.begin(), end.end());
  return b;
}

}  // namespace picturetest
