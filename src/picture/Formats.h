// The picture formats the program knows: one row per format, from which the
// loader, the saver, the file dialogs' filter and the preview are built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "picture/BmpWriter.h"
#include "picture/RowsRead.h"

class TBitmap;

// A whole file held in memory into `out`, which changes only on success;
// throws EGraphicsError.
using PictureReader = void (*)(const std::uint8_t* data, std::size_t size, TBitmap& out);
// The same from an open regular file of `size` bytes, read as it is decoded.
using PictureFileReader = void (*)(int fd, std::uint64_t size, TBitmap& out);
// The same, reporting the rows it has completed as it goes.
using PictureRowsReader = void (*)(const std::uint8_t* data, std::size_t size, TBitmap& out, const RowsRead& rowsRead);
using PictureWriter = void (*)(const TBitmap& bitmap, const ByteSink& sink);
// A reduced decode for the preview: the picture scaled down, proportions
// kept, to at most about maxWidth × maxHeight (never larger than it is), and
// its full size.
using PicturePreviewReader = void (*)(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight,
                                      TBitmap& out, int& fullWidth, int& fullHeight);
using PicturePreviewFileReader = void (*)(int fd, std::uint64_t size, int maxWidth, int maxHeight, TBitmap& out,
                                          int& fullWidth, int& fullHeight);

struct PictureFormat {
  const char* name;
  // Lower case, without the dot, the unused places null; the first one is
  // what the save dialog adds to a name typed without one.
  std::array<const char*, 4> extensions;
  // The filter's text before its patterns: "Bitmaps" shows as
  // "Bitmaps (*.bmp)".
  const char* description;
  PictureReader read;
  // Null for a format the program does not write: such names get BMP.
  PictureWriter write;
  PicturePreviewReader preview;
  // Where set, the loader and the preview hand the reader the file itself
  // instead of its bytes in memory.
  PictureFileReader readFile = nullptr;
  PicturePreviewFileReader previewFile = nullptr;
  // Where set, the loader reads through it when asked for the rows as they
  // come: a format whose rows complete from the top.
  PictureRowsReader readRows = nullptr;
};

// Every format, in the order of the dialogs' filter.
std::span<const PictureFormat> pictureFormats();

// The format of a file extension (without the dot, case ignored); null for
// one the program does not know.
const PictureFormat* pictureFormatFor(std::string_view extension);
