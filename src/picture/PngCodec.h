// PNG files: read into a TBitmap and written from one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/BmpWriter.h"

class TBitmap;

// Reads a PNG file of any colour type and bit depth, interlaced or not.
// Palette pictures of 1, 2, 4 and 8 bits give bitmaps of 1, 4, 4 and 8 bits
// with the palette; grey ones a bitmap of that kind with a grey colour
// table (16 bits as 8); colour ones 24 bits, their 16-bit channels rounded
// to 8. Transparency is shown over white: a palette entry, or the grey of
// a grey table, becomes its colour over white, so such a picture keeps its
// depth.
//
// Throws EGraphicsError: "Stream read error" for a file that ends before
// its pixel data begins; "PNG image is not valid" for content the format
// refuses; EOutOfResources for a size past the bitmap's limits, before any
// pixel data is read. Pixel data cut short is read as far as it goes; the
// rest of the picture has the pixel value 0, as in a BMP file cut short.
// `out` is changed only on success.
void readPng(const std::uint8_t* data, std::size_t size, TBitmap& out);
// The same from an open regular file of `size` bytes, read as it is
// decoded, so that the file never is in memory whole.
void readPngFile(int fd, std::uint64_t size, TBitmap& out);

// The picture reduced to about maxWidth × maxHeight for the preview, and
// its full size; the same errors.
void readPngPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight);
void readPngPreviewFile(int fd, std::uint64_t size, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight);

// Writes the bitmap in its own depth where PNG has it: 1, 4 and 8 bits as
// palette pictures (or grey where the colour table is the plain grey
// ramp), 24 bits as 8-bit RGB, and 16 and 32 bits as 8-bit RGB of their
// colours. Reading the file back gives the same pixels. A bitmap without
// pixels writes nothing.
void writePng(const TBitmap& bitmap, const ByteSink& sink);
