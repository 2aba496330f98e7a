// The tools of the "Kresli" menu, one row each. The menu, the tool bar, the
// tool commands and the gesture rules are all built from this table; a new
// tool is a row here, its mode, its handler, its case in kresli and its glyph.
#pragma once

#include <array>

#include "engine/Modes.h"

class Editor;

// In the order of the "Kresli" menu, which is the tool bar's too.
enum class Tool { Pencil, Line, Ellipse, Rectangle, Fill, Eraser };
inline constexpr int kToolCount = 6;

struct ToolInfo {
  Tool tool;
  Mode mode;            // rezim while the tool is chosen
  const char* caption;  // its item of the "Kresli" menu, UTF-8
  const char* hint;     // the hint of its tool bar button
  int glyph;            // the button's glyph, resources/glyphs/glyphNN
  // A drag draws for real at every point it passes, so every move leaves a
  // mark; the other tools show a preview that the next move takes away.
  bool drawsAlongPath;
  // The gesture may change the picture, so it begins with an undo snapshot.
  bool takesSnapshot;
  // The command of its menu item and its button, by its given name.
  void (Editor::*handler)();
};

// Indexed by Tool.
extern const std::array<ToolInfo, kToolCount> kTools;

inline int toolIndex(Tool t) { return static_cast<int>(t); }
inline const ToolInfo& toolInfo(Tool t) { return kTools[static_cast<std::size_t>(t)]; }
// The tool whose mode m is; null for the modes of no tool.
const ToolInfo* toolOfMode(Mode m);
