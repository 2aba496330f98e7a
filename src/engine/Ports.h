// What the editor reaches outside itself, each through a small interface:
// the drawing surface that holds and shows the picture, and the desktop's
// clipboard. The window passes in its own; the editor's tests pass in
// stand-ins.
#pragma once

#include <memory>

class TBitmap;
class TPicture;

// The buttons of the surface's pointer events.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The picture and the surface that shows it.
class PictureSurface {
 public:
  // The picture. A surface that holds none makes its start picture first.
  virtual TBitmap& Bitmap() = 0;
  // What has been drawn on the picture is to be shown.
  virtual void changed() = 0;
  // Another bitmap object becomes the picture; the surface takes its size.
  virtual void setBitmap(std::unique_ptr<TBitmap> bitmap) = 0;

 protected:
  ~PictureSurface() = default;
};

// The only clipboard format the editor knows: an image.
enum TClipboardFormat { CF_BITMAP };

// The clipboard: one bitmap, written by a copy and read by a paste. Reads
// and writes throw EGraphicsError with the platform's message.
class PictureClipboard {
 public:
  virtual void Assign(const TPicture& picture) = 0;
  virtual bool HasFormat(TClipboardFormat format) const = 0;
  virtual void AssignTo(TBitmap& bitmap) const = 0;

 protected:
  ~PictureClipboard() = default;
};
