// The program's own pictures (the tool bar glyphs, the icon, the maker's
// logo) are small pixel drawings, each at its own size and at twice it. On a
// scaled screen a picture is shown at a whole multiple of its pixels, never
// smoothed: the form at twice the size where the multiple is even, each
// pixel a square block of device pixels.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The whole multiple nearest to the ratio of device pixels, at least 1; a
// tie (1.5, 2.5) goes down, so that a picture never outgrows its control.
int pictureMultiple(qreal ratio);

// The picture `base` (a resource path without ".xpm") for a screen of that
// ratio: its own size times pictureMultiple(ratio) in device pixels, marked
// with the ratio so that it is drawn one to one on the screen.
QPixmap pixelPicture(const QString& base, qreal ratio);

// An icon that shows `base` in a square of `size` logical pixels: for each
// ratio given, the picture at its whole multiple, centred on a clear ground
// of exactly that many device pixels, so that nothing rescales it.
QIcon pixelIcon(const QString& base, QSize size, std::initializer_list<qreal> ratios);

// The picture at its own size and at twice it, for a window's icon: the
// window manager picks the size it shows.
QIcon windowPictures(const QString& base);
