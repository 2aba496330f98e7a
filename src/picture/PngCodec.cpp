#include "picture/PngCodec.h"

#include <isa-l/igzip_lib.h>
#include <spng.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/Errors.h"
#include "graphics/RgbRows.h"
#include "graphics/TBitmap.h"
#include "graphics/internal/PixelDepth.h"
#include "picture/Limits.h"
#include "picture/PreviewRows.h"

namespace {
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Context {
  spng_ctx* ctx;
  explicit Context(int flags) : ctx(spng_ctx_new(flags)) {
    if (!ctx) throw std::bad_alloc();
  }
  ~Context() { spng_ctx_free(ctx); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
};

bool endOfData(int rc) { return rc == SPNG_EOF || rc == SPNG_IO_EOF || rc == SPNG_IO_ERROR || rc == SPNG_EIO; }

[[noreturn]] void refuse(int rc) {
  if (rc == SPNG_EMEM) throw EOutOfResources();
  throw EGraphicsError(endOfData(rc) ? kStreamReadError : kPngNotValid);
}

// Where the file's bytes come from.
struct Source {
  const std::uint8_t* data = nullptr;  // the whole file in memory, or
  int fd = -1;                         // a file read piece by piece
  std::uint64_t size = 0;
};

// Up to n bytes from `at` (fewer where the file ends); how many.
std::size_t readAt(const Source& src, std::uint64_t at, std::size_t n, std::uint8_t* out) {
  if (at >= src.size) return 0;
  n = static_cast<std::size_t>(std::min<std::uint64_t>(n, src.size - at));
  if (src.data) {
    std::memcpy(out, src.data + at, n);
    return n;
  }
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(src.fd, out + got, n - got, static_cast<off_t>(at + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // a failed read, or the file became shorter meanwhile
    got += static_cast<std::size_t>(r);
  }
  return got;
}

std::uint32_t be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The file as the library reads it: the chunks the picture is made of
// (every critical chunk, and the transparency), without the ancillary ones
// (text, profiles, times). The program shows none of them, and the library
// would inflate a compressed text chunk whole, however large.
struct ChunkFilter {
  const Source& src;
  std::uint64_t at = 0;    // the next byte of the file
  std::uint64_t left = 8;  // bytes of a kept chunk (at first the signature) still to pass on
};

int readFiltered(spng_ctx*, void* user, void* dest, std::size_t length) {
  ChunkFilter& f = *static_cast<ChunkFilter*>(user);
  auto* out = static_cast<std::uint8_t*>(dest);
  while (length > 0) {
    if (f.left == 0) {
      std::uint8_t head[8];
      if (readAt(f.src, f.at, 8, head) < 8) return SPNG_IO_EOF;
      const std::uint64_t whole = 12 + std::uint64_t{be32(head)};
      const bool critical = (head[4] & 0x20) == 0;
      if (critical || std::memcmp(head + 4, "tRNS", 4) == 0) {
        f.left = whole;
      } else {
        f.at += whole;
        continue;
      }
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, f.left));
    const std::size_t got = readAt(f.src, f.at, want, out);
    if (got < want) return SPNG_IO_EOF;
    f.at += got;
    f.left -= got;
    out += got;
    length -= got;
  }
  return 0;
}

// The first bytes of the file: a wrong signature is refused at once, a file
// that ends inside it is cut short.
void checkSignature(const Source& src) {
  std::uint8_t head[8] = {};
  const std::size_t got = readAt(src, 0, 8, head);
  if (!std::equal(head, head + got, kSignature)) throw EGraphicsError(kPngNotValid);
  if (got < 8) throw EGraphicsError(kStreamReadError);
}

// How the samples of a scanline become the bitmap's pixel values.
enum class Kind {
  Packed,    // palette or grey of 1, 4 or 8 bits: the bitmap's own layout
  Grey2,     // 2-bit samples into a 4-bit bitmap
  Grey16,    // 16-bit grey into 8 bits, with a transparent grey
  GreyAlpha, // grey and alpha of 8 or 16 bits over white
  Rgb8,      // 8-bit RGB, with a transparent colour
  Rgb16,
  RgbAlpha,  // RGBA of 8 or 16 bits over white
};

// The decoded picture's description, from its headers.
struct Layout {
  int width = 0, height = 0;
  int depth = 0;      // of the file's samples
  bool interlaced = false;
  Kind kind = Kind::Packed;
  int bitmapBits = 24;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB, transparency applied
  bool keyed = false;                  // a transparent grey or colour (16 bits, and 8-bit RGB)
  std::uint16_t keyR = 0, keyG = 0, keyB = 0;
};

std::uint32_t overWhite(std::uint32_t c, std::uint32_t a) { return (c * a + 255 * (255 - a) + 127) / 255; }
std::uint32_t to8(std::uint32_t v16) { return (v16 * 255 + 32767) / 65535; }

Layout readLayout(spng_ctx* ctx) {
  spng_ihdr ihdr{};
  if (const int rc = spng_get_ihdr(ctx, &ihdr)) refuse(rc);
  Layout l;
  l.depth = ihdr.bit_depth;
  l.interlaced = ihdr.interlace_method != 0;
  const int type = ihdr.color_type;
  l.bitmapBits = type == SPNG_COLOR_TYPE_INDEXED || type == SPNG_COLOR_TYPE_GRAYSCALE
                     ? (l.depth == 1 ? 1 : l.depth <= 4 ? 4 : 8)
                 : type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 8
                                                          : 24;
  // Refused before anything else of the file is read.
  requireBitmapFits(ihdr.width, ihdr.height, l.bitmapBits);
  l.width = static_cast<int>(ihdr.width);
  l.height = static_cast<int>(ihdr.height);

  spng_trns trns{};
  const int trnsRc = spng_get_trns(ctx, &trns);
  if (trnsRc != 0 && trnsRc != SPNG_ECHUNKAVAIL) refuse(trnsRc);
  const bool hasTrns = trnsRc == 0;
  switch (type) {
    case SPNG_COLOR_TYPE_INDEXED: {
      spng_plte plte{};
      if (const int rc = spng_get_plte(ctx, &plte)) refuse(rc == SPNG_ECHUNKAVAIL ? SPNG_ENOPLTE : rc);
      for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
        std::uint32_t r = plte.entries[i].red, g = plte.entries[i].green, b = plte.entries[i].blue;
        if (hasTrns && i < trns.n_type3_entries) {
          const std::uint32_t a = trns.type3_alpha[i];
          r = overWhite(r, a);
          g = overWhite(g, a);
          b = overWhite(b, a);
        }
        l.palette.push_back((r << 16) | (g << 8) | b);
      }
      l.kind = l.depth == 2 ? Kind::Grey2 : Kind::Packed;
      break;
    }
    case SPNG_COLOR_TYPE_GRAYSCALE: {
      const int levels = l.depth >= 8 ? 256 : 1 << l.depth;
      for (int v = 0; v < levels; ++v) {
        const std::uint32_t g = static_cast<std::uint32_t>(v * 255 / (levels - 1));
        l.palette.push_back(g * 0x010101u);
      }
      if (hasTrns && l.depth <= 8 && trns.gray < levels) l.palette[trns.gray] = 0xFFFFFF;
      l.kind = l.depth == 2 ? Kind::Grey2 : l.depth == 16 ? Kind::Grey16 : Kind::Packed;
      l.keyed = hasTrns && l.depth == 16;
      l.keyG = trns.gray;
      break;
    }
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      for (std::uint32_t v = 0; v < 256; ++v) l.palette.push_back(v * 0x010101u);
      l.kind = Kind::GreyAlpha;
      break;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      l.kind = l.depth == 16 ? Kind::Rgb16 : Kind::Rgb8;
      l.keyed = hasTrns;
      l.keyR = trns.red;
      l.keyG = trns.green;
      l.keyB = trns.blue;
      break;
    default: l.kind = Kind::RgbAlpha; break;
  }
  return l;
}

// Bytes of one scanline of `pixels` pixels as the file stores it.
std::size_t scanlineBytes(const Layout& l, int channels, int pixels) {
  return (static_cast<std::size_t>(pixels) * channels * l.depth + 7) / 8;
}
int channelsOf(Kind kind) {
  switch (kind) {
    case Kind::GreyAlpha: return 2;
    case Kind::Rgb8:
    case Kind::Rgb16: return 3;
    case Kind::RgbAlpha: return 4;
    default: return 1;
  }
}

// Pixel i of a scanline as the bitmap's pixel value.
std::uint32_t valueAt(const Layout& l, const std::uint8_t* s, int i) {
  // 16-bit samples as the file stores them, most significant byte first.
  const auto u16 = [s](std::size_t at) { return static_cast<std::uint32_t>((s[2 * at] << 8) | s[2 * at + 1]); };
  switch (l.kind) {
    case Kind::Packed: return pixels::read(s, i, l.depth);
    case Kind::Grey2: return (s[i >> 2] >> (6 - 2 * (i & 3))) & 3u;
    case Kind::Grey16: {
      const std::uint32_t g = u16(i);
      return l.keyed && g == l.keyG ? 255 : to8(g);
    }
    case Kind::GreyAlpha: {
      const std::uint32_t g = l.depth == 16 ? to8(u16(2 * i)) : s[2 * i];
      const std::uint32_t a = l.depth == 16 ? to8(u16(2 * i + 1)) : s[2 * i + 1];
      return overWhite(g, a);
    }
    case Kind::Rgb8: {
      const std::uint8_t* p = s + 3 * i;
      if (l.keyed && p[0] == l.keyR && p[1] == l.keyG && p[2] == l.keyB) return 0xFFFFFF;
      return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    case Kind::Rgb16: {
      const std::uint32_t r = u16(3 * i), g = u16(3 * i + 1), b = u16(3 * i + 2);
      if (l.keyed && r == l.keyR && g == l.keyG && b == l.keyB) return 0xFFFFFF;
      return (to8(r) << 16) | (to8(g) << 8) | to8(b);
    }
    case Kind::RgbAlpha: {
      std::uint32_t c[4];
      for (int k = 0; k < 4; ++k) c[k] = l.depth == 16 ? to8(u16(4 * i + k)) : s[4 * i + k];
      return (overWhite(c[0], c[3]) << 16) | (overWhite(c[1], c[3]) << 8) | overWhite(c[2], c[3]);
    }
  }
  return 0;
}

// The pixels x0, x0 + dx, … of a row, from a scanline of `count` pixels, into
// a row in the bitmap's layout.
void placeScanline(const Layout& l, const std::uint8_t* s, int x0, int dx, int count, std::uint8_t* row) {
  if (x0 == 0 && dx == 1) {
    // The common rows: whole, and for the plain kinds copied as they are.
    if (l.kind == Kind::Packed) {
      std::memcpy(row, s, scanlineBytes(l, 1, count));
      return;
    }
    if (l.kind == Kind::Rgb8 && !l.keyed) {
      for (int i = 0; i < count; ++i, s += 3, row += 3) {
        row[0] = s[2];
        row[1] = s[1];
        row[2] = s[0];
      }
      return;
    }
  }
  pixels::withDepth(l.bitmapBits, [&](auto depth) {
    for (int i = 0, x = x0; i < count; ++i, x += dx) depth.write(row, x, valueAt(l, s, i));
  });
}

// Adam7: where each pass's pixels lie.
struct Pass {
  int x0, dx;
};
constexpr Pass kPasses[7] = {{0, 8}, {4, 8}, {0, 4}, {2, 4}, {0, 2}, {1, 2}, {0, 1}};

// --- The pixel data of plain pictures --------------------------------------
//
// Most time of a big picture goes into undoing the rows' filters, which the
// library does a byte at a time. Pictures that are not interlaced have their
// compressed stream inflated here, a row at a time, and their filters undone
// a pixel at a time; the library reads their headers and everything else.

// The compressed stream: the data of the IDAT chunks, one after the other,
// from the first one on.
class IdatData {
 public:
  explicit IdatData(const Source& src) : src_(src) {}

  // The next piece of the stream; false where it ends (a chunk other than
  // IDAT, or the end of the file).
  bool next(const std::uint8_t*& data, std::size_t& n) {
    while (left_ == 0) {
      if (!atIdat_ && started_) return false;
      std::uint8_t head[8];
      if (!read(pos_, 8, head)) return false;
      const std::uint32_t length = be32(head);
      const bool idat = std::memcmp(head + 4, "IDAT", 4) == 0;
      if (length > 0x7FFFFFFFu) return false;
      if (started_ && !idat) return false;
      if (idat) {
        started_ = atIdat_ = true;
        at_ = pos_ + 8;
        left_ = length;
      }
      pos_ += 12 + std::uint64_t{length};
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kPiece));
    if (src_.data) {
      if (at_ >= src_.size) return false;
      n = static_cast<std::size_t>(std::min<std::uint64_t>(want, src_.size - at_));
      data = src_.data + at_;
    } else {
      buffer_.resize(kPiece);
      n = readAt(src_, at_, want, buffer_.data());
      if (n == 0) return false;
      data = buffer_.data();
    }
    at_ += n;
    left_ -= static_cast<std::uint32_t>(n);
    if (n < want) left_ = 0, atIdat_ = false;  // the file ends inside the chunk
    return true;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  bool read(std::uint64_t at, std::size_t n, std::uint8_t* out) const { return readAt(src_, at, n, out) == n; }

  const Source& src_;
  std::uint64_t pos_ = 8;  // the next chunk's header
  std::uint64_t at_ = 0;   // the next byte of the current IDAT chunk
  std::uint32_t left_ = 0;
  bool started_ = false, atIdat_ = false;
  std::vector<std::uint8_t> buffer_;
};

// ISA-L's AVX code returns with the upper halves of the vector registers
// still in use; until they are cleared every SSE2 instruction after it waits
// on them, which took the unfilter of a photo from 80 to 160 ms.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void clearUpperHalvesAvx() { _mm256_zeroupper(); }
void clearUpperHalves() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) clearUpperHalvesAvx();
}
#else
void clearUpperHalves() {}
#endif

// The stream inflated a piece at a time by ISA-L's inflater, which goes
// through a photo's stream in a third of zlib's time and, unlike one-shot
// inflaters, needs no room for the whole inflated picture. It reads the zlib
// wrapper itself (method, header check, preset dictionary) and checks the
// Adler-32 at the end.
class Inflater {
 public:
  explicit Inflater(const Source& src) : idat_(src), state_(std::make_unique<inflate_state>()) {
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_ZLIB;
  }

  // Up to n bytes of the inflated stream into out; fewer where the stream
  // or the file ends. Throws kPngNotValid for a broken stream.
  std::size_t fill(std::uint8_t* out, std::size_t n) {
    inflate_state& s = *state_;
    s.next_out = out;
    s.avail_out = static_cast<std::uint32_t>(n);
    while (s.avail_out > 0 && s.block_state != ISAL_BLOCK_FINISH) {
      if (s.avail_in == 0 && !drained_) {
        const std::uint8_t* piece = nullptr;
        std::size_t got = 0;
        if (idat_.next(piece, got)) {
          // A header that claims a window past deflate's 32 KiB, which
          // ISA-L would take: not a valid stream.
          if (!started_ && (piece[0] >> 4) > 7) throw EGraphicsError(kPngNotValid);
          started_ = true;
          s.next_in = const_cast<std::uint8_t*>(piece);
          s.avail_in = static_cast<std::uint32_t>(got);
        } else {
          // What the inflater still holds comes out with the next calls.
          drained_ = true;
        }
      }
      const std::uint32_t inBefore = s.avail_in, outBefore = s.avail_out;
      const int rc = isal_inflate(&s);
      clearUpperHalves();
      if (rc < 0 || rc == ISAL_NEED_DICT) throw EGraphicsError(kPngNotValid);
      if (s.avail_in == inBefore && s.avail_out == outBefore) {
        if (drained_) break;  // cut short
        // Room on both sides and nothing done: the stream cannot go on.
        if (s.avail_in > 0) throw EGraphicsError(kPngNotValid);
      }
    }
    return n - s.avail_out;
  }

 private:
  IdatData idat_;
  std::unique_ptr<inflate_state> state_;  // some 100 KiB: not on the stack
  bool started_ = false, drained_ = false;
};

#if defined(__SSE2__)
// Four bytes at p as 16-bit lanes.
inline __m128i loadWord(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}
inline void storeWord(std::uint8_t* p, __m128i v) {
  const auto w = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
  std::memcpy(p, &w, 4);
}
inline __m128i abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
inline __m128i choose(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Pixels of 3 or 4 bytes, their channels side by side in 16-bit lanes: the
// filters that use the pixel to the left go a pixel, not a byte, at a time.
// Each pixel is read and written as a whole word: a 3-byte pixel's word
// takes the next pixel's first byte along, which is read before it is
// overwritten, and the rows have room for the word past their end.
template <int Bytes, int Filter>
void unfilterPixels(std::uint8_t* cur, const std::uint8_t* prev, std::size_t n) {
  const __m128i low = _mm_set1_epi16(0xFF);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  __m128i x = loadWord(cur);
  for (std::size_t i = 0; i < n; i += Bytes) {
    const __m128i b = loadWord(prev + i);
    const __m128i next = loadWord(cur + i + Bytes);
    __m128i predicted;
    if constexpr (Filter == 1) {
      predicted = a;
    } else if constexpr (Filter == 3) {
      predicted = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
    } else {
      const __m128i pa0 = _mm_sub_epi16(b, c), pb0 = _mm_sub_epi16(a, c);
      const __m128i pa = abs16(pa0), pb = abs16(pb0), pc = abs16(_mm_add_epi16(pa0, pb0));
      // b where it is nearer than a, then c where it is nearer than both:
      // the same ties as paeth(), in fewer steps after a is known.
      const __m128i nearer = choose(_mm_cmpgt_epi16(pa, pb), b, a);
      predicted = choose(_mm_cmpgt_epi16(_mm_min_epi16(pa, pb), pc), c, nearer);
    }
    a = _mm_and_si128(_mm_add_epi16(predicted, x), low);
    storeWord(cur + i, a);
    c = b;
    x = next;
  }
}

template <int Bytes>
void unfilterPixels(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n) {
  switch (filter) {
    case 1: unfilterPixels<Bytes, 1>(cur, prev, n); break;
    case 3: unfilterPixels<Bytes, 3>(cur, prev, n); break;
    default: unfilterPixels<Bytes, 4>(cur, prev, n); break;
  }
}
#endif

int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes a row's filter; `prev` is the row above, unfiltered (zeros for the
// first), `bytes` the bytes of a pixel (at least 1).
void unfilter(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, int bytes) {
  const std::size_t bpp = static_cast<std::size_t>(bytes);
  switch (filter) {
    case 0: return;
    case 2:
      for (std::size_t i = 0; i < n; ++i) cur[i] = static_cast<std::uint8_t>(cur[i] + prev[i]);
      return;
    default: break;
  }
#if defined(__SSE2__)
  if (bytes == 3) return unfilterPixels<3>(filter, cur, prev, n);
  if (bytes == 4) return unfilterPixels<4>(filter, cur, prev, n);
#endif
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
    const int p = filter == 1 ? a : filter == 3 ? (a + b) >> 1 : paeth(a, b, c);
    cur[i] = static_cast<std::uint8_t>(cur[i] + p);
  }
}

// The rows of a picture that is not interlaced, to `row` as decodeRows
// hands them.
template <class RowFn>
void inflateRows(const Source& src, const Layout& l, RowFn&& row) {
  const int channels = channelsOf(l.kind);
  const std::size_t bytes = scanlineBytes(l, channels, l.width);
  const int pixelBytes = std::max(1, channels * l.depth / 8);
  // One byte of filter type before each row; room after it for the pixel
  // loops, which read and write a word at a time.
  std::vector<std::uint8_t> rows[2] = {std::vector<std::uint8_t>(bytes + 16, 0),
                                       std::vector<std::uint8_t>(bytes + 16, 0)};
  Inflater inflater(src);
  for (int y = 0; y < l.height; ++y) {
    std::uint8_t* cur = rows[y & 1].data();
    const std::uint8_t* prev = rows[(y + 1) & 1].data() + 1;
    if (inflater.fill(cur, bytes + 1) < bytes + 1) return;  // cut short: the rows so far stand
    if (cur[0] > 4) throw EGraphicsError(kPngNotValid);
    unfilter(cur[0], cur + 1, prev, bytes, pixelBytes);
    row(y, cur + 1, 0, 1, l.width);
  }
  // The stream's end, wherever the file has it: a wrong checksum makes the
  // file not valid. Data past the picture is not looked at.
  std::uint8_t past[64];
  inflater.fill(past, sizeof past);
}

// Decodes the picture's scanlines in file order and hands each, placed into
// its row in the bitmap's layout, to `row(y, scanline, x0, dx, count)`;
// until the data ends (cut short: the rows so far stand) or the picture is
// done.
template <class RowFn>
void decodeRows(spng_ctx* ctx, const Source& src, const Layout& l, RowFn&& row) {
  if (!l.interlaced) {
    inflateRows(src, l, row);
    return;
  }
  if (const int rc = spng_decode_image(ctx, nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE)) refuse(rc);
  const int channels = channelsOf(l.kind);
  std::vector<std::uint8_t> scan(scanlineBytes(l, channels, l.width) + 8);
  for (;;) {
    spng_row_info info{};
    int rc = spng_get_row_info(ctx, &info);
    if (rc == SPNG_EOI) return;
    if (rc == 0) {
      const Pass pass = kPasses[std::clamp(info.pass, 0, 6)];
      const int count = (l.width - pass.x0 + pass.dx - 1) / pass.dx;
      rc = spng_decode_scanline(ctx, scan.data(), scanlineBytes(l, channels, count));
      if (rc == 0 || rc == SPNG_EOI) {
        row(static_cast<int>(info.row_num), scan.data(), pass.x0, pass.dx, count);
        if (rc == SPNG_EOI) return;
        continue;
      }
    }
    // Pixel data that ends early is read as far as it goes.
    if (endOfData(rc) || rc == SPNG_EIDAT_TOO_SHORT) return;
    refuse(rc);
  }
}

void startDecoder(spng_ctx* ctx, ChunkFilter& filter) {
  checkSignature(filter.src);
  if (const int rc = spng_set_png_stream(ctx, readFiltered, &filter)) refuse(rc);
}

void decode(Source& src, TBitmap& out) {
  Context c(0);
  ChunkFilter filter{src};
  startDecoder(c.ctx, filter);
  const Layout l = readLayout(c.ctx);
  TBitmap bmp;
  bmp.SetFormat(l.bitmapBits, l.palette);
  bmp.SetSize(l.width, l.height);
  // Every row is written: the tiles take their own storage at once.
  bmp.SeparateTiles();
  std::vector<std::uint8_t> packed(bmp.RowBytes() + 4);
  decodeRows(c.ctx, src, l, [&](int y, const std::uint8_t* scan, int x0, int dx, int count) {
    if (y < 0 || y >= l.height) return;
    // A later pass of an interlaced picture fills in what the earlier left.
    if (dx != 1) bmp.ReadRow(y, packed.data());
    placeScanline(l, scan, x0, dx, count, packed.data());
    bmp.WriteRow(y, packed.data());
  });
  out.Assign(bmp);
}

void decodePreview(Source& src, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth, int& fullHeight) {
  Context c(0);
  ChunkFilter filter{src};
  startDecoder(c.ctx, filter);
  const Layout l = readLayout(c.ctx);
  const RgbRows colours(l.bitmapBits, l.palette, {});
  std::vector<std::uint8_t> packed(static_cast<std::size_t>(l.width) * 4 + 8, 0);
  // Rows a file cut short does not give show as pixel value 0, as in the
  // opened picture.
  std::uint32_t blank = 0;
  colours.toXrgb(packed.data(), 0, 1, &blank);
  PreviewRows reduced(l.width, l.height, PreviewRows::fitWithin(l.width, l.height, maxWidth, maxHeight),
                      {.anyOrder = l.interlaced, .blank = blank & 0xFFFFFF});
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(l.width) * 3);
  decodeRows(c.ctx, src, l, [&](int y, const std::uint8_t* scan, int x0, int dx, int count) {
    if (!reduced.wants(y)) return;
    // The pass's pixels side by side, as a row of their own.
    placeScanline(l, scan, 0, 1, count, packed.data());
    colours.toRgb(packed.data(), 0, count, rgb.data());
    reduced.add(y, rgb.data(), x0, dx, count);
  });
  reduced.finish(out);
  fullWidth = l.width;
  fullHeight = l.height;
}
}  // namespace

void readPng(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  Source src;
  src.data = data;
  src.size = size;
  decode(src, out);
}

void readPngFile(int fd, std::uint64_t size, TBitmap& out) {
  Source src;
  src.fd = fd;
  src.size = size;
  decode(src, out);
}

void readPngPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight) {
  Source src;
  src.data = data;
  src.size = size;
  decodePreview(src, maxWidth, maxHeight, out, fullWidth, fullHeight);
}

void readPngPreviewFile(int fd, std::uint64_t size, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight) {
  Source src;
  src.fd = fd;
  src.size = size;
  decodePreview(src, maxWidth, maxHeight, out, fullWidth, fullHeight);
}

// --- Writing ------------------------------------------------------------------

namespace {
// How rows are compressed. Measured on a 4000 × 3000 drawing (white, with
// lines and figures): every filter tried row by row at level 6 took 424 ms
// for 422 KB; the "up" filter alone at level 6 121 ms for 393 KB, and 71 ms
// for 632 KB at level 3; level 9 took 1 s for 445 KB. A drawing's rows are
// mostly the row above them, so "up" at level 6 is both quick and small.
constexpr int kCompressionLevel = 6;

struct Sink {
  const ByteSink* sink;
  std::exception_ptr failed;  // the sink's exception, thrown again outside the encoder
};

int writeToSink(spng_ctx*, void* user, void* data, std::size_t length) {
  Sink& s = *static_cast<Sink*>(user);
  try {
    (*s.sink)(static_cast<const std::uint8_t*>(data), length);
    return 0;
  } catch (...) {
    s.failed = std::current_exception();
    return SPNG_IO_ERROR;
  }
}

// Whether a colour table is the plain grey ramp of its depth, which PNG
// stores as a grey picture without a palette.
bool greyRamp(const TBitmap& b) {
  const std::size_t levels = std::size_t{1} << b.BitsPerPixel();
  if (b.Palette().size() != levels) return false;
  for (std::size_t v = 0; v < levels; ++v) {
    if ((b.Palette()[v] & 0xFFFFFF) != (v * 255 / (levels - 1)) * 0x010101u) return false;
  }
  return true;
}

// The largest pixel value of a palette bitmap, which its PLTE has to cover.
std::uint32_t largestValue(const TBitmap& b, std::vector<std::uint8_t>& row) {
  std::uint32_t most = 0;
  for (int y = 0; y < b.Height(); ++y) {
    b.ReadRow(y, row.data());
    pixels::withDepth(b.BitsPerPixel(), [&](auto depth) {
      for (int x = 0; x < b.Width(); ++x) most = std::max(most, depth.read(row.data(), x));
    });
  }
  return most;
}
}  // namespace

void writePng(const TBitmap& bmp, const ByteSink& sink) {
  if (bmp.Empty()) return;
  Context c(SPNG_CTX_ENCODER);
  Sink out{&sink, nullptr};
  const auto check = [&out](int rc) {
    if (out.failed) std::rethrow_exception(out.failed);
    if (rc == SPNG_EMEM) throw EOutOfResources();
    if (rc) throw EGraphicsError(kStreamWriteError);
  };
  check(spng_set_png_stream(c.ctx, writeToSink, &out));

  const int bpp = bmp.BitsPerPixel();
  const bool indexed = bpp <= 8;
  std::vector<std::uint8_t> row(std::max<std::size_t>(bmp.RowBytes(), static_cast<std::size_t>(bmp.Width()) * 3) + 4);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(bmp.Width());
  ihdr.height = static_cast<std::uint32_t>(bmp.Height());
  ihdr.bit_depth = static_cast<std::uint8_t>(indexed ? bpp : 8);
  ihdr.color_type = static_cast<std::uint8_t>(!indexed ? SPNG_COLOR_TYPE_TRUECOLOR
                                              : greyRamp(bmp) ? SPNG_COLOR_TYPE_GRAYSCALE
                                                              : SPNG_COLOR_TYPE_INDEXED);
  check(spng_set_ihdr(c.ctx, &ihdr));
  if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
    // Values past the colour table show black, and stay so.
    const std::size_t entries =
        std::max<std::size_t>({bmp.Palette().size(), std::size_t{largestValue(bmp, row)} + 1, 1});
    spng_plte plte{};
    plte.n_entries = static_cast<std::uint32_t>(entries);
    for (std::size_t i = 0; i < entries; ++i) {
      const std::uint32_t e = i < bmp.Palette().size() ? bmp.Palette()[i] : 0;
      plte.entries[i] = {static_cast<std::uint8_t>(e >> 16), static_cast<std::uint8_t>(e >> 8),
                         static_cast<std::uint8_t>(e), 255};
    }
    check(spng_set_plte(c.ctx, &plte));
  }
  check(spng_set_option(c.ctx, SPNG_IMG_COMPRESSION_LEVEL, kCompressionLevel));
  // Palette rows compress best unfiltered; colour rows as the row above.
  check(spng_set_option(c.ctx, SPNG_FILTER_CHOICE, indexed ? SPNG_DISABLE_FILTERING : SPNG_FILTER_CHOICE_UP));
  check(spng_encode_image(c.ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE));

  const RgbRows colours(bmp);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(bmp.Width()) * 3);
  for (int y = 0; y < bmp.Height(); ++y) {
    bmp.ReadRow(y, row.data());
    int rc;
    if (indexed) {
      rc = spng_encode_row(c.ctx, row.data(), bmp.RowBytes());
    } else {
      colours.toRgb(row.data(), 0, bmp.Width(), rgb.data());
      rc = spng_encode_row(c.ctx, rgb.data(), rgb.size());
    }
    if (rc == SPNG_EOI) break;
    check(rc);
  }
  if (out.failed) std::rethrow_exception(out.failed);
}
