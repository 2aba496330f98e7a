// Enhanced metafiles (.emf) and metafiles (.wmf): recognised, then refused,
// since the editor draws only on bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

// Throw EGraphicsError: "Stream read error" for a file shorter than the
// header, "Metafile is not valid" for one without it, otherwise
// kMetafileMessage. `out` is never changed.
void readEnhancedMetafile(const std::uint8_t* data, std::size_t size, TBitmap& out);
void readMetafile(const std::uint8_t* data, std::size_t size, TBitmap& out);
