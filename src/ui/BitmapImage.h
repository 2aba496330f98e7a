// A bitmap as a Qt image of its own size, for the clipboard and the preview.
#pragma once

#include <QImage>

class TBitmap;

// 24-bit bitmaps as blue-green-red images (their rows as they are), every
// other format as 32-bit RGB. A null image when there is no memory for it.
QImage bitmapImage(const TBitmap& bitmap);
