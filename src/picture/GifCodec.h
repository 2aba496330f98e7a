// Reading and writing GIF files, through giflib.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/BmpWriter.h"

class TBitmap;

// Reads a whole GIF file held in memory: its first image, interlaced or
// not, placed on the file's logical screen (grown to hold the image should
// the image reach past it), the rest of the screen white. The bitmap keeps
// the image's colour table (its own, else the file's) and the depth that
// fits it: 1 bit for 2 colours, 4 bits for up to 16, else 8. The
// transparent colour's entry becomes white, so its pixels show white and
// the picture keeps its depth; white is added to a table without it where
// there is room and white is needed. An index past the table shows black.
//
// Pixel data cut short or broken is read as far as it goes; the rest is
// white. Throws EGraphicsError: "Stream read error" for a file that ends
// before its first image's pixel data (an empty one too); "GIF image is not
// valid" for a wrong signature, a file without an image or without any
// colour table, an image of no pixels; EOutOfResources for a picture past
// the bitmap's limits, before anything is decoded. `out` is changed only on
// success.
void readGif(const std::uint8_t* data, std::size_t size, TBitmap& out);

// The first image as readGif gives it, scaled down, proportions kept, to
// fit maxWidth × maxHeight (at its own size when it fits) as a 24-bit
// bitmap while the rows come, and its full size. Throws what readGif throws.
void readGifPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight);

// Writes the bitmap as a GIF of one image. A bitmap with a colour table (1,
// 4, 8 bits) keeps its table and pixel values, the table filled up with
// black to 2, 16 or 256 entries. Any other bitmap of at most 256 colours is
// written exactly with a table of its colours; one of more is reduced to
// 256 colours by giflib's median cut (no dithering, so flat areas stay
// flat). A bitmap without pixels writes nothing. Throws what the sink
// throws, or "Stream write error" when giflib fails.
void writeGif(const TBitmap& bitmap, const ByteSink& sink);
