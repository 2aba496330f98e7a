// The undo history, zalohy: a stack of up to 999 whole-picture snapshots,
// oldest first. There is no redo; a push onto a full history drops the
// oldest. A snapshot shares the picture's pixel tiles until one of the two
// is drawn on, so a push copies no pixels and each step costs only the
// tiles that the following stroke touches.
#pragma once

#include <array>
#include <memory>

class TBitmap;

class UndoHistory {
 public:
  static constexpr int kSteps = 999;

  UndoHistory();
  ~UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // pocetzaloh: the number of snapshots held.
  int size() const { return count_; }
  // The snapshot in slot k + 1 (k from 0, the oldest); null above size().
  const TBitmap* snapshot(int k) const;

  // A snapshot of the picture as it is now. The snapshot is complete before
  // it is counted, so a failure (out of memory) leaves the history as it was.
  void push(const TBitmap& picture);
  // The picture becomes the newest snapshot, which is consumed; the picture
  // bitmap object stays, with its canvas. Nothing happens on an empty history.
  void undoInto(TBitmap& picture);
  // Drops the newest snapshot unused: a step that turned out to change
  // nothing. Nothing happens on an empty history.
  void dropNewest();
  // Drops every snapshot.
  void clear();

 private:
  // Slot k (1..1000) is slots_[k - 1]; slot 1000 is used only inside a push
  // that fills the history.
  std::array<std::unique_ptr<TBitmap>, kSteps + 1> slots_;
  int count_ = 0;
};
