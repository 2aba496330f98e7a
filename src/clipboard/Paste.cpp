// Pasting the clipboard's picture: "vlož" reads the picture's size and puts a
// dotted outline of that size on the picture, the outline's top left corner
// follows the pointer, and a click inside the picture places the picture
// there, one undo step. The outline is inverted in and out like every
// preview; only the placing draws for real.
//
// During a paste pocatek holds the clipboard picture's size and posledni the
// outline's corner; tazeni is set while the outline is on the picture.

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include "graphics/TBitmap.h"
#include "graphics/TCanvas.h"
#include "pikolorunit1.h"
#include "ui/Clipboard.h"

namespace {
constexpr char kReleaseFilterName[] = "pasteOutsideReleaseFilter";

// A left release outside the picture during a paste (the press was over the
// picture, the pointer left it with the button held) brings no click, so it
// places nothing. Handed to the release handler it would end the gesture
// while the paste goes on, and the outline would stay behind on the picture,
// no longer following the pointer nor taken away by a cancel. The filter
// keeps that release from the drawing surface: the paste simply goes on,
// and the outline follows the pointer again when it comes back.
class OutsideReleaseFilter : public QObject {
 public:
  explicit OutsideReleaseFilter(Tfrmpikolor& window) : QObject(window.imgkresleni), window_(window) {
    setObjectName(QLatin1String(kReleaseFilterName));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The surface outlives the window's own members while the window is
    // destroyed, and still gets events then (it is hidden): the window is
    // looked at only for a release, which cannot come at that time.
    if (event->type() != QEvent::MouseButtonRelease || watched != parent()) return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() != Qt::LeftButton || window_.rezim != modes::kPaste || !window_.tazeni) return false;
    return !window_.imgkresleni->releasesInside(me);
  }

 private:
  Tfrmpikolor& window_;
};
}  // namespace

bool Tfrmpikolor::rozmeryschranky() {
  if (!Clipboard().HasFormat(CF_BITMAP)) return false;
  TBitmap picture;
  Clipboard().AssignTo(picture);
  pocatek = {picture.Width(), picture.Height()};
  return true;
}

// Reads the clipboard afresh: the picture drawn is whatever it holds now, at
// its own size.
void Tfrmpikolor::vlozobrazek() {
  if (!Clipboard().HasFormat(CF_BITMAP)) return;
  TBitmap picture;
  Clipboard().AssignTo(picture);
  imgkresleni->changed();
  canvas().Draw(posledni.x, posledni.y, picture);
}

void Tfrmpikolor::menuvlozClick() {
  if (rezim == modes::kPaste) return;
  // Shift+Ins typed while the left button is held in another tool's drag is
  // ignored: that drag goes on and ends as usual. Started in the middle of
  // it, the paste would leave the drag's preview on the picture and place
  // the picture at the release at once. A gesture that no button holds (a
  // tool chosen during a paste leaves one) is no reason: the paste command
  // is a way out of it, and on a picture too small to be clicked on the
  // only one.
  if (tazeni && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) return;
  odznacnastroje();
  rezim = modes::kPaste;
  menukresli->menuAction()->setEnabled(false);
  try {
    tazeni = rozmeryschranky();
  } catch (...) {
    // A clipboard that cannot be read holds no picture for us: back to idle,
    // as when it offers none, and the error is reported.
    tazeni = false;
    konecvyberu();
    throw;
  }
  if (!tazeni) {
    konecvyberu();
    return;
  }
  if (!imgkresleni->findChild<QObject*>(QLatin1String(kReleaseFilterName), Qt::FindDirectChildrenOnly)) {
    imgkresleni->installEventFilter(new OutsideReleaseFilter(*this));
  }
  // The pointer is on the menu or the tool bar now; the first move over the
  // picture takes this outline away and draws it at the pointer.
  kresli(posledni.x, posledni.y);
}

// The click of a left release inside the picture; the release handler runs
// after it. The picture lands where the outline was, at posledni.
void Tfrmpikolor::imgkresleniClick() {
  if (rezim != modes::kPaste) return;
  kresli(posledni.x, posledni.y);
  ulozzalohu();
  konecvyberu();
  try {
    vlozobrazek();
  } catch (...) {
    // A failed click keeps the release from its handler, which would have
    // ended the gesture: end it here, so the editor is plainly idle.
    tazeni = false;
    throw;
  }
}
