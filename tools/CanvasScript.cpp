/*
 * Interprets a line-based drawing script: each line is split into words, and the first word picks
 * the operation on the current bitmap's canvas. Two bitmaps carry state between lines: the current
 * one, which a successful `new` or `load` replaces, and the clip, which `copy` fills and `draw`
 * and `saveclip` read. Helpers turn words into numbers and colours and throw on bad input. The run
 * loop turns that into an error with the line number and stops, keeping the output gathered so
 * far.
 */
#include "CanvasScript.h"

#include <sstream>

#include "Palettes.h"
#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "picture/TPicture.h"

namespace {
// Not derived from std::exception, so the std::logic_error handlers in the number helpers let it
// through, and the run loop catches it separately.
struct ParseError {
  std::string message;
};

int toInt(const std::string& s) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(s, &used, 10);
    // std::stoi stops at the first character it can't use, so "12px" would pass as 12 without this
    // check.
    if (used != s.size()) throw ParseError{"bad number '" + s + "'"};
    return v;
  } catch (const std::logic_error&) {
    // Covers both text that is no number and values outside the range of int.
    throw ParseError{"bad number '" + s + "'"};
  }
}

TColor toColor(const std::string& s) {
  if (s.size() != 6) throw ParseError{"bad colour '" + s + "'"};
  std::size_t used = 0;
  unsigned long v = 0;
  try {
    v = std::stoul(s, &used, 16);
  } catch (const std::logic_error&) {
    throw ParseError{"bad colour '" + s + "'"};
  }
  if (used != 6) throw ParseError{"bad colour '" + s + "'"};
  // The first two digits are red: "FF8000" gives red 255, green 128, blue 0.
  return rgbColor(static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>(v & 0xFF));
}

// `n` counts the command word too, so need(w, 3) demands two arguments and the message says 2.
void need(const std::vector<std::string>& w, std::size_t n) {
  if (w.size() != n) throw ParseError{"'" + w[0] + "' takes " + std::to_string(n - 1) + " arguments"};
}
}  // namespace

CanvasScriptLoader pictureFileLoader() {
  return [](const std::filesystem::path& path, TBitmap& into, std::string& error) {
    try {
      // Reached only once the file has loaded, so `into` is untouched when loading throws.
      into.Assign(*loadPictureFile(path.string()));
      return true;
    } catch (const EGraphicsError& e) {
      error = withFullStop(e.what());
      return false;
    }
  };
}

CanvasScriptResult runCanvasScript(const std::string& text, const std::filesystem::path& folder,
                                   const CanvasScriptLoader& loader) {
  CanvasScriptResult result;
  auto current = std::make_unique<TBitmap>();
  std::shared_ptr<TBitmap> clip;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // A '#' starts a comment anywhere in a line, which is why colours are written without one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ws(line);
    std::vector<std::string> w;
    for (std::string t; ws >> t;) w.push_back(t);
    if (w.empty()) continue;
    try {
      const std::string& cmd = w[0];
      // Fetched again for each line because `new` and `load` replace the bitmap that owns the
      // canvas.
      TCanvas& canvas = current->Canvas();
      if (cmd == "new") {
        if (w.size() != 4 && w.size() != 5) throw ParseError{"'new' takes 3 or 4 arguments"};
        const int bpp = toInt(w[3]);
        const std::string format = w.size() == 5 ? w[4] : "";
        auto bmp = std::make_unique<TBitmap>();
        // Up to 8 bits the fourth argument names a colour table; above that it names a 16-bit
        // layout, so "565" with 24 bits is rejected.
        if (bpp <= 8) {
          std::vector<std::uint32_t> palette = namedPalette(format.empty() ? "gray" : format, bpp);
          if (palette.empty()) throw ParseError{"unknown colour table '" + format + "'"};
          bmp->SetFormat(bpp, std::move(palette));
        } else if (bpp == 16 && format == "565") {
          bmp->SetFormat(16, {}, TBitFields{0xF800, 0x07E0, 0x001F});
        } else if (format.empty() || (bpp == 16 && format == "555")) {
          bmp->SetFormat(bpp);
        } else {
          throw ParseError{"unknown format '" + format + "'"};
        }
        bmp->SetSize(toInt(w[1]), toInt(w[2]));
        // Swapped in only after format and size are set; the clip is kept, so it can be drawn onto
        // the new bitmap.
        current = std::move(bmp);
      } else if (cmd == "fill") {
        need(w, 2);
        current->Fill(canvas.ValueOf(toColor(w[1])));
      } else if (cmd == "pen") {
        need(w, 4);
        if (w[1] == "solid") canvas.Pen.Style = psSolid;
        else if (w[1] == "dash") canvas.Pen.Style = psDash;
        else if (w[1] == "dot") canvas.Pen.Style = psDot;
        else throw ParseError{"unknown pen style '" + w[1] + "'"};
        canvas.Pen.Width = toInt(w[2]);
        canvas.Pen.Color = toColor(w[3]);
      } else if (cmd == "rop") {
        need(w, 2);
        if (w[1] == "copy") canvas.Pen.Mode = pmCopy;
        else if (w[1] == "notxor") canvas.Pen.Mode = pmNotXor;
        else throw ParseError{"unknown rop '" + w[1] + "'"};
      } else if (cmd == "brush") {
        if (w.size() == 2 && w[1] == "clear") canvas.Brush.SetStyle(bsClear);
        else if (w.size() == 3 && w[1] == "solid") canvas.Brush.SetColor(toColor(w[2]));
        else throw ParseError{"bad brush command"};
      } else if (cmd == "moveto" || cmd == "lineto") {
        need(w, 3);
        if (cmd == "moveto") canvas.MoveTo(toInt(w[1]), toInt(w[2]));
        else canvas.LineTo(toInt(w[1]), toInt(w[2]));
      } else if (cmd == "rect" || cmd == "ellipse") {
        need(w, 5);
        const int a = toInt(w[1]), b = toInt(w[2]), c = toInt(w[3]), d = toInt(w[4]);
        if (cmd == "rect") canvas.Rectangle(a, b, c, d);
        else canvas.Ellipse(a, b, c, d);
      } else if (cmd == "flood") {
        need(w, 3);
        const int x = toInt(w[1]), y = toInt(w[2]);
        // The start pixel's own colour is passed as the surface to replace, so the fill covers the
        // connected area of that colour.
        canvas.FloodFill(x, y, canvas.Pixel(x, y), fsSurface);
      } else if (cmd == "getpixel") {
        need(w, 3);
        const TColor c = canvas.Pixel(toInt(w[1]), toInt(w[2]));
        result.pixelLines.push_back("pixel " + w[1] + " " + w[2] + " " +
                                    (c == clInvalid ? std::string("invalid") : hex6(c)));
      } else if (cmd == "copy") {
        need(w, 6);
        // The corners may come in any order: 10 4 2 9 gives a clip 8 wide and 5 high.
        const int x1 = toInt(w[1]), y1 = toInt(w[2]), x2 = toInt(w[3]), y2 = toInt(w[4]);
        const int bpp = toInt(w[5]);
        auto bmp = std::make_shared<TBitmap>();
        bmp->SetFormat(bpp, bpp <= 8 ? namedPalette("gray", bpp) : std::vector<std::uint32_t>{});
        // The format must be set first, since white is converted to a pixel value of that format.
        bmp->SetSize(std::abs(x2 - x1), std::abs(y2 - y1), bmp->ColorToValue(clWhite));
        bmp->Canvas().CopyRect({0, 0, std::abs(x2 - x1), std::abs(y2 - y1)}, canvas, {x1, y1, x2, y2});
        clip = std::move(bmp);
      } else if (cmd == "draw") {
        need(w, 3);
        if (!clip) throw ParseError{"'draw' without a clip"};
        canvas.Draw(toInt(w[1]), toInt(w[2]), *clip);
      } else if (cmd == "save" || cmd == "saveclip") {
        need(w, 2);
        const TBitmap* src = cmd == "save" ? current.get() : clip.get();
        if (!src) throw ParseError{"'saveclip' without a clip"};
        // A separate bitmap, so drawing done after the save doesn't alter the stored result.
        auto copy = std::make_shared<TBitmap>();
        copy->Assign(*src);
        result.saved.emplace_back(w[1], std::move(copy));
      } else if (cmd == "load") {
        need(w, 2);
        if (!loader) throw ParseError{"'load' is not available here"};
        std::filesystem::path p(w[1]);
        if (p.is_relative()) p = folder / p;
        auto bmp = std::make_unique<TBitmap>();
        std::string error;
        // A failed load doesn't end the script: the current bitmap stays and the message joins the
        // pixel lines in order.
        if (loader(p, *bmp, error)) current = std::move(bmp);
        else result.pixelLines.push_back("error " + error);
      } else {
        throw ParseError{"unknown command '" + cmd + "'"};
      }
    } catch (const ParseError& e) {
      result.ok = false;
      result.error = "line " + std::to_string(lineNo) + ": " + e.message;
      return result;
    } catch (const std::exception& e) {
      result.ok = false;
      result.error = "line " + std::to_string(lineNo) + ": " + e.what();
      return result;
    }
  }
  return result;
}
