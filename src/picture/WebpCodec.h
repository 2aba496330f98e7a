// Reading and writing WebP files, through libwebp and its demuxer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/BmpWriter.h"

class TBitmap;

// How hard the lossless encoder works (libwebp's presets 0 to 9). Measured
// on a 1500 × 1000 drawing: level 0 gives 12.2 kB in 11 ms, 2 gives 8.0 kB
// in 34 ms, 9 gives 7.5 kB in 1.7 s; on a noisy photo of that size 0, 2 and
// 9 give 4.50, 4.34 and 4.26 MB in 49 ms, 183 ms and 12.5 s. Level 2 is
// within 6 % of the smallest drawing at a fiftieth of the time.
inline constexpr int kWebpLosslessLevel = 2;

// Reads a whole WebP file held in memory, lossy or lossless, as a 24-bit
// bitmap: transparency shown over white. An animation gives its first frame
// in its place on the canvas, the rest of the canvas white.
//
// Pixel data cut short is read as far as it goes (the rows the decoder
// could make) and the rest is white. Throws EGraphicsError: "Stream read
// error" for a file that ends before its image's headers are whole (an empty
// one too); "WebP image is not valid" for a wrong signature or anything the
// decoder refuses; EOutOfResources for a canvas past the bitmap's limits,
// before anything is decoded. `out` is changed only on success.
void readWebp(const std::uint8_t* data, std::size_t size, TBitmap& out);

// The picture as readWebp gives it, scaled down by libwebp's own rescaling
// while it decodes, proportions kept, to fit maxWidth × maxHeight (at its
// own size when it fits), as a 24-bit bitmap; and its full size. Throws what
// readWebp throws.
void readWebpPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                     int& fullWidth, int& fullHeight);

// Writes the bitmap as a lossless WebP: every pixel's colour exactly, at
// kWebpLosslessLevel. A bitmap without pixels writes nothing. Throws what the
// sink throws, or "Stream write error" when libwebp refuses the picture
// (wider or taller than WebP's 16383 pixels).
void writeWebp(const TBitmap& bitmap, const ByteSink& sink);
