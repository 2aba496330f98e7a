// TPicture: the picture object of the drawing surface. It holds exactly one
// graphic, always a bitmap, and opens and saves picture files.
#pragma once

#include <memory>
#include <string>

#include "graphics/TBitmap.h"
#include "graphics/Errors.h"

// The extension of a file name: the text after its last ".", when that dot
// stands after the last "/", "\" and ":"; otherwise empty.
std::string pictureFileExtension(const std::string& path);

// Reads a picture file by the loading rules and gives it as a new bitmap:
// the extension (case ignored) picks the format before the file is opened.
// bmp: a BMP file; ico: the icon's largest image on white, 24 bits; emf and
// wmf: refused. Throws EGraphicsError with the message the error box shows:
// "Unknown picture file extension (.EXT)", "Cannot open file PATH" (PATH made
// absolute), "Stream read error", "Bitmap image is not valid", "Icon image is
// not valid", "Metafile is not valid", kMetafileMessage, or
// cannotMakeBitmapMessage() for a bitmap that cannot be made (a size past its
// limits, memory that runs out).
std::unique_ptr<TBitmap> loadPictureFile(const std::string& path);

// Writes the bitmap as a BMP file named `path`, whatever its extension, by
// the saving rules: the file is created or replaced; nothing is written for a
// 0 × 0 bitmap (the file is left empty). How the file is written so that a
// failed save leaves the previous file as it was, and the errors, are
// saveFile's (picture/FileSave.h): "Cannot create file PATH" or "Stream
// write error".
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
