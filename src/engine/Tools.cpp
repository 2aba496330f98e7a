/*
 * Ties each drawing tool to its mode, labels, gesture flags and drawing routine, and finds a row
 * by mode.
 */
#include "engine/Tools.h"

#include "engine/Editor.h"

// Rows must follow Tool's order, because toolInfo indexes by its value: Fill is 4, the fifth row.
const std::array<ToolInfo, kToolCount> kTools = {{
    {Tool::Pencil, Mode::Pencil, "Bod", "Tužka", 2, true, true, &Editor::drawPencil, "menubod", "tlbtuzka"},
    {Tool::Line, Mode::Line, "Úsečku", "Úsečka", 3, false, true, &Editor::drawLine, "menuusecka", "tlbusecka"},
    {Tool::Ellipse, Mode::Ellipse, "Elipsa", "Elipsa", 4, false, true, &Editor::drawEllipse, "menuelipsa",
     "tlbelipsa"},
    {Tool::Rectangle, Mode::Rectangle, "Obdélník", "Obdélník", 5, false, true, &Editor::drawRectangle,
     "menuobdelnik", "tlbobdelnik"},
    {Tool::Fill, Mode::Fill, "Výplň", "Výplň", 6, true, true, &Editor::drawFill, "menuvypln", "tlbvypln"},
    {Tool::Eraser, Mode::Eraser, "Guma", "Guma", 7, true, true, &Editor::drawEraser, "menuguma", "tlbguma"},
}};

const ToolInfo* toolOfMode(Mode m) {
  // Mode codes are not row indexes, hence the search: Eraser is mode 10 but row 5.
  for (const ToolInfo& t : kTools) {
    if (t.mode == m) return &t;
  }
  return nullptr;
}
