// TPicture: the picture object of the drawing surface. It holds exactly one
// graphic, always a bitmap, and opens and saves picture files.
#pragma once

#include <memory>
#include <string>

#include "graphics/TBitmap.h"
#include "graphics/Errors.h"
#include "picture/RowsRead.h"

// The extension of a file name: the text after its last ".", when that dot
// stands after the last "/", "\" and ":"; otherwise empty.
std::string pictureFileExtension(const std::string& path);

// Reads a picture file by the loading rules and gives it as a new bitmap:
// the extension (case ignored) picks the format (picture/Formats.h) before
// the file is opened. bmp: a BMP file; ico: the icon's largest image on
// white, 24 bits; emf and wmf: refused; png, jpg/jpeg/jpe/jfif, webp, gif:
// their codecs. Throws EGraphicsError with the message the error box shows:
// "Unknown picture file extension (.EXT)", "Cannot open file PATH" (PATH
// made absolute), "Stream read error", "Bitmap image is not valid", "Icon
// image is not valid", "Metafile is not valid", kMetafileMessage, "PNG
// image is not valid" (and JPEG's, WebP's, GIF's), or
// cannotMakeBitmapMessage() for a bitmap that cannot be made (a size past
// its limits, memory that runs out).
//
// Where the format's rows complete from the top (JPEG), `rowsRead` hears
// of them as they do (picture/RowsRead.h), so that the part in sight can be
// shown before the rest is read; other formats never call it.
std::unique_ptr<TBitmap> loadPictureFile(const std::string& path, const RowsRead& rowsRead = {});

// The picture of a file as the preview shows it: by the same rules and with
// the same errors, but reduced while it is read to about maxWidth ×
// maxHeight (a 24-bit bitmap, into `out`), and its full size. A format
// read whole (icons) is previewed only from a file of at most 64 MiB.
void loadPicturePreview(const std::string& path, int maxWidth, int maxHeight, TBitmap& out, int& fullWidth,
                        int& fullHeight);

// Writes the bitmap to a file named `path` in the format of its extension
// (case ignored) where the program writes that format (png, jpeg, webp,
// gif), and as BMP for every other name, by the saving rules: the file is
// created or replaced; nothing is written for a 0 × 0 bitmap (the file is
// left empty). How the file is written so that a failed save leaves the
// previous file as it was, and the errors, are saveFile's
// (picture/FileSave.h): "Cannot create file PATH" or "Stream write error".
void savePictureFile(const TBitmap& bitmap, const std::string& path);

class TPicture {
 public:
  // The start graphic: an empty 0 × 0 bitmap of 24 bits per pixel.
  TPicture();
  ~TPicture();
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  // On success the newly read bitmap, a new object with a canvas of its own
  // in the default drawing state, replaces the graphic and the old one is
  // released; on failure the picture and its graphic are untouched.
  void LoadFromFile(const std::string& path);
  void SaveToFile(const std::string& path) const;

  TBitmap& Bitmap() { return *bitmap_; }
  const TBitmap& Bitmap() const { return *bitmap_; }
  // Installs `bitmap` as the graphic (an empty one when null).
  void SetBitmap(std::unique_ptr<TBitmap> bitmap);

 private:
  std::unique_ptr<TBitmap> bitmap_;
};
