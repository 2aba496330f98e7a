// The editor's state at start, the tool commands, the command layouts and
// open's reset.

#include "engine/Editor.h"

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"

Editor::Editor(PictureSurface& surface, PictureClipboard& clipboard) : surface_(surface), clipboard_(clipboard) {
  // The window's commands at start: undo and copy have nothing to work on.
  enabled_.fill(true);
  enableWithButton(Command::menuzpet, false);
  enableWithButton(Command::menukopiruj, false);
  toolButtonEnabled.fill(true);
}

void Editor::start() {
  // Asking for the picture makes the white start picture of the surface's size.
  surface_.Bitmap();
  rezim = Mode::Idle;
  zalohy.clear();
  barvapozadi = clWhite;
}

TBitmap& Editor::picture() { return surface_.Bitmap(); }
TCanvas& Editor::canvas() { return surface_.Bitmap().Canvas(); }

// --- Tool commands ----------------------------------------------------------

void Editor::menubodClick() { chooseTool(Tool::Pencil); }
void Editor::menuuseckaClick() { chooseTool(Tool::Line); }
void Editor::menuelipsaClick() { chooseTool(Tool::Ellipse); }
void Editor::menuobdelnikClick() { chooseTool(Tool::Rectangle); }
void Editor::menuvyplnClick() { chooseTool(Tool::Fill); }
void Editor::menugumaClick() { chooseTool(Tool::Eraser); }

// A tool command: only the tool's own item checked, and its mode. A paste
// gives way to it as to "Zruš výběr", its outline taken away. In the middle
// of a drag it does nothing: the drag's figure would turn into another
// tool's halfway, one taken away as the other, and a drag that started with
// no tool would draw without an undo step.
void Editor::chooseTool(Tool tool) {
  if (rezim == Mode::Paste) {
    tlbzrusvyberClick();
  } else if (tazeni) {
    return;
  }
  odznacnastroje();
  checked[static_cast<std::size_t>(toolIndex(tool))] = true;
  rezim = toolInfo(tool).mode;
}

void Editor::odznacnastroje() { checked.fill(false); }

// --- Command layouts --------------------------------------------------------

// The commands of selection mode: only copying leads on. "Vyber oblast"
// itself stays enabled until the selection has been dragged.
void Editor::applySelectionLayout() {
  enable(Command::menukresli, false);
  toolButtonEnabled.fill(false);
  enableWithButton(Command::menuvloz, false);
  enableWithButton(Command::menukopiruj, true);
  enable(Command::tlbvyber, false);
  enableWithButton(Command::menuzpet, false);
}

// Back to the idle command layout, with no tool chosen.
void Editor::konecvyberu() {
  enable(Command::menukresli, true);
  enableWithButton(Command::menukopiruj, false);
  enableWithButton(Command::menuvloz, true);
  enableWithButton(Command::menuvyber, true);
  toolButtonEnabled.fill(true);
  if (pocetzaloh() > 0) enableWithButton(Command::menuzpet, true);
  rezim = Mode::Idle;
}

// --- Open -------------------------------------------------------------------

// Everything of the open that could fail has failed before this, so a bad
// file leaves the picture and the history as they were.
void Editor::pictureOpened(std::unique_ptr<TBitmap> picture) {
  // The snapshots belong to the previous picture.
  zalohy.clear();
  pressSnapshot_ = false;
  enableWithButton(Command::menuzpet, false);
  // The surface takes the new picture's size, keeping its top left corner;
  // an empty picture makes it vanish.
  surface_.setBitmap(std::move(picture));
}
