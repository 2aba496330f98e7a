// What the soak checks after every event: the window against the model
// (mode, gesture, undo steps, every command's enabled flag, the check marks,
// colours, pen width, status texts, messages and dialogs), the invariants of
// the undo history, and the pictures: every snapshot is the picture as it
// was at its push, an undo brings back exactly its snapshot, and a selection
// or a paste that ends without placing anything leaves the picture as it was
// before its command.

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QSlider>
#include <QToolButton>
#include <cstring>
#include <sstream>

#include "Frames.h"
#include "SoakHarness.h"
#include "graphics/TBitmap.h"
#include "pikolorunit1.h"
#include "ui/SurfaceScroller.h"

namespace soak {

namespace {
std::string text(const QString& s) { return s.toStdString(); }

// Writes a value as the stream would, so a bool appears as 1 or 0 in the messages.
template <class T>
std::string str(const T& v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
// Overload resolution prefers this to the template, so a mode is printed as its number.
std::string str(Mode m) { return str(static_cast<int>(m)); }

// Two entries give [a | b] and none give [], so an empty list is still visible in a message.
std::string joined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : " | ") + s;
  return "[" + out + "]";
}

std::unique_ptr<TBitmap> copyOf(const TBitmap& b) {
  auto c = std::make_unique<TBitmap>();
  c->Assign(b);
  return c;
}

// Reads the colour set in the panel's palette, not pixels painted on the screen.
TColor shown(const QWidget* panel) {
  const QColor c = panel->palette().color(QPalette::Window);
  return rgbColor(c.red(), c.green(), c.blue());
}

// `picture` with `image` drawn at `at`, clipped: what placing it must give.
std::unique_ptr<TBitmap> withImage(const TBitmap& picture, const QImage& image, TPoint at) {
  auto b = copyOf(picture);
  for (int j = 0; j < image.height(); ++j) {
    for (int i = 0; i < image.width(); ++i) {
      const int x = at.x + i, y = at.y + j;
      // The image may hang over any edge, and `at` may be negative; what falls outside is dropped.
      if (!b->Contains(x, y)) continue;
      const QRgb p = image.pixel(i, j);
      // The colour is converted to a value of the target's own format. The image's alpha is
      // ignored.
      b->SetPixelValue(x, y, b->ColorToValue(rgbColor(qRed(p), qGreen(p), qBlue(p))));
    }
  }
  return b;
}
}  // namespace

// Compares from cheap to costly: size and depth, then colour table and masks, then the rows. The
// first mismatch ends it, and `difference` is written only then and may be null.
bool samePicture(const TBitmap& a, const TBitmap& b, std::string* difference) {
  auto differs = [&](const std::string& what) {
    if (difference) *difference = what;
    return false;
  };
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.BitsPerPixel() != b.BitsPerPixel()) {
    return differs(str(a.Width()) + "x" + str(a.Height()) + "x" + str(a.BitsPerPixel()) + " against " +
                   str(b.Width()) + "x" + str(b.Height()) + "x" + str(b.BitsPerPixel()));
  }
  if (a.Palette() != b.Palette() || !(a.Masks() == b.Masks())) return differs("colour table or masks");
  // Size and depth are already known to be equal here, so one buffer's length serves for comparing
  // both.
  std::vector<std::uint8_t> ra(a.RowBytes()), rb(b.RowBytes());
  for (int y = 0; y < a.Height(); ++y) {
    a.ReadRow(y, ra.data());
    b.ReadRow(y, rb.data());
    // Whole rows are compared as bytes; the slower walk over the pixels runs only in a row that
    // differs, to name the first wrong pixel.
    if (std::memcmp(ra.data(), rb.data(), ra.size()) != 0) {
      for (int x = 0; x < a.Width(); ++x) {
        if (a.PixelValue(x, y) != b.PixelValue(x, y)) {
          std::ostringstream out;
          out << "pixel (" << x << ", " << y << ") is " << std::hex << a.PixelValue(x, y) << " against "
              << b.PixelValue(x, y);
          return differs(out.str());
        }
      }
      // Reached when the bytes differ although every pixel value agrees. That still counts as a
      // difference.
      return differs("row " + str(y));
    }
  }
  return true;
}

// Throws and so never returns. Callers depend on it: checkState, for one, uses a snapshot pointer
// straight after failing on null. The signature stands alone as well as at the head of the
// message.
void Harness::fail(const std::string& signature, const std::string& message) const {
  throw CheckFailure(signature, signature + ": " + message);
}

void Harness::check(const Event& e, const Effects& fx) {
  // A move may wait for the window's next frame: the look comes after it.
  letFrameCome(w_.get());
  // What the event showed and opened.
  std::vector<std::string> shownErrors;
  for (const QString& e : errors_) shownErrors.push_back(text(e));
  // The whole lists are compared, so a missing, an extra or a reordered message fails alike.
  if (shownErrors != fx.errors) fail("error box", "showed " + joined(shownErrors) + ", expected " + joined(fx.errors));
  tally_.errors += static_cast<long>(shownErrors.size());
  if (!dialogProblem_.empty()) fail("dialog", dialogProblem_);
  if (fileDialogs_ != fx.fileDialogs)
    fail("file dialog", "shown " + str(fileDialogs_) + " times, expected " + str(fx.fileDialogs));
  if (colourDialogs_ != fx.colourDialogs)
    fail("colour dialog", "shown " + str(colourDialogs_) + " times, expected " + str(fx.colourDialogs));
  if (aboutBoxes_ != fx.aboutBoxes)
    fail("about box", "shown " + str(aboutBoxes_) + " times, expected " + str(fx.aboutBoxes));

  // The pictures come first because checkPictures brings shadow_ up to date with the event, and
  // checkState then compares its length with the window's history.
  checkPictures(e, fx);
  checkState();
  checkFlags();
}

void Harness::checkState() {
  const Tfrmpikolor& w = *w_;
  const Model& m = model_;
  // The bounds are checked before the model's count, so a count out of range fails under a
  // signature of its own.
  if (w.editor().pocetzaloh() < 0 || w.editor().pocetzaloh() > 999) fail("history bounds", "pocetzaloh is " + str(w.editor().pocetzaloh()));
  if (w.editor().rezim != m.rezim) fail("rezim", "rezim is " + str(w.editor().rezim) + ", expected " + str(m.rezim));
  if (w.editor().tazeni != m.tazeni) fail("tazeni", "tazeni is " + str(w.editor().tazeni) + ", expected " + str(m.tazeni));
  if (w.editor().pocetzaloh() != m.pocetzaloh)
    fail("pocetzaloh", "pocetzaloh is " + str(w.editor().pocetzaloh()) + ", expected " + str(m.pocetzaloh));
  // shadow_ is kept from the pushes and undos of each event, separately from the model's number,
  // so the two counts check the window independently.
  if (static_cast<int>(shadow_.size()) != w.editor().pocetzaloh())
    fail("pocetzaloh", str(shadow_.size()) + " snapshots pushed and not undone, the window holds " + str(w.editor().pocetzaloh()));

  // The undo commands are enabled only with snapshots held, never while a
  // selection is being made or stands.
  for (bool on : {w.menuzpet->isEnabled(), w.tlbzpet->isEnabled()}) {
    // This tests one direction only: enabled implies that an undo is possible. Whether the command
    // should be enabled at this moment is left to checkFlags.
    if (on && (w.editor().pocetzaloh() == 0 || w.editor().rezim == Mode::Selecting || w.editor().rezim == Mode::SelectionMade))
      fail("undo enabled", "an undo command is enabled with " + str(w.editor().pocetzaloh()) + " snapshots in mode " + str(w.editor().rezim));
  }
  // Every held snapshot has the picture's size.
  const TBitmap& pic = picture();
  for (int k = 0; k < w.editor().pocetzaloh(); ++k) {
    // Slots are counted from 0 here and from 1 in the messages.
    const TBitmap* slot = w.editor().zalohy.snapshot(k);
    if (!slot) fail("snapshot", "slot " + str(k + 1) + " is empty");
    if (slot->Width() != pic.Width() || slot->Height() != pic.Height())
      fail("snapshot size", "slot " + str(k + 1) + " is " + str(slot->Width()) + "x" + str(slot->Height()) +
                                ", the picture " + str(pic.Width()) + "x" + str(pic.Height()));
  }
  if (pic.Width() != m.pictureWidth || pic.Height() != m.pictureHeight)
    fail("picture size", str(pic.Width()) + "x" + str(pic.Height()) + ", expected " + str(m.pictureWidth) + "x" +
                             str(m.pictureHeight));
  if (w.imgkresleni->width() != pic.Width() || w.imgkresleni->height() != pic.Height())
    fail("surface size", "the surface is " + str(w.imgkresleni->width()) + "x" + str(w.imgkresleni->height()));
  const QPoint scroll = w.surfaceScroller->origin();
  if (scroll != QPoint(m.scrollX(), m.scrollY()))
    fail("scroll", "the picture is scrolled to " + str(scroll.x()) + "," + str(scroll.y()) + ", expected " +
                       str(m.scrollX()) + "," + str(m.scrollY()));

  // The check marks: the model's, and always only the active tool's.
  QAction* items[6] = {w.menubod, w.menuusecka, w.menuelipsa, w.menuobdelnik, w.menuvypln, w.menuguma};
  // The items, kToolModes and the commands from Cmd::menubod on must share one order, since t
  // indexes all three: t = 2 is menuelipsa in each. Each mark is tested twice, against the model
  // and against the window's own mode, so a model that is wrong in the same way as the window does
  // not hide a stray mark.
  for (int t = 0; t < 6; ++t) {
    if (items[t]->isChecked() != m.checked[static_cast<std::size_t>(t)])
      fail(std::string("checked ") + cmdName(static_cast<Cmd>(static_cast<int>(Cmd::menubod) + t)),
           std::string("check mark is ") + (items[t]->isChecked() ? "on" : "off"));
    if (items[t]->isChecked() != (w.editor().rezim == kToolModes[t]))
      fail("check mark", "tool item " + str(t) + " checked " + str(items[t]->isChecked()) + " in mode " + str(w.editor().rezim));
  }

  if (w.tbpero->value() != m.pen) fail("pen width", "the track bar is at " + str(w.tbpero->value()) + ", expected " + str(m.pen));
  if (w.editor().barvapera != m.barvapera) fail("barvapera", "barvapera is " + str(w.editor().barvapera) + ", expected " + str(m.barvapera));
  if (w.editor().barvapozadi != m.barvapozadi)
    fail("barvapozadi", "barvapozadi is " + str(w.editor().barvapozadi) + ", expected " + str(m.barvapozadi));
  const QColor btnText = QApplication::palette().color(QPalette::ButtonText);
  // Until the model records that the pen swatch was set, the panel is expected in the
  // application's button text colour, whatever barvapera holds.
  const TColor penShown = m.penSwatchSet ? m.barvapera : rgbColor(btnText.red(), btnText.green(), btnText.blue());
  if (shown(w.pnlpopredi) != penShown) fail("pen swatch", "shows " + str(shown(w.pnlpopredi)) + ", expected " + str(penShown));
  if (shown(w.pnlpozadi) != m.barvapozadi)
    fail("background swatch", "shows " + str(shown(w.pnlpozadi)) + ", expected " + str(m.barvapozadi));
  if (text(w.stbrkresleniPanels[1]->text()) != m.statusX || text(w.stbrkresleniPanels[2]->text()) != m.statusY)
    fail("status", "shows " + text(w.stbrkresleniPanels[1]->text()) + " " + text(w.stbrkresleniPanels[2]->text()) +
                       ", expected " + m.statusX + " " + m.statusY);
  if (text(w.stbrkresleniPanels[0]->text()) != "Pikolor verze 1.03") fail("status", "panel 0 changed");

  // Since fail throws, only a state that passed every check above counts towards the longest
  // history.
  tally_.maxHistory = std::max<long>(tally_.maxHistory, w.editor().pocetzaloh());
}

void Harness::checkFlags() {
  const Tfrmpikolor& w = *w_;
  // The position is the command's number: entry c is compared with the model's entry c and named
  // by casting c to Cmd. A new command needs its entry at the same place here, as an initialiser
  // that is too short would fill the end with false.
  const bool flags[kCmdCount] = {
      w.menusoubor->menuAction()->isEnabled(), w.menuupravy->menuAction()->isEnabled(),
      w.menukresli->menuAction()->isEnabled(), w.menunapoveda->menuAction()->isEnabled(),
      w.menuotevri->isEnabled(), w.menuuloz->isEnabled(), w.menukonec->isEnabled(), w.menuzpet->isEnabled(),
      w.menuvyber->isEnabled(), w.menukopiruj->isEnabled(), w.menuvloz->isEnabled(), w.menuzrusvyber->isEnabled(),
      w.menubod->isEnabled(), w.menuusecka->isEnabled(), w.menuelipsa->isEnabled(), w.menuobdelnik->isEnabled(),
      w.menuvypln->isEnabled(), w.menuguma->isEnabled(), w.menuoprogramu1->isEnabled(),
      w.tlbotevri->isEnabled(), w.tlbuloz->isEnabled(), w.tlbzpet->isEnabled(), w.tlbvyber->isEnabled(),
      w.tlbvloz->isEnabled(), w.tlbzrusvyber->isEnabled(), w.tlbkopiruj->isEnabled(), w.tlbtuzka->isEnabled(),
      w.tlbusecka->isEnabled(), w.tlbelipsa->isEnabled(), w.tlbobdelnik->isEnabled(), w.tlbvypln->isEnabled(),
      w.tlbguma->isEnabled(), w.pnlpopredi->isEnabled(), w.pnlpozadi->isEnabled(), w.tbpero->isEnabled()};
  for (int c = 0; c < kCmdCount; ++c) {
    if (flags[c] != model_.enabled[static_cast<std::size_t>(c)]) {
      fail(std::string("enabled ") + cmdName(static_cast<Cmd>(c)),
           std::string(cmdName(static_cast<Cmd>(c))) + " is " + (flags[c] ? "enabled" : "disabled") + " in mode " +
               str(w.editor().rezim) + " with " + str(w.editor().pocetzaloh()) + " snapshots");
    }
  }
}

// Works in two stages. First the effects are replayed on shadow_, the expected history; then the
// picture and the new snapshots are compared with the references kept from earlier events
// (pasteRef_, dragBase_, selectionRef_). The order of the blocks matters, because some set a
// reference that a later one uses or clears.
void Harness::checkPictures(const Event& e, const Effects& fx) {
  const TBitmap& pic = picture();
  std::string difference;
  auto expectPicture = [&](const TBitmap& want, const std::string& signature, const std::string& what) {
    if (!samePicture(pic, want, &difference)) fail(signature, what + ": " + difference);
  };

  // The history the window should now hold.
  std::unique_ptr<TBitmap> undone;
  // The newest snapshot is taken off but kept, because it is what the picture is compared with
  // further down.
  if (fx.undone && !shadow_.empty()) {
    undone = std::move(shadow_.back());
    shadow_.pop_back();
  }
  if (fx.snapshotDropped && !shadow_.empty()) shadow_.pop_back();
  // An opened picture starts a new history. Clearing comes before the pushes below, so a push in
  // the same event would survive.
  if (fx.opened) shadow_.clear();
  const int count = w_->editor().pocetzaloh();
  for (std::size_t i = 0; i < fx.pushes.size(); ++i) {
    const int step = fx.pushes[i];
    if (step >= 0) {
      // A step of 0 or more picks the picture saved in before_ for that step; a negative one
      // stands for a push made by a paste.
      shadow_.push_back(copyOf(*before_[static_cast<std::size_t>(step)]));
    } else if (pasteRef_) {
      // pasteRef_ still holds what earlier events left in it, as the blocks that replace or clear
      // it come later.
      shadow_.push_back(copyOf(*pasteRef_));
    } else {
      // A paste that a tool or an undo interrupted: its picture is not known.
      const int slot = count - static_cast<int>(fx.pushes.size() - i);
      if (slot < 0 || !w_->editor().zalohy.snapshot(static_cast<std::size_t>(slot))) fail("snapshot", "a pushed snapshot is missing");
      shadow_.push_back(copyOf(*w_->editor().zalohy.snapshot(static_cast<std::size_t>(slot))));
    }
    // The history holds 999 steps; one more pushes out the oldest, at the front.
    if (shadow_.size() > 999) shadow_.pop_front();
  }
  tally_.pushes += static_cast<long>(fx.pushes.size());
  if (!fx.pushes.empty() && count == 999) ++tally_.fullHistory;
  // The code below reads the window's slots by shadow_'s indexes, so it needs equal lengths.
  if (static_cast<int>(shadow_.size()) != count) return;  // checkState names the difference

  // Each snapshot pushed by this event is the picture as it was at its push.
  for (std::size_t i = 0; i < fx.pushes.size() && i < shadow_.size(); ++i) {
    // With 10 snapshots and two pushes, k is 8 and then 9. Older slots are not compared again.
    const std::size_t k = shadow_.size() - fx.pushes.size() + i;
    if (!samePicture(*w_->editor().zalohy.snapshot(k), *shadow_[k], &difference))
      fail(fx.pushes[i] < 0 ? "paste snapshot" : "snapshot", "the snapshot in slot " + str(k + 1) +
                                                                 " is not the picture at its push: " + difference);
  }
  // An undo brings back exactly its snapshot; in the middle of a gesture
  // the gesture's figure comes back over it, and the snapshot is what the
  // gesture runs over from then on.
  if (undone) {
    // With a figure drawn over the restored picture a direct comparison would fail. The snapshot
    // becomes the reference instead, for the paste or for the drag, and is tested when that
    // gesture ends.
    if (!fx.undoneUnderFigure) {
      expectPicture(*undone, "undo", "the undo did not restore its snapshot");
    } else if (model_.rezim == Mode::Paste) {
      pasteRef_ = copyOf(*undone);
    } else {
      dragBase_ = copyOf(*undone);
    }
    ++tally_.undos;
  }

  // A figure drag: what it runs over, and at its release the real figure
  // over that and nothing else of its previews.
  if (fx.figureDragStep >= 0) {
    // The base is the picture before the step that began the drag, free of any preview. The brush
    // is kept as well, because the figure is redrawn with it at the release.
    dragBase_ = copyOf(*before_[static_cast<std::size_t>(fx.figureDragStep)]);
    dragBrush_ = w_->editor().canvas().Brush;
  }
  const bool released = e.kind == Kind::Release || e.kind == Kind::LostRelease;
  if (fx.figureDrawn && released && dragBase_) {
    // The expected picture is made by drawing the figure once on a copy of the base, with the same
    // canvas class. Any trace of a preview then shows up as a difference.
    auto want = copyOf(*dragBase_);
    TCanvas& c = want->Canvas();
    c.Brush = dragBrush_;
    // A previewed figure is expected without a fill, so what lies inside its outline must stay as
    // it was.
    if (fx.figure.previewed) c.Brush.SetStyle(bsClear);
    c.Pen.Width = fx.figure.pen;
    c.Pen.Color = fx.figure.colour;
    c.Pen.Style = psSolid;
    c.Pen.Mode = pmCopy;
    const TPoint a = fx.figure.from, b = fx.figure.to;
    // Only the line starts from the pen's position; the ellipse and the rectangle are given both
    // corners.
    c.MoveTo(a.x, a.y);
    if (fx.figure.mode == Mode::Line) c.LineTo(b.x, b.y);
    if (fx.figure.mode == Mode::Ellipse) c.Ellipse(a.x, a.y, b.x, b.y);
    if (fx.figure.mode == Mode::Rectangle) c.Rectangle(a.x, a.y, b.x, b.y);
    expectPicture(*want, "figure", "the drag left more than its figure");
    ++tally_.figures;
  }
  if (fx.figureEnded) ++tally_.dragsTakenOver;
  // The mask keeps the first index within 0 to 15.
  if (fx.interruptedItem >= 0) ++tally_.interrupted[static_cast<int>(fx.interruptedMode) & 15][fx.interruptedItem];
  if (fx.pasteStarted) {
    // A paste that took over a drag must later return to the picture without the drag's preview;
    // otherwise to the one before the event.
    pasteRef_ = copyOf(fx.figureEnded && dragBase_ ? *dragBase_ : *before_.front());
  } else if (fx.figureEnded && dragBase_) {
    expectPicture(*dragBase_, "paste over a drag", "the drag's preview stayed on the picture");
  }
  // Only now is the base let go, since the figure check and the start of a paste both read it.
  if (fx.figureDrawn || fx.figureEnded) dragBase_.reset();
  if (fx.pasteCancelled) {
    // Without a reference there is nothing to compare, and the cancel is only counted.
    if (pasteRef_) expectPicture(*pasteRef_, "paste cancel", "a cancelled paste changed the picture");
    pasteRef_.reset();
    ++tally_.pastesCancelled;
  }
  if (fx.leftPaste) {
    if (pasteRef_) expectPicture(*pasteRef_, "paste to selection", "the paste's outline stayed on the picture");
    pasteRef_.reset();
  }
  if (fx.pastePlaced) {
    if (pasteRef_) {
      // A click that placed nothing must leave the reference untouched. One that drew is compared
      // at 24 bits, where each 8-bit channel of the clipboard's image is kept exactly.
      if (!fx.pasteDrawn) {
        expectPicture(*pasteRef_, "paste place", "a placing click that drew nothing changed the picture");
      } else if (clipImage_ && !clipImage_->isNull() && pasteRef_->BitsPerPixel() == 24) {
        expectPicture(*withImage(*pasteRef_, *clipImage_, fx.placedAt), "paste place",
                      "the clipboard's picture is not where the outline was");
      }
    }
    pasteRef_.reset();
    ++tally_.pastesPlaced;
  }

  // Taken before the selectionLeft block, so a selection that begins and ends within one event
  // still has its reference.
  if (fx.selectionEntered) selectionRef_ = copyOf(pic);
  if (fx.opened) {
    if (loaded_) expectPicture(*loaded_, "open", "the opened picture is not the file's");
    // Opening a picture while selecting replaces what the selection has to give back; the old
    // reference would fail against the new picture.
    if (model_.rezim == Mode::Selecting) selectionRef_ = copyOf(pic);
    ++tally_.opened;
  }
  if (fx.copyFailed) expectPicture(*before_.front(), "copy failure", "a failed copy changed the picture");
  if (fx.selectionLeft) {
    if (selectionRef_) {
      expectPicture(*selectionRef_, "selection", "the selection left the picture changed");
    } else {
      // A missing reference is a failure here, unlike for a paste, because every selection is
      // expected to have been seen beginning.
      fail("selection", "a selection ended that the soak did not see begin");
    }
    selectionRef_.reset();
    // The conditional yields the counter itself, so the increment goes to the copies or to the
    // cancelled selections.
    ++(fx.copied ? tally_.copies : tally_.selectionsCancelled);
  }
}

}  // namespace soak
