// The colour tables that canvas scripts and tests name for bitmaps of 1, 4
// and 8 bits per pixel: "gray" (an even ramp from black to white, also the
// table of an unnamed one), "mono" (black and white alternating), "vga" (the
// 16 standard colours, repeated), "cube" (a 6 × 6 × 6 colour cube, then
// greys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The table of that name with 2^bitsPerPixel entries, 0x00RRGGBB each; empty
// for an unknown name.
inline std::vector<std::uint32_t> namedPalette(const std::string& name, int bitsPerPixel) {
  static const std::uint32_t kVga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                                         0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
  if (name != "gray" && !name.empty() && name != "mono" && name != "vga" && name != "cube") return {};
  const std::size_t n = std::size_t{1} << bitsPerPixel;
  std::vector<std::uint32_t> pal(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (name == "gray" || name.empty()) {
      const std::uint32_t g = static_cast<std::uint32_t>(n == 1 ? 0 : i * 255 / (n - 1));
      pal[i] = (g << 16) | (g << 8) | g;
    } else if (name == "mono") {
      pal[i] = (i % 2) ? 0xFFFFFF : 0;
    } else if (name == "vga") {
      pal[i] = kVga[i % 16];
    } else if (i < 216) {  // cube
      const std::uint32_t r = 51 * (i % 6), g = 51 * (i / 6 % 6), b = 51 * (i / 36);
      pal[i] = (r << 16) | (g << 8) | b;
    } else {
      const std::uint32_t g = static_cast<std::uint32_t>(6 * (i - 216));
      pal[i] = (g << 16) | (g << 8) | g;
    }
  }
  return pal;
}
