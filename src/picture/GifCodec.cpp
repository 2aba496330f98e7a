#include "picture/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "graphics/Errors.h"
#include "graphics/TBitmap.h"
#include "picture/CodecSupport.h"
#include "picture/Limits.h"
#include "picture/PreviewRows.h"
#include "picture/RgbRow.h"

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool ranOut = false;  // a read asked for more than was left
};

int readInput(GifFileType* gif, GifByteType* to, int count) {
  auto* in = static_cast<Input*>(gif->UserData);
  const std::size_t want = static_cast<std::size_t>(std::max(count, 0));
  const std::size_t n = std::min(want, in->size - in->at);
  if (n < want) in->ranOut = true;
  std::memcpy(to, in->data + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};


// The first image of a file: where it lies on the logical screen, its
// colours, and its rows as they are decoded.
class FirstImage {
 public:
  FirstImage(const std::uint8_t* data, std::size_t size) : input_{data, size} {
    codec::checkSignature(data, size, "GIF8?a", kGifNotValid);
    int error = 0;
    gif_.reset(DGifOpen(&input_, readInput, &error));
    if (!gif_) headerFailure();
    findImage();
  }

  int canvasWidth() const { return canvasWidth_; }
  int canvasHeight() const { return canvasHeight_; }
  const GifImageDesc& image() const { return gif_->Image; }
  // The image's colour table with the transparent entry white.
  const std::vector<std::uint32_t>& colours() const { return colours_; }
  // Whether the image leaves part of the screen uncovered.
  bool coversCanvas() const {
    const GifImageDesc& d = image();
    return d.Left == 0 && d.Top == 0 && d.Width == canvasWidth_ && d.Height == canvasHeight_;
  }

  // Calls row(screenY, indices) for each row of the image in the order the
  // file holds them (interlaced passes too); stops where the data is cut
  // short or broken.
  template <class Row>
  void rows(const Row& row) {
    const GifImageDesc& d = image();
    std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
    const auto one = [&](int y) {
      if (DGifGetLine(gif_.get(), line.data(), d.Width) != GIF_OK) return false;
      row(d.Top + y, line.data());
      return true;
    };
    if (!d.Interlace) {
      for (int y = 0; y < d.Height; ++y) {
        if (!one(y)) return;
      }
      return;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) {
        if (!one(y)) return;
      }
    }
  }

 private:
  // A giflib failure before the first image's pixel data: a file that ran
  // out ends inside its headers, anything else is not a GIF file.
  [[noreturn]] void headerFailure() const {
    throw EGraphicsError(input_.ranOut ? kStreamReadError : kGifNotValid);
  }

  void findImage() {
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType type = UNDEFINED_RECORD_TYPE;
      if (DGifGetRecordType(gif_.get(), &type) != GIF_OK) headerFailure();
      if (type == TERMINATE_RECORD_TYPE) throw EGraphicsError(kGifNotValid);
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif_.get(), &code, &block) != GIF_OK) headerFailure();
        // The graphic control block that comes before the image gives its
        // transparent colour.
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
          GraphicsControlBlock gcb{};
          if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
        }
        while (block) {
          if (DGifGetExtensionNext(gif_.get(), &block) != GIF_OK) headerFailure();
        }
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) throw EGraphicsError(kGifNotValid);
      if (DGifGetImageDesc(gif_.get()) != GIF_OK) headerFailure();
      break;
    }
    const GifImageDesc& d = image();
    if (d.Width <= 0 || d.Height <= 0) throw EGraphicsError(kGifNotValid);
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    if (!map || map->ColorCount <= 0) throw EGraphicsError(kGifNotValid);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      const GifColorType& c = map->Colors[i];
      colours_.push_back(i == transparent ? kWhite : (std::uint32_t{c.Red} << 16) | (c.Green << 8) | c.Blue);
    }
    canvasWidth_ = std::max(gif_->SWidth, d.Left + d.Width);
    canvasHeight_ = std::max(gif_->SHeight, d.Top + d.Height);
  }

  Input input_;
  std::unique_ptr<GifFileType, CloseGif> gif_;
  std::vector<std::uint32_t> colours_;
  int canvasWidth_ = 0, canvasHeight_ = 0;
};

// The depth of a bitmap with that many colours: a table of 256 and white
// needs 24 bits.
int depthFor(std::size_t colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : colours <= 256 ? 8 : 24; }

// Packs indices into a bitmap row of `bpp` (1, 4, 8) bits a pixel.
void pack(const std::uint16_t* indices, int count, int bpp, std::uint8_t* row) {
  if (bpp == 8) {
    for (int x = 0; x < count; ++x) row[x] = static_cast<std::uint8_t>(indices[x]);
    return;
  }
  const int perByte = 8 / bpp;
  std::memset(row, 0, static_cast<std::size_t>((count + perByte - 1) / perByte));
  for (int x = 0; x < count; ++x) {
    row[x / perByte] |= static_cast<std::uint8_t>(indices[x] << ((perByte - 1 - x % perByte) * bpp));
  }
}
}  // namespace

void readGif(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  FirstImage img(data, size);
  std::vector<std::uint32_t> palette = img.colours();
  // White, for the screen the image leaves uncovered and for rows the file
  // does not supply: a white entry; else one added, at the same depth where
  // the table has room, at the next depth where the screen needs it; else
  // (a full table and a covered screen, cut short) the entry nearest white.
  auto whiteAt = std::find(palette.begin(), palette.end(), kWhite);
  if (whiteAt == palette.end() &&
      (palette.size() < (std::size_t{1} << depthFor(palette.size())) || !img.coversCanvas())) {
    palette.push_back(kWhite);
    whiteAt = palette.end() - 1;
  }
  const int bpp = depthFor(palette.size());
  requireBitmapFits(img.canvasWidth(), img.canvasHeight(), bpp);
  TBitmap bmp;
  if (bpp == 24) {
    bmp.SetFormat(24);
  } else {
    bmp.SetFormat(bpp, palette);
  }
  bmp.SetSize(img.canvasWidth(), img.canvasHeight());
  const std::uint8_t white = static_cast<std::uint8_t>(
      whiteAt != palette.end() ? whiteAt - palette.begin() : bmp.NearestEntry(255, 255, 255));
  // Indices past the table show black: one past it where the depth has
  // room, else the entry nearest to black.
  std::uint8_t index[256];
  const std::size_t colours = img.colours().size();
  const std::size_t room = bpp == 24 ? 0 : std::size_t{1} << bpp;
  const std::uint8_t past =
      static_cast<std::uint8_t>(palette.size() < room ? palette.size() : bpp == 24 ? 0 : bmp.NearestEntry(0, 0, 0));
  for (std::size_t i = 0; i < 256; ++i) index[i] = i < colours ? static_cast<std::uint8_t>(i) : past;
  // A table of 256 colours and white: B, G, R of each entry, past it black.
  std::uint8_t bgr[257][3] = {};
  for (std::size_t i = 0; bpp == 24 && i < palette.size(); ++i) {
    bgr[i][0] = static_cast<std::uint8_t>(palette[i]);
    bgr[i][1] = static_cast<std::uint8_t>(palette[i] >> 8);
    bgr[i][2] = static_cast<std::uint8_t>(palette[i] >> 16);
  }
  bmp.SeparateTiles();

  const int width = bmp.Width();
  const GifImageDesc& d = img.image();
  // Screen rows as indices, then as the bitmap's row; the white entry of a
  // 24-bit bitmap is the 257th.
  const std::uint16_t whiteIndex = bpp == 24 ? 256 : white;
  std::vector<std::uint16_t> line(static_cast<std::size_t>(width), whiteIndex);
  std::vector<std::uint8_t> row(bmp.RowBytes());
  const auto put = [&](int y) {
    if (bpp == 24) {
      for (int x = 0; x < width; ++x) std::memcpy(&row[3 * static_cast<std::size_t>(x)], bgr[line[x]], 3);
    } else {
      pack(line.data(), width, bpp, row.data());
    }
    bmp.WriteRow(y, row.data());
  };
  std::vector<bool> written(static_cast<std::size_t>(bmp.Height()), false);
  img.rows([&](int y, const GifPixelType* pixels) {
    for (int x = 0; x < d.Width; ++x) line[static_cast<std::size_t>(d.Left + x)] = index[pixels[x]];
    put(y);
    written[static_cast<std::size_t>(y)] = true;
  });
  std::fill(line.begin(), line.end(), whiteIndex);
  for (int y = 0; y < bmp.Height(); ++y) {
    if (!written[static_cast<std::size_t>(y)]) put(y);
  }
  out.Assign(bmp);
}

void readGifPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                    int& fullWidth, int& fullHeight) {
  FirstImage img(data, size);
  // A picture that would not open shows no preview either.
  requireBitmapFits(img.canvasWidth(), img.canvasHeight(), depthFor(img.colours().size()));
  // Interlaced passes come in any order; the screen's rows the image does
  // not cover, or a file cut short does not reach, are white.
  PreviewRows reduction(img.canvasWidth(), img.canvasHeight(),
                        PreviewRows::fitWithin(img.canvasWidth(), img.canvasHeight(), maxWidth, maxHeight),
                        {.anyOrder = img.image().Interlace, .bgr = true});
  // B, G, R of each index; past the table black.
  std::uint8_t bgr[256][3] = {};
  for (std::size_t i = 0; i < img.colours().size(); ++i) {
    const std::uint32_t c = img.colours()[i];
    bgr[i][0] = static_cast<std::uint8_t>(c);
    bgr[i][1] = static_cast<std::uint8_t>(c >> 8);
    bgr[i][2] = static_cast<std::uint8_t>(c >> 16);
  }
  const GifImageDesc& d = img.image();
  std::vector<std::uint8_t> line(3 * static_cast<std::size_t>(d.Width));
  img.rows([&](int y, const GifPixelType* pixels) {
    if (!reduction.wants(y)) return;
    for (int x = 0; x < d.Width; ++x) std::memcpy(&line[3 * static_cast<std::size_t>(x)], bgr[pixels[x]], 3);
    reduction.add(y, line.data(), d.Left, 1, d.Width);
  });
  TBitmap bmp;
  reduction.finish(bmp);
  fullWidth = img.canvasWidth();
  fullHeight = img.canvasHeight();
  out.Assign(bmp);
}

namespace {
int writeOutput(GifFileType* gif, const GifByteType* bytes, int count) {
  return static_cast<codec::GuardedSink*>(gif->UserData)->put(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

struct FreeMap {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, FreeMap>;

// A picture as the file holds it: a colour table and the index rows.
struct Indexed {
  std::vector<GifColorType> table;  // 2, 4, ..., 256 entries
  // Index row y into `row` (Width() bytes).
  std::function<void(int y, std::uint8_t* row)> rowOf;
  std::vector<std::uint8_t> whole;  // the reduced picture's indices, when reduced
};

GifColorType colourOf(std::uint32_t rgb) {
  return {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8), static_cast<GifByteType>(rgb)};
}

std::size_t tableSize(std::size_t colours) {
  std::size_t n = 2;
  while (n < colours) n *= 2;
  return n;
}

// A bitmap of 8 bits or fewer keeps its own table and values.
Indexed ownTable(const TBitmap& bmp) {
  Indexed pic;
  const int width = bmp.Width(), bpp = bmp.BitsPerPixel();
  for (std::size_t i = 0; i < (std::size_t{1} << bpp); ++i) {
    pic.table.push_back(colourOf(i < bmp.Palette().size() ? bmp.Palette()[i] : 0));
  }
  auto raw = std::make_shared<std::vector<std::uint8_t>>(bmp.RowBytes());
  pic.rowOf = [&bmp, raw, width, bpp](int y, std::uint8_t* row) {
    bmp.ReadRow(y, raw->data());
    const int perByte = 8 / bpp;
    const unsigned mask = (1u << bpp) - 1;
    for (int x = 0; x < width; ++x) {
      row[x] = static_cast<std::uint8_t>(((*raw)[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & mask);
    }
  };
  return pic;
}

// The colours a deeper bitmap has, while there are no more than 256; false,
// and `pic` as it was, when there are more.
bool exactColours(const TBitmap& bmp, Indexed& pic) {
  const int width = bmp.Width(), height = bmp.Height();
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
  std::unordered_map<std::uint32_t, std::uint8_t> found;
  std::vector<std::uint32_t> order;
  for (int y = 0; y < height && order.size() <= 256; ++y) {
    toRgbRow(bmp, y, rgb.data());
    for (int x = 0; x < width && order.size() <= 256; ++x) {
      const std::uint32_t c = (std::uint32_t{rgb[3 * x]} << 16) | (rgb[3 * x + 1] << 8) | rgb[3 * x + 2];
      if (found.emplace(c, static_cast<std::uint8_t>(order.size())).second) order.push_back(c);
    }
  }
  if (order.size() > 256) return false;
  for (std::uint32_t c : order) pic.table.push_back(colourOf(c));
  pic.table.resize(tableSize(order.size()), GifColorType{0, 0, 0});
  auto shared = std::make_shared<std::unordered_map<std::uint32_t, std::uint8_t>>(std::move(found));
  auto line = std::make_shared<std::vector<std::uint8_t>>(std::move(rgb));
  pic.rowOf = [&bmp, shared, line, width](int y, std::uint8_t* row) {
    toRgbRow(bmp, y, line->data());
    const std::uint8_t* rgb = line->data();
    std::uint32_t last = 0xFFFFFFFF;
    std::uint8_t lastIndex = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = (std::uint32_t{rgb[3 * x]} << 16) | (rgb[3 * x + 1] << 8) | rgb[3 * x + 2];
      if (c != last) {
        last = c;
        lastIndex = shared->at(c);
      }
      row[x] = lastIndex;
    }
  };
  return true;
}

// More colours: giflib's median cut over the whole picture, in channel planes.
Indexed medianCut(const TBitmap& bmp) {
  Indexed pic;
  const int width = bmp.Width(), height = bmp.Height();
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(width));
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  std::vector<GifByteType> planes(3 * pixels);
  for (int y = 0; y < height; ++y) {
    toRgbRow(bmp, y, rgb.data());
    const std::size_t at = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      planes[at + x] = rgb[3 * x];
      planes[pixels + at + x] = rgb[3 * x + 1];
      planes[2 * pixels + at + x] = rgb[3 * x + 2];
    }
  }
  pic.whole.resize(pixels);
  int colours = 256;
  pic.table.resize(256);
  if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &colours, planes.data(),
                        planes.data() + pixels, planes.data() + 2 * pixels, pic.whole.data(),
                        pic.table.data()) != GIF_OK) {
    throw EGraphicsError(kStreamWriteError);
  }
  pic.table.resize(tableSize(static_cast<std::size_t>(colours)));
  const std::uint8_t* whole = pic.whole.data();
  pic.rowOf = [whole, width](int y, std::uint8_t* row) {
    std::memcpy(row, whole + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
  };
  return pic;
}

Indexed indexed(const TBitmap& bmp) {
  if (bmp.BitsPerPixel() <= 8) return ownTable(bmp);
  Indexed pic;
  if (exactColours(bmp, pic)) return pic;
  return medianCut(bmp);
}

struct CloseEncoder {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};
}  // namespace

void writeGif(const TBitmap& bitmap, const ByteSink& sink) {
  if (bitmap.Empty()) return;
  Indexed pic = indexed(bitmap);
  codec::GuardedSink output(sink);
  const auto fail = [&output]() { output.fail(); };
  ColourMap map(GifMakeMapObject(static_cast<int>(pic.table.size()), pic.table.data()));
  int error = 0;
  GifFileType* opened = EGifOpen(&output, writeOutput, &error);
  if (!opened || !map) {
    if (opened) CloseEncoder()(opened);
    fail();
  }
  std::unique_ptr<GifFileType, CloseEncoder> gif(opened);
  const int width = bitmap.Width(), height = bitmap.Height();
  if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) != GIF_OK ||
      EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) != GIF_OK) {
    fail();
  }
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    pic.rowOf(y, row.data());
    if (EGifPutLine(gif.get(), row.data(), width) != GIF_OK) fail();
  }
  // Closing writes the trailer and frees giflib's state either way.
  GifFileType* last = gif.release();
  if (EGifCloseFile(last, &error) != GIF_OK) fail();
}
