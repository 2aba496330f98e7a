// The stretching copy (CopyRect) and Draw. Both go through one routine that
// works out, per axis, which source pixel each destination pixel takes, and
// then copies row by row: whole tile runs by memcpy when the two bitmaps share
// a pixel format and the columns run in step; otherwise each destination row
// is fetched from the source as pixel values in a loop compiled for the
// source's depth, mapped to the destination's format, and stored in a loop
// compiled for the destination's.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "graphics/internal/PixelDepth.h"
#include "graphics/internal/TileAccess.h"

namespace {

constexpr int kTile = TBitmap::kTile;
__extension__ using Int128 = __int128;

// For the destination pixels [first, first + src.size()) of one axis, the
// source pixel each one takes; when the axis shrinks, each also takes the
// source pixels from low[i] up to src[i] (or down, when mirrored).
struct AxisMap {
  int first = 0;
  std::vector<int> src;
  std::vector<int> low;  // empty unless the axis shrinks
  bool empty() const { return src.empty(); }
  // Whether src[i] == src[0] + i throughout.
  bool inStep() const {
    if (!low.empty()) return false;
    for (std::size_t i = 1; i < src.size(); ++i) {
      if (src[i] != src[0] + static_cast<int>(i)) return false;
    }
    return true;
  }
};

// One axis of the copy: destination `d` with signed extent `dExt` on an axis
// of `dSize` pixels, source `s` with signed extent `sExt` on `sSize` pixels.
// A negative extent counts from its corner pixel downwards (corner 5, extent
// -5 covers pixels 5 to 1), so a destination and a source of opposite signs
// mirror the image. With span sizes m (destination) and n (source),
// destination pixel j takes source pixel ((2j + 1) n - 1) / 2m when the span
// grows or keeps its size, and ((j + 1) n - ceil(m / 2)) / m when it shrinks;
// a shrinking copy also ANDs in the source pixels skipped since the previous
// one, as the platform's default stretching mode does. Source pixels outside
// the source bitmap leave their destination pixels alone. Where the source
// has to be cut, a mirrored copy reverses just the part of the source that
// exists, in the place that part takes in an unmirrored copy, as the platform
// does; except that a negative source extent whose corner is the pixel just
// past the bitmap's end is not cut but loses that one pixel.
AxisMap mapAxis(long long d, long long dExt, int dSize, long long s, long long sExt, int sSize) {
  AxisMap map;
  if (dExt == 0 || sExt == 0) return map;
  const long long m = std::llabs(dExt);
  const long long n = std::llabs(sExt);
  const long long dLow = dExt > 0 ? d : d + dExt + 1;
  const long long sLow = sExt > 0 ? s : s + sExt + 1;
  const bool mirrored = (dExt > 0) != (sExt > 0);
  const bool shrinks = m < n;
  const bool uncut = sExt < 0 && s + sExt >= 0 && s <= sSize;
  // Extents run up to 2^32 (from INT_MIN to INT_MAX), and their products
  // pass 64 bits; up to 2^30 they stay well below.
  const bool huge = m > (1LL << 30) || n > (1LL << 30);
  auto offsetOf = [&](long long j) -> long long {
    if (huge) {
      const Int128 J = j, N = n, M = m;
      return static_cast<long long>(shrinks ? ((J + 1) * N - (M + 1) / 2) / M : ((2 * J + 1) * N - 1) / (2 * M));
    }
    return shrinks ? ((j + 1) * n - (m + 1) / 2) / m : ((2 * j + 1) * n - 1) / (2 * m);
  };
  // The first j in [0, m] whose source pixel is at or past `pixel`.
  auto firstAt = [&](long long pixel) {
    long long lo = 0, hi = m;
    while (lo < hi) {
      const long long mid = (lo + hi) / 2;
      if (sLow + offsetOf(mid) >= pixel) hi = mid;
      else lo = mid + 1;
    }
    return lo;
  };

  // The destination span [jLo, jHi) whose source pixels exist.
  const long long jLo = uncut ? 0 : firstAt(0);
  const long long jHi = uncut ? m : firstAt(sSize);
  // Clipped to the destination bitmap.
  long long from = std::max(jLo, -dLow);
  const long long to = std::min(jHi, static_cast<long long>(dSize) - dLow);
  map.src.reserve(static_cast<std::size_t>(std::max(0LL, to - from)));
  for (long long j = from; j < to; ++j) {
    const long long k = mirrored ? jLo + jHi - 1 - j : j;
    const long long sx = sLow + offsetOf(k);
    if (sx < 0 || sx >= sSize) {  // the lost pixel of an uncut span, at one of its ends
      if (map.src.empty()) from = j + 1;
      continue;
    }
    map.src.push_back(static_cast<int>(sx));
    if (shrinks) {
      const long long first = k == 0 ? sLow : sLow + offsetOf(k - 1) + 1;
      map.low.push_back(static_cast<int>(std::max(0LL, first)));
    }
  }
  map.first = static_cast<int>(dLow + from);
  return map;
}

bool sameFormat(const TBitmap& a, const TBitmap& b) {
  if (a.BitsPerPixel() != b.BitsPerPixel()) return false;
  if (a.BitsPerPixel() <= 8) return a.Palette() == b.Palette();
  return a.Masks() == b.Masks();
}

// A colour as a pixel value of `dst` for a copied pixel: the nearest entry of
// a colour table (the first of equally near ones), without the pen and brush
// rule of two-colour bitmaps. From a source without a colour table into 256
// colours the platform looks colours up on a grid of 32 levels per channel,
// so there (`grid`) the entry nearest to the centre of the colour's grid cell
// is taken. Other formats truncate the channels.
std::uint32_t copiedValue(const TBitmap& dst, TColor color, bool grid) {
  if (dst.BitsPerPixel() > 8) return dst.ColorToValue(color);
  auto level = [grid](int channel) { return grid ? (channel & 0xF8) | 4 : channel; };
  return dst.NearestEntry(level(colorRed(color)), level(colorGreen(color)), level(colorBlue(color)));
}

// Source pixel value -> destination pixel value between two formats, with a
// table for colour-table sources and a small cache for the others.
class ValueConverter {
 public:
  ValueConverter(const TBitmap& src, const TBitmap& dst)
      : src_(src), dst_(dst), grid_(src.BitsPerPixel() > 8 && dst.BitsPerPixel() == 8) {
    if (src.BitsPerPixel() <= 8) {
      table_.resize(std::size_t{1} << src.BitsPerPixel());
      for (std::size_t v = 0; v < table_.size(); ++v) {
        table_[v] = copiedValue(dst, src.ValueToColor(static_cast<std::uint32_t>(v)), grid_);
      }
    } else {
      keys_.fill(~0u);
    }
  }
  std::uint32_t operator()(std::uint32_t v) {
    if (!table_.empty()) return table_[v];
    const std::size_t slot = (v * 2654435761u) >> (32 - kCacheBits);
    if (keys_[slot] != v) {
      keys_[slot] = v;
      values_[slot] = copiedValue(dst_, src_.ValueToColor(v), grid_);
    }
    return values_[slot];
  }

 private:
  static constexpr int kCacheBits = 12;
  const TBitmap& src_;
  const TBitmap& dst_;
  bool grid_;
  std::vector<std::uint32_t> table_;
  std::array<std::uint32_t, 1u << kCacheBits> keys_{};
  std::array<std::uint32_t, 1u << kCacheBits> values_{};
};

// Copies the columns [sx0, sx0 + count) of the source rows `rows` to the
// same-format destination from column dx0 on, byte-sized pixels only. The
// destination is walked a tile at a time, so each tile is made writable once
// and its rows lie a fixed stride apart; each of its rows takes at most two
// pieces, from the two source tiles it straddles.
void copyBlockBytes(const TBitmap& source, const AxisMap& rows, int sx0, int count, TBitmap& dst, int dx0) {
  const int bytes = source.BitsPerPixel() / 8;
  const tiles::Reader src(source);
  tiles::Writer out(dst);
  const std::size_t rowBytes = out.rowBytes();
  const int shift = dx0 - sx0;
  const int n = static_cast<int>(rows.src.size());
  for (int r0 = 0; r0 < n;) {
    const int dyTop = rows.first + r0;
    const int r1 = std::min(n, r0 + kTile - dyTop % kTile);  // the rows of this band of tiles
    for (const tiles::Piece piece : tiles::pieces(dx0, dx0 + count)) {
      const int a = piece.x0, b = piece.x1;
      const int sa = a - shift, stx = sa / kTile;
      const int m = std::min(b, (stx + 1) * kTile + shift);  // where the second source tile starts
      const std::size_t firstBytes = static_cast<std::size_t>(m - a) * bytes;
      const std::size_t secondBytes = static_cast<std::size_t>(b - m) * bytes;
      const std::size_t from = static_cast<std::size_t>(sa - stx * kTile) * bytes;
      out.note(a, dyTop, b, dyTop + (r1 - r0));
      std::uint8_t* to = out.rowUnnoted(piece.tile, dyTop) + static_cast<std::size_t>(piece.from()) * bytes;
      for (int r = r0; r < r1; ++r, to += rowBytes) {
        const int sy = rows.src[static_cast<std::size_t>(r)];
        std::memcpy(to, src.row(stx, sy) + from, firstBytes);
        if (secondBytes != 0) std::memcpy(to + firstBytes, src.row(stx + 1, sy), secondBytes);
      }
    }
    r0 = r1;
  }
}

// The source pixel values of destination row r, one per column of `cols`.
// A shrinking copy takes for each the AND of the source pixels it stands for.
template <class Depth>
void fetchRow(Depth, const tiles::Reader& src, const AxisMap& rows, std::size_t r, const AxisMap& cols,
              std::uint32_t* line) {
  const std::size_t count = cols.src.size();
  if (rows.low.empty() && cols.low.empty()) {
    const int sy = rows.src[r];
    int rowTile = -1;
    const std::uint8_t* in = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
      const int sx = cols.src[i];
      if (sx / kTile != rowTile) {
        rowTile = sx / kTile;
        in = src.row(rowTile, sy);
      }
      line[i] = Depth::read(in, sx % kTile);
    }
    return;
  }
  const int y0 = rows.low.empty() ? rows.src[r] : std::min(rows.low[r], rows.src[r]);
  const int y1 = rows.low.empty() ? rows.src[r] : std::max(rows.low[r], rows.src[r]);
  for (std::size_t i = 0; i < count; ++i) {
    const int x0 = cols.low.empty() ? cols.src[i] : std::min(cols.low[i], cols.src[i]);
    const int x1 = cols.low.empty() ? cols.src[i] : std::max(cols.low[i], cols.src[i]);
    std::uint32_t v = ~0u;
    for (int sy = y0; sy <= y1; ++sy) {
      for (int sx = x0; sx <= x1; ++sx) v &= Depth::read(src.row(sx / kTile, sy), sx % kTile);
    }
    line[i] = v;
  }
}

// Pixel values into the columns [first, first + count) of destination row dy.
template <class Depth>
void storeRow(Depth, tiles::Writer& dst, int dy, int first, int count, const std::uint32_t* line) {
  for (const tiles::Piece piece : tiles::pieces(first, first + count)) {
    std::uint8_t* out = dst.rowForWrite(piece.tile, dy);
    const std::uint32_t* v = line + (piece.x0 - first);
    for (int x = piece.from(); x < piece.to(); ++x) Depth::write(out, x, *v++);
  }
}

// The copy of the source's rectangle from corner (sx, sy) with signed
// extents (sw, sh) to the destination's from (dx, dy) with (dw, dh), in 64
// bits: corners and extents of int rectangles may take 33 bits.
void stretchCopy(TBitmap& dst, long long dx, long long dy, long long dw, long long dh, const TBitmap& source,
                 long long sx, long long sy, long long sw, long long sh) {
  if (dst.Empty() || source.Empty()) return;
  // Copying within one bitmap reads from a snapshot of it (shared until written).
  TBitmap snapshot;
  const TBitmap* srcPtr = &source;
  if (&source == &dst) {
    snapshot.Assign(source);
    srcPtr = &snapshot;
  }
  const TBitmap& src = *srcPtr;
  const AxisMap cols = mapAxis(dx, dw, dst.Width(), sx, sw, src.Width());
  const AxisMap rows = mapAxis(dy, dh, dst.Height(), sy, sh, src.Height());
  if (cols.empty() || rows.empty()) return;

  const int bpp = dst.BitsPerPixel();
  const int count = static_cast<int>(cols.src.size());
  const bool same = sameFormat(src, dst);
  if (same && cols.inStep() && bpp >= 8) {
    copyBlockBytes(src, rows, cols.src[0], count, dst, cols.first);
    return;
  }
  ValueConverter convert(src, dst);
  const tiles::Reader in(src);
  tiles::Writer out(dst);
  std::vector<std::uint32_t> line(cols.src.size());
  for (std::size_t r = 0; r < rows.src.size(); ++r) {
    pixels::withDepth(src.BitsPerPixel(), [&](auto depth) { fetchRow(depth, in, rows, r, cols, line.data()); });
    if (!same) {
      for (std::uint32_t& v : line) v = convert(v);
    }
    pixels::withDepth(bpp, [&](auto depth) {
      storeRow(depth, out, rows.first + static_cast<int>(r), cols.first, count, line.data());
    });
  }
}

}  // namespace

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
  auto extent = [](int from, int to) { return static_cast<long long>(to) - from; };
  stretchCopy(bitmap_, dest.Left, dest.Top, extent(dest.Left, dest.Right), extent(dest.Top, dest.Bottom),
              source.Bitmap(), sourceRect.Left, sourceRect.Top, extent(sourceRect.Left, sourceRect.Right),
              extent(sourceRect.Top, sourceRect.Bottom));
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  stretchCopy(bitmap_, x, y, bitmap.Width(), bitmap.Height(), bitmap, 0, 0, bitmap.Width(), bitmap.Height());
}
