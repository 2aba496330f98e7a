/*
 * Ties each picture format to its reader, writer and preview functions in one constant table, and
 * finds a row of it by file extension. The span and the row pointers handed out refer to static
 * storage, so callers neither free nor copy them. Formats without a reduced decoder of their own
 * go through a template that runs the full reader, then scales the result.
 */
#include "picture/Formats.h"

#include "graphics/TBitmap.h"
#include "picture/BmpReader.h"
#include "picture/BmpWriter.h"
#include "picture/GifCodec.h"
#include "picture/IconReader.h"
#include "picture/JpegCodec.h"
#include "picture/Metafile.h"
#include "picture/PngCodec.h"
#include "picture/PreviewRows.h"
#include "picture/WebpCodec.h"

namespace {
// The preview of a format decoded whole: small pictures (icons), or none
// (metafiles, which are refused).
template <PictureReader Read>
void previewOfWhole(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight) {
  TBitmap full;
  // Runs before the outputs are touched, so a reader that throws leaves `out` and both sizes as
  // they were.
  Read(data, size, full);
  PreviewRows::reduce(full, maxWidth, maxHeight, out);
  fullWidth = full.Width();
  fullHeight = full.Height();
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds only `a`; `b` must already be lower case, or its capitals never match.
bool sameExtension(std::string_view a, const char* b) {
  std::size_t i = 0;
  for (; b[i] != '\0'; ++i) {
    // The length test must come first, as it guards a[i]: "jp" against "jpg" stops at i = 2.
    if (i >= a.size() || lowerAscii(a[i]) != b[i]) return false;
  }
  // Refuses a mere prefix: "jpeg" against "jpe" ends the loop at 3, not 4.
  return i == a.size();
}

// The bitmap formats first, in the order the dialogs have always shown
// them, then the formats of today's pictures.
const PictureFormat kFormats[] = {
    {"bmp", {"bmp"}, "Bitmaps", readBmp, writeBmp, readBmpPreview, readBmpFile, readBmpPreviewFile},
    {"ico", {"ico"}, "Icons", readIcon, nullptr, previewOfWhole<readIcon>},
    {"emf", {"emf"}, "Enhanced Metafiles", readEnhancedMetafile, nullptr, previewOfWhole<readEnhancedMetafile>},
    {"wmf", {"wmf"}, "Metafiles", readMetafile, nullptr, previewOfWhole<readMetafile>},
    {"png", {"png"}, "Portable Network Graphics", readPng, writePng, readPngPreview, readPngFile,
     readPngPreviewFile},
    {"jpeg", {"jpg", "jpeg", "jpe", "jfif"}, "JPEG Image File", readJpeg, writeJpeg, readJpegPreview, nullptr,
     nullptr, readJpegRows},
    {"webp", {"webp"}, "WebP Image", readWebp, writeWebp, readWebpPreview},
    {"gif", {"gif"}, "GIF Image", readGif, writeGif, readGifPreview},
};
}  // namespace

std::span<const PictureFormat> pictureFormats() { return kFormats; }

const PictureFormat* pictureFormatFor(std::string_view extension) {
  for (const PictureFormat& f : kFormats) {
    for (const char* ext : f.extensions) {
      // Unused places are null and must be skipped before sameExtension dereferences them.
      if (ext && sameExtension(extension, ext)) return &f;
    }
  }
  return nullptr;
}
