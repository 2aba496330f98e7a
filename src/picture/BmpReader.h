// Reading Windows BMP files into a TBitmap.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

// Reads a whole BMP file held in memory: the file header "BM", an info header
// of 40 bytes or longer, of 16 to 64 bytes (OS/2 2.x) or the 12-byte OS/2
// core header; 1, 4, 8, 16, 24 or 32 bits per pixel with colour tables and
// bit-field masks; rows bottom-up or top-down; RLE8 and RLE4 compression.
//
// An uncompressed file gives a bitmap in the file's own format (depth, colour
// table, masks, and whether the OS/2 core header was used); a run-length
// compressed one gives a 24-bit bitmap. A file of 0 bytes gives an empty
// 0 × 0 bitmap.
//
// Pixel data that the file does not supply (it is cut short, or an RLE file
// skips pixels or ends early) has the pixel value 0: colour 0 of the colour
// table, black for the other formats. An index past the colour table shows
// black. RLE runs past the end of a row are clipped; a delta past the last
// row ends the picture.
//
// Throws EGraphicsError: "Stream read error" when the file ends inside its
// headers, masks or colour table, or before its pixel data begins; "Bitmap
// image is not valid" for a wrong signature, an unknown header length, planes
// other than 1, an unknown depth or compression (or 16 or 32 bits with the
// OS/2 core header), bit fields without masks, a
// width that is not positive, a height of 0, or a top-down RLE file;
// EOutOfResources for a size whose storage would pass 1 GiB. `out` is
// changed only on success (its canvas stays the same object).
void readBmp(const std::uint8_t* data, std::size_t size, TBitmap& out);

// The same from an open regular file of `size` bytes, read piece by piece
// (the pixels a row band at a time), never holding the whole file. A file
// that turns out shorter than `size` counts as cut short; a read that the
// system refuses is "Stream read error".
void readBmpFile(int fd, std::uint64_t size, TBitmap& out);

// The picture reduced to about maxWidth × maxHeight for the preview (only
// the rows the reduction takes are read), and its full size; the same
// errors. A file of 0 bytes gives an empty picture of 0 × 0.
void readBmpPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight);
void readBmpPreviewFile(int fd, std::uint64_t size, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight);
