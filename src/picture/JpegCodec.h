// Reading and writing JPEG files, through libjpeg-turbo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/BmpWriter.h"
#include "picture/RowsRead.h"

class TBitmap;

// The quality every JPEG is written at, with full-resolution colour (no
// chroma subsampling). A drawing of one-pixel black and coloured lines on
// white comes back with every channel within 7 steps at 98 (21 at 95, 37 at
// 90): the lines stay crisp, with no halo. Above it the files grow fast: a
// photo takes nearly twice the bytes at 100.
inline constexpr int kJpegQuality = 98;

// Reads a whole JPEG file held in memory: baseline, progressive and
// arithmetic-coded; greyscale gives an 8-bit bitmap with a table of 256
// greys, colour (YCbCr, RGB, CMYK and YCCK, Adobe's inverted CMYK too) a
// 24-bit one. The EXIF orientation is applied, so the picture stands as
// the camera was held. Rows go straight into the bitmap's tiles.
//
// Pixel data cut short is read as far as it goes and the rest is white.
// Throws EGraphicsError: "Stream read error" for a file that ends before its
// first scan begins (an empty one too); "JPEG image is not valid" for
// anything the decoder refuses (a wrong signature, broken markers, more scans
// than any real file has); EOutOfResources for a picture past the bitmap's
// limits, before anything is decoded. `out` is changed only on success.
void readJpeg(const std::uint8_t* data, std::size_t size, TBitmap& out);
// The same, telling `rowsRead` of the rows as they complete, a band at a
// time, until it wants no more, where they come from the top as the picture
// is shown (no EXIF turn or flip that puts other rows first); the time to
// the first rows is then short of the bitmap's pages, the whole read's the
// same as readJpeg's. Before the first call the headers
// have been read and the bitmap made, so what fails after it is rare (the
// call itself throwing); `out` still changes only on success.
void readJpegRows(const std::uint8_t* data, std::size_t size, TBitmap& out, const RowsRead& rowsRead);

// The picture scaled down, proportions kept, to fit maxWidth × maxHeight (at
// its own size when it fits), as a 24-bit bitmap, and its full size as
// readJpeg would give it. Decoded at the smallest of the decoder's scales
// (1/8 to 8/8) that still covers that size, then reduced the rest of the way
// while the rows come; a progressive file at 1/8 is read only as far as the
// scans that scale needs. Throws what readJpeg throws.
void readJpegPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                     int& fullWidth, int& fullHeight);

// Writes the bitmap as a baseline JPEG at kJpegQuality, 4:4:4: greyscale for a
// bitmap whose colour table holds only greys, colour otherwise. A bitmap
// without pixels writes nothing. Throws what the sink throws.
void writeJpeg(const TBitmap& bitmap, const ByteSink& sink);
