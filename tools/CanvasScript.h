// The canvas script language of the conformance corpus: a few commands that
// drive one TCanvas, save what it drew and record pixel colours.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;

struct CanvasScriptResult {
  bool ok = true;
  std::string error;                    // the first parse or run error, with its line
  std::vector<std::string> pixelLines;  // one line per getpixel (and per failed load)
  // Every `save NAME` / `saveclip NAME`: the name and the bitmap as it stood.
  std::vector<std::pair<std::string, std::shared_ptr<TBitmap>>> saved;
};

// Loads a picture file for `load`; returns the error message on failure.
using CanvasScriptLoader =
    std::function<bool(const std::filesystem::path& path, TBitmap& into, std::string& error)>;

// The loader of the program's open command: the picture file read by the
// loading rules; the error is the text the error box would show.
CanvasScriptLoader pictureFileLoader();

// Runs the script text. Relative load paths are taken from `folder`.
CanvasScriptResult runCanvasScript(const std::string& text, const std::filesystem::path& folder,
                                   const CanvasScriptLoader& loader = {});

// The colour tables a `new` command names for 1, 4 and 8 bits are those of
// Palettes.h.
