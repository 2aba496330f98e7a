// The tools of the "Kresli" menu, one row each. The menu, the tool bar, the
// tool commands, the gesture rules and kresli are all built from this table.
// A new tool is its row (its Tool below and its line in Tools.cpp), its mode
// code (Modes.h), its drawing routine (an Editor member, defined in
// Drawing.cpp) and its glyph (drawn by tools/makepictures.py into
// resources/glyphNN, listed in pikolor.qrc): nothing else names the tools
// one by one.
#pragma once

#include <array>

#include "engine/Modes.h"

class Editor;

// In the order of the "Kresli" menu, which is the tool bar's too.
enum class Tool { Pencil, Line, Ellipse, Rectangle, Fill, Eraser, count };
inline constexpr int kToolCount = static_cast<int>(Tool::count);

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
  // What kresli draws with the tool at (x, y), the pen already set: the
  // thin inverting one during a gesture, the user's once it has ended.
  void (Editor::*draw)(int x, int y);
  // The given names of its menu item and tool bar button, which the window
  // gives them as their object names.
  const char* itemName;
  const char* buttonName;
};

// Indexed by Tool.
extern const std::array<ToolInfo, kToolCount> kTools;

inline int toolIndex(Tool t) { return static_cast<int>(t); }
inline const ToolInfo& toolInfo(Tool t) { return kTools[static_cast<std::size_t>(t)]; }
// The tool whose mode m is; null for the modes of no tool.
const ToolInfo* toolOfMode(Mode m);
