#include "picture/WebpCodec.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "graphics/Errors.h"
#include "graphics/MappedPixels.h"
#include "graphics/TBitmap.h"
#include "picture/CodecSupport.h"
#include "picture/Limits.h"
#include "picture/PreviewRows.h"
#include "picture/RgbRow.h"

namespace {
struct DeleteDemux {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
struct DeleteDecoder {
  void operator()(WebPIDecoder* d) const { WebPIDelete(d); }
};

// The canvas and its first frame, found by the demuxer, which knows still
// pictures as animations of one frame.
class FirstFrame {
 public:
  FirstFrame(const std::uint8_t* data, std::size_t size) {
    codec::checkSignature(data, size, "RIFF????WEBP", kWebpNotValid);
    WebPData bytes{data, size};
    WebPDemuxState state = WEBP_DEMUX_PARSING_HEADER;
    demux_.reset(WebPDemuxPartial(&bytes, &state));
    if (!demux_) throw EGraphicsError(state == WEBP_DEMUX_PARSE_ERROR ? kWebpNotValid : kStreamReadError);
    if (state == WEBP_DEMUX_PARSING_HEADER) throw EGraphicsError(kStreamReadError);
    // The canvas is known from the first header on: a picture that would
    // not fit is refused before any of it is decoded.
    const std::uint32_t width = WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_WIDTH);
    const std::uint32_t height = WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_HEIGHT);
    requireBitmapFits(width, height, 24);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    if (!WebPDemuxGetFrame(demux_.get(), 1, &frame_)) {
      throw EGraphicsError(state == WEBP_DEMUX_DONE ? kWebpNotValid : kStreamReadError);
    }
    WebPBitstreamFeatures features{};
    switch (WebPGetFeatures(frame_.fragment.bytes, frame_.fragment.size, &features)) {
      case VP8_STATUS_OK:
        break;
      case VP8_STATUS_NOT_ENOUGH_DATA:
        throw EGraphicsError(kStreamReadError);
      default:
        throw EGraphicsError(kWebpNotValid);
    }
    alpha_ = features.has_alpha;
    if (features.width != frame_.width || features.height != frame_.height) throw EGraphicsError(kWebpNotValid);
  }
  ~FirstFrame() { WebPDemuxReleaseIterator(&frame_); }
  FirstFrame(const FirstFrame&) = delete;
  FirstFrame& operator=(const FirstFrame&) = delete;

  int canvasWidth() const { return width_; }
  int canvasHeight() const { return height_; }
  const WebPIterator& frame() const { return frame_; }
  bool alpha() const { return alpha_; }

  // Decodes the frame (scaled to width × height when those differ from its
  // own) into B, G, R bytes a pixel over white, `stride` bytes a row;
  // gives how many rows came whole. An error the decoder finds in the data
  // is not a cut: the file is not valid.
  int decode(int width, int height, std::uint8_t* pixels, std::size_t stride) const {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) throw EGraphicsError(kWebpNotValid);
    if (width != frame_.width || height != frame_.height) {
      config.options.use_scaling = 1;
      config.options.scaled_width = width;
      config.options.scaled_height = height;
    }
    const int channels = alpha_ ? 4 : 3;
    // With transparency the rows come as B, G, R, A four bytes a pixel and
    // are made B, G, R over white here, in place.
    std::vector<std::uint8_t> withAlpha;
    config.output.colorspace = alpha_ ? MODE_BGRA : MODE_BGR;
    config.output.is_external_memory = 1;
    std::uint8_t* target = pixels;
    std::size_t targetStride = stride;
    if (alpha_) {
      targetStride = 4 * static_cast<std::size_t>(width);
      withAlpha.resize(targetStride * height);
      target = withAlpha.data();
    }
    config.output.u.RGBA.rgba = target;
    config.output.u.RGBA.stride = static_cast<int>(targetStride);
    config.output.u.RGBA.size = targetStride * height;
    std::unique_ptr<WebPIDecoder, DeleteDecoder> dec(WebPIDecode(nullptr, 0, &config));
    if (!dec) throw EGraphicsError(kWebpNotValid);
    const VP8StatusCode status = WebPIUpdate(dec.get(), frame_.fragment.bytes, frame_.fragment.size);
    int rows = height;
    if (status == VP8_STATUS_SUSPENDED) {
      int lastY = 0;
      if (!WebPIDecGetRGB(dec.get(), &lastY, nullptr, nullptr, nullptr)) lastY = 0;
      rows = std::clamp(lastY, 0, height);
    } else if (status != VP8_STATUS_OK) {
      throw EGraphicsError(kWebpNotValid);
    }
    if (alpha_) {
      for (int y = 0; y < rows; ++y) {
        const std::uint8_t* from = target + y * targetStride;
        std::uint8_t* to = pixels + y * stride;
        for (int x = 0; x < width; ++x, from += channels) {
          const unsigned a = from[3];
          for (int c = 0; c < 3; ++c) to[3 * x + c] = static_cast<std::uint8_t>((from[c] * a + 255 * (255 - a) + 127) / 255);
        }
      }
    }
    return rows;
  }

 private:
  std::unique_ptr<WebPDemuxer, DeleteDemux> demux_;
  WebPIterator frame_{};
  int width_ = 0, height_ = 0;
  bool alpha_ = false;
};

// A bitmap of the canvas's size, white, with `rows` rows of the frame's
// pixels (B, G, R, `stride` bytes a row) at (x0, y0). Its tiles get their
// storage as the rows come, while the frame's pages go back.
void placeOnWhite(TBitmap& out, int width, int height, int x0, int y0, MappedPixels& frame, std::size_t stride,
                  int rows) {
  TBitmap bmp(width, height, 24, 0xFFFFFF);
  std::vector<std::uint8_t> row(bmp.RowBytes(), 0xFF);
  std::uint8_t* at = &row[3 * static_cast<std::size_t>(x0)];
  for (int fy = 0; fy < rows; ++fy) {
    std::memcpy(at, frame.data() + fy * stride, stride);
    bmp.WriteRow(y0 + fy, row.data());
    if (fy % TBitmap::kTile == TBitmap::kTile - 1) frame.giveBackBefore((fy + 1) * stride);
  }
  out.Assign(bmp);
}
}  // namespace

void readWebp(const std::uint8_t* data, std::size_t size, TBitmap& out) {
  FirstFrame img(data, size);
  const WebPIterator& f = img.frame();
  const std::size_t stride = 3 * static_cast<std::size_t>(f.width);
  MappedPixels pixels(stride * f.height);
  const int rows = img.decode(f.width, f.height, pixels.data(), stride);
  placeOnWhite(out, img.canvasWidth(), img.canvasHeight(), f.x_offset, f.y_offset, pixels, stride, rows);
}

void readWebpPreview(const std::uint8_t* data, std::size_t size, int maxWidth, int maxHeight, TBitmap& out,
                     int& fullWidth, int& fullHeight) {
  FirstFrame img(data, size);
  const PreviewRows::Size shown = PreviewRows::fitWithin(img.canvasWidth(), img.canvasHeight(), maxWidth, maxHeight);
  const WebPIterator& f = img.frame();
  // The frame at the canvas's scale, in its place at that scale.
  const auto scaled = [](int n, int to, int from) {
    return static_cast<int>(static_cast<std::int64_t>(n) * to / from);
  };
  const int x0 = scaled(f.x_offset, shown.width, img.canvasWidth());
  const int y0 = scaled(f.y_offset, shown.height, img.canvasHeight());
  const int w = std::clamp(scaled(f.x_offset + f.width, shown.width, img.canvasWidth()) - x0, 1, shown.width - x0);
  const int h = std::clamp(scaled(f.y_offset + f.height, shown.height, img.canvasHeight()) - y0, 1, shown.height - y0);
  const std::size_t stride = 3 * static_cast<std::size_t>(w);
  MappedPixels pixels(stride * h);
  const int rows = img.decode(w, h, pixels.data(), stride);
  TBitmap bmp;
  placeOnWhite(bmp, shown.width, shown.height, x0, y0, pixels, stride, rows);
  fullWidth = img.canvasWidth();
  fullHeight = img.canvasHeight();
  out.Assign(bmp);
}

namespace {
int writeOutput(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  return static_cast<codec::GuardedSink*>(picture->custom_ptr)->put(data, size);
}

struct FreePicture {
  void operator()(WebPPicture* p) const { WebPPictureFree(p); }
};
}  // namespace

void writeWebp(const TBitmap& bitmap, const ByteSink& sink) {
  if (bitmap.Empty()) return;
  WebPConfig config;
  if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kWebpLosslessLevel)) {
    throw EGraphicsError(kStreamWriteError);
  }
  config.exact = 1;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) throw EGraphicsError(kStreamWriteError);
  picture.use_argb = 1;
  picture.width = bitmap.Width();
  picture.height = bitmap.Height();
  if (!WebPPictureAlloc(&picture)) throw EGraphicsError(kStreamWriteError);
  std::unique_ptr<WebPPicture, FreePicture> owned(&picture);
  // The encoder takes the picture whole, as A, R, G, B words.
  std::vector<std::uint8_t> rgb(3 * static_cast<std::size_t>(bitmap.Width()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    toRgbRow(bitmap, y, rgb.data());
    std::uint32_t* argb = picture.argb + static_cast<std::size_t>(y) * picture.argb_stride;
    for (int x = 0; x < bitmap.Width(); ++x) {
      argb[x] = 0xFF000000u | (std::uint32_t{rgb[3 * x]} << 16) | (rgb[3 * x + 1] << 8) | rgb[3 * x + 2];
    }
  }
  codec::GuardedSink output(sink);
  picture.writer = writeOutput;
  picture.custom_ptr = &output;
  if (!WebPEncode(&config, &picture)) output.fail();
}
