// The undo history, and the editor's push and undo.

#include "engine/UndoHistory.h"

#include "engine/Editor.h"
#include "graphics/TBitmap.h"

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

const TBitmap* UndoHistory::snapshot(int k) const {
  return k >= 0 && k < count_ ? slots_[static_cast<std::size_t>(k)].get() : nullptr;
}

void UndoHistory::push(const TBitmap& picture) {
  auto snapshot = std::make_unique<TBitmap>();
  snapshot->Assign(picture);
  ++count_;
  slots_[static_cast<std::size_t>(count_ - 1)] = std::move(snapshot);
  if (count_ == kSteps + 1) {
    // Full: the oldest gives way; the slots move down by reference.
    slots_[0].reset();
    for (std::size_t k = 1; k < slots_.size(); ++k) slots_[k - 1] = std::move(slots_[k]);
    count_ = kSteps;
  }
}

void UndoHistory::undoInto(TBitmap& picture) {
  if (count_ == 0) return;
  auto& newest = slots_[static_cast<std::size_t>(count_ - 1)];
  picture.Assign(*newest);
  newest.reset();
  --count_;
}

void UndoHistory::dropNewest() {
  if (count_ == 0) return;
  slots_[static_cast<std::size_t>(count_ - 1)].reset();
  --count_;
}

void UndoHistory::clear() {
  for (int k = 0; k < count_; ++k) slots_[static_cast<std::size_t>(k)].reset();
  count_ = 0;
}

void Editor::ulozzalohu() {
  zalohy.push(picture());
  enableWithButton(Command::menuzpet, true);
}

void Editor::dropPressSnapshot() {
  if (!pressSnapshot_) return;
  pressSnapshot_ = false;
  zalohy.dropNewest();
  if (pocetzaloh() == 0) {
    enableWithButton(Command::menuzpet, false);
  }
}

// The picture's bitmap object stays, and with it its canvas and the canvas's
// drawing state; only its content is replaced. During a drag or a paste the
// gesture goes on over the restored picture.
void Editor::menuzpetClick() {
  if (pocetzaloh() > 0 && rezim != Mode::SelectionMade) {
    zalohy.undoInto(picture());
    pressSnapshot_ = false;
    surface_.changed();
    // The restore took the gesture's figure away with the rest of the
    // picture; it goes back, for the next move to take away where it is.
    if (figureShown()) invertFigure();
  }
  if (pocetzaloh() == 0) {
    enableWithButton(Command::menuzpet, false);
  }
}
