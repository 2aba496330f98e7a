// The program's own pictures (the tool bar glyphs, the icon, the maker's
// logo) are small pixel drawings, each drawn at its own size, at twice it
// and at three times it (name.xpm, name@2x.xpm, name@3x.xpm). On a scaled
// screen a picture is shown at the screen's scale: at a whole ratio the
// drawing for it, each of its pixels a square block of device pixels;
// between two whole ratios the drawing for the next one above, scaled down
// once, as the picture is made, with each device pixel the average of what
// it covers. Nothing smooths a picture as it is painted.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The picture `base` (a resource path without ".xpm") for a screen of that
// ratio: its own size times the ratio in device pixels, rounded, marked with
// the ratio so that it is drawn one to one on the screen.
QPixmap pixelPicture(const QString& base, qreal ratio);

// An icon that shows `base` in a square of `size` logical pixels: for each
// ratio given, the picture for that ratio, centred on a clear ground of
// exactly that many device pixels, so that nothing rescales it.
QIcon pixelIcon(const QString& base, QSize size, std::initializer_list<qreal> ratios);

// The picture at its own size, at twice and at three times it, for a
// window's icon: the window manager picks the size it shows.
QIcon windowPictures(const QString& base);
