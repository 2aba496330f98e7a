// How a reader lets the program show a picture while it is still being read.
#pragma once

#include <functional>

class TBitmap;

// Called as rows are read: the first `rows` rows of `partial` (the bitmap
// being filled, of the picture's final size and format) are complete and
// stay as they are; the rows below them are not yet the picture's. The
// counts grow from call to call, until the call gives false: it needs no
// more of them. Whatever the call throws ends the read.
using RowsRead = std::function<bool(const TBitmap& partial, int rows)>;
