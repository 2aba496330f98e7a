// Reading Windows icon files (.ico) into a TBitmap.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

// Reads a whole icon file held in memory and gives its largest image (by
// area, then depth) as a 24-bit bitmap of that image's size, drawn on white:
// pixels that the AND mask makes transparent are white, those it marks for
// inversion show the inverted colour, and a 32-bit image with an alpha
// channel is blended over white, as is an image stored as PNG.
//
// Throws EGraphicsError: "Icon image is not valid" for a file that is not an
// icon (wrong header, no images, an image whose header is not valid);
// "Stream read error" for a file that ends before the data its directory or
// image headers describe; a PNG image's own errors, its content refused as
// "Icon image is not valid". `out` is changed only on success.
void readIcon(const std::uint8_t* data, std::size_t size, TBitmap& out);
