// The clipboard object: the editor's one way to the desktop's clipboard
// (QClipboard). It writes and reads exactly one kind of item, a bitmap, and
// holds the clipboard only inside one call: nothing is kept between calls.
//
// What other programs see of a written bitmap: Qt's image formats, so on X11
// at least image/png and image/bmp, all of the same pixels.
#pragma once

#include "engine/Ports.h"

class TBitmap;
class TPicture;

class TClipboard : public PictureClipboard {
 public:
  // Empties the clipboard, then puts the picture's bitmap on it as one image
  // of the bitmap's size, pixel for pixel. A bitmap without pixels (zero width
  // or height) puts nothing there: the clipboard is left empty. Throws
  // EGraphicsError "Cannot open clipboard" when the clipboard cannot be
  // reached; nothing has changed then.
  void Assign(const TPicture& picture) override;

  // Whether the clipboard offers an image (any format Qt takes for an image,
  // or any image/* type). Opens nothing and never fails: a clipboard that
  // cannot be reached offers nothing.
  bool HasFormat(TClipboardFormat format) const override;

  // Makes `bitmap` a private copy of the clipboard's image: 24 bits per pixel,
  // of the image's size. An image with transparency is composed over white.
  // The clipboard keeps its content. Throws EGraphicsError "Cannot open
  // clipboard" when the clipboard cannot be reached or yields no data for the
  // image it offers, and "Unsupported clipboard format" when it offers none or
  // its data is no image Qt can decode. Any picture a bitmap can hold is
  // read, whatever Qt's reader allows by default; one past the bitmap's
  // limits, or one the memory left cannot hold, throws EOutOfResources, the
  // first before any memory is taken for it. `bitmap` is unchanged then.
  void AssignTo(TBitmap& bitmap) const override;
};

// The program's clipboard object, made on first use.
TClipboard& Clipboard();

// Holds the clipboard closed, as another program holding it open would: every
// write and read fails with "Cannot open clipboard", while asking for the
// format still answers. For tests of the editor's failure paths.
void setClipboardBlocked(bool blocked);
