#include "engine/Tools.h"

#include "engine/Editor.h"

const std::array<ToolInfo, kToolCount> kTools = {{
    {Tool::Pencil, Mode::Pencil, "Bod", "Tužka", 2, true, true, &Editor::menubodClick},
    {Tool::Line, Mode::Line, "Úsečku", "Úsečka", 3, false, true, &Editor::menuuseckaClick},
    {Tool::Ellipse, Mode::Ellipse, "Elipsa", "Elipsa", 4, false, true, &Editor::menuelipsaClick},
    {Tool::Rectangle, Mode::Rectangle, "Obdélník", "Obdélník", 5, false, true, &Editor::menuobdelnikClick},
    {Tool::Fill, Mode::Fill, "Výplň", "Výplň", 6, true, true, &Editor::menuvyplnClick},
    {Tool::Eraser, Mode::Eraser, "Guma", "Guma", 7, true, true, &Editor::menugumaClick},
}};

const ToolInfo* toolOfMode(Mode m) {
  for (const ToolInfo& t : kTools) {
    if (t.mode == m) return &t;
  }
  return nullptr;
}
