// An ellipse's outline with a one-pixel pen: the path's pixels in order,
// in the pen's pattern, the gaps in the brush colour when it is solid.
#include <type_traits>

#include "graphics/EllipseParts.h"
#include "graphics/EllipsePixels.h"

namespace ellipse {
namespace {

// The one-pixel outline along the ellipse's path, the pattern counted on
// from image to image: the pen's runs, and the gaps only where the brush
// colours them.
template <class Writer>
void strokeImages(Writer& writer, const Quarter& q, const EllipseImages& images, PenPattern& pattern,
                  std::uint32_t pen, std::uint32_t brush, bool solidBrush) {
  for (const QuarterImage& image : images) writer.strokeImage(q, image, pattern, pen, brush, solidBrush);
}

template <class Writer>
void strokeFrame(Writer& writer, int ox, int oy, int w, int h, PenPattern& pattern, std::uint32_t pen,
                 std::uint32_t brush, bool solidBrush) {
  walkFrame(ox, oy, w, h, [&](TPoint p) {
    if (!pattern.gap)
      writer.put(p, pen);
    else if (solidBrush)
      writer.put(p, brush);
    pattern.advance(1);
  });
}

}  // namespace

void thinOutline(TBitmap& bitmap, const Figure& f, TPenStyle style, std::uint32_t penValue, std::uint32_t brushValue,
                 bool solidBrush, TRop2 rop) {
  const int ox = f.ox, oy = f.oy, w = f.w, h = f.h;
  const bool thin = f.thin;
  const Quarter& walked = f.walked;
  const EllipseImages& images = f.images;
  const int bw = bitmap.Width(), bh = bitmap.Height();
  PenPattern pattern(style);
  auto stroke = [&](auto&& writer) {
    if (thin)
      strokeFrame(writer, ox, oy, w, h, pattern, penValue, brushValue, solidBrush);
    else
      strokeImages(writer, walked, images, pattern, penValue, brushValue, solidBrush);
  };
  // Whole-byte pixels are written in place; without clipping when the
  // box lies inside the bitmap, as a preview mostly does.
  const bool inside = ox >= 0 && oy >= 0 && ox + w <= bw && oy + h <= bh;
  const bool invert = rop == TRop2::NotXor;
  const int bytes = bitmap.BitsPerPixel() / 8;
  if ((bytes == 3 || bytes == 4) && bitmap.TileRowBytes() == static_cast<std::size_t>(TBitmap::kTile * bytes)) {
    auto direct = [&](auto bytesTag, auto invertTag) {
      constexpr int kBytes = decltype(bytesTag)::value;
      constexpr bool kInvert = decltype(invertTag)::value;
      if (inside)
        stroke(DirectPixels<kBytes, kInvert, false>(bitmap));
      else
        stroke(DirectPixels<kBytes, kInvert, true>(bitmap));
    };
    using Three = std::integral_constant<int, 3>;
    using Four = std::integral_constant<int, 4>;
    if (bytes == 3)
      invert ? direct(Three{}, std::true_type{}) : direct(Three{}, std::false_type{});
    else
      invert ? direct(Four{}, std::true_type{}) : direct(Four{}, std::false_type{});
  } else {
    stroke(SpanPixels(bitmap, rop));
  }
}

}  // namespace ellipse
