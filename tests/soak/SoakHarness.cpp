#include "SoakHarness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>
#include <QWindow>
#include <cstring>

#include "SoakFixtures.h"
#include "frmabout.h"
#include "graphics/TBitmap.h"
#include "picture/BmpWriter.h"
#include "graphics/Errors.h"
#include "picture/TPicture.h"
#include "pikolorunit1.h"
#include "ui/SurfaceScroller.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"
#include "ui/PictureDialog.h"

namespace soak {

namespace {
// Where the pointer rests when a run starts: left of the window.
constexpr int kRestX = -300, kRestY = 300;

// Any value other than Left and Right ends up as the middle button.
Qt::MouseButton qtButton(Mouse b) {
  return b == Mouse::Left ? Qt::LeftButton : b == Mouse::Right ? Qt::RightButton : Qt::MiddleButton;
}

struct KeyStroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};
// The order is that of the index in Model::key: 0 to 4 are the shortcuts, 5 to 12 move the track
// bar, and 13 to 15 (Escape, Space, A) change nothing in the model. Index 9, for example, is Page
// Up here and adds 2 to the pen there, so both lists must change together.
const KeyStroke kKeyStrokes[kKeyCount] = {
    {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Left, Qt::NoModifier},
    {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_PageUp, Qt::NoModifier}, {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier},
    {Qt::Key_End, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},
    {Qt::Key_A, Qt::NoModifier}};

// Answers the modal window that comes up while `run` runs: `answer` is
// called once with it, as soon as `isIt` recognises it. A modal window may
// only come up after several rounds of events, so the question is asked at
// every round until it has been answered.
void whileModal(const std::function<void()>& run, const std::function<bool(QWidget*)>& isIt,
                const std::function<void(QWidget*)>& answer) {
  // An interval of 0 makes the timer fire on each pass of whichever event loop is running,
  // including the nested one of a modal dialog. If no window matches, `answer` is not called and
  // the function ends when `run` returns.
  QTimer timer;
  timer.setInterval(0);
  bool answered = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (answered || !modal || !isIt(modal)) return;
    // Set before the answer is given, since answering can process events and bring this handler in
    // again while the window is still up.
    answered = true;
    timer.stop();
    answer(modal);
  });
  // Started before `run`, because `run` blocks inside the dialog's own event loop until the dialog
  // has been answered.
  timer.start();
  run();
  timer.stop();
}
}  // namespace

Harness::Harness() : folder_(std::make_unique<QTemporaryDir>()) {
  if (!folder_->isValid()) throw std::runtime_error("no temporary folder");
  makeFixtures(folder_->path());
  setErrorBoxHook([this](const QString& text) { errors_ << text; });
  w_ = std::make_unique<Tfrmpikolor>();
  w_->show();
  if (!QTest::qWaitForWindowExposed(w_.get())) throw std::runtime_error("the window is not shown");
  QApplication::setActiveWindow(w_.get());
  if (!QTest::qWaitForWindowActive(w_.get())) throw std::runtime_error("the window is not active");
  window_ = w_->windowHandle();
  // A drag beyond the shown part scrolls by a timer's time, which no replay
  // would meet again: the run keeps the picture at its origin.
  w_->surfaceScroller->setAutoScrollInterval(24 * 3600 * 1000);
  origin_ = w_->imgkresleni->mapTo(w_.get(), QPoint(0, 0));
  showPart();
  QTest::mouseMove(window_, windowPoint(kRestX, kRestY));
  model_.placePointer(kRestX, kRestY);
  checkState();
  checkFlags();
}

Harness::~Harness() {
  // Buttons still held are let go far from the window, so that the next
  // window starts with none.
  for (Mouse b : {Mouse::Left, Mouse::Right, Mouse::Middle}) {
    if (model_.held(b)) QTest::mouseRelease(window_, qtButton(b), {}, windowPoint(kRestX, kRestY));
  }
  // The hooks and the clipboard block reach beyond this object, so they are undone for the next
  // harness. The error hook goes last because it writes to errors_, and the window may still
  // report while it is being destroyed.
  TPictureDialog::setExecuteHook({});
  setClipboardBlocked(false);
  w_.reset();
  setErrorBoxHook({});
}

QPoint Harness::windowPoint(int x, int y) const {
  return origin_ + QPoint(x, y) - QPoint(model_.scrollX(), model_.scrollY());
}

QPoint Harness::pictureAt(QPoint window) const {
  return window - origin_ + QPoint(model_.scrollX(), model_.scrollY());
}

// QTest takes the window point (0, 0) for "the middle of the window".
bool Harness::usablePoint(int x, int y) const { return !windowPoint(x, y).isNull(); }

// The scroll bars are Qt's own and scroll on their own time (a held press
// repeats): the run keeps its presses off them, so that the picture scrolls
// only by the wheel and a run replays alike.
bool Harness::onScrollBar(int x, int y) const {
  return qobject_cast<QScrollBar*>(w_->childAt(windowPoint(x, y))) != nullptr;
}

// The scroll bars of a larger picture take part of the room.
void Harness::showPart() {
  const QWidget* view = w_->surfaceScroller->view();
  const QSize shown = view->isVisible() ? view->size() : w_->imgkresleni->size();
  model_.showPart(shown.width(), shown.height());
}

TBitmap& Harness::picture() const { return w_->imgkresleni->Bitmap(); }

QString Harness::path(const std::string& name) const { return folder_->filePath(QString::fromStdString(name)); }

bool Harness::applicable(const Event& e) const {
  switch (e.kind) {
    case Kind::Press: return !model_.held(e.button) && usablePoint(e.x, e.y) && (model_.anyHeld() || !onScrollBar(e.x, e.y));
    case Kind::Release: return model_.held(e.button) && usablePoint(e.x, e.y);
    case Kind::Move: return usablePoint(e.x, e.y);
    case Kind::DoubleClick: return !model_.anyHeld() && usablePoint(e.x, e.y) && !onScrollBar(e.x, e.y);
    case Kind::Key:
    case Kind::Clipboard: return true;
    case Kind::LostRelease:
      return model_.held(Mouse::Left) && !model_.held(Mouse::Right) && !model_.held(Mouse::Middle) &&
             model_.grabbedByPicture() && AboutBox;
    // Over the shown picture, where the surface takes the wheel, and with
    // no button held elsewhere (the control holding the pointer would).
    case Kind::Wheel:
      return model_.onPicture(model_.pointerX(), model_.pointerY()) && (!model_.anyHeld() || model_.grabbedByPicture());
    // The editor's commands come from the keyboard through the menus too,
    // also while a button is held; the others bring up a window.
    case Kind::Menu: return !model_.anyHeld() || (e.index >= 3 && e.index <= 13);
    default: return !model_.anyHeld();  // the mouse is needed for these
  }
}

// The position in before_ is the step number given to Model::press: apply stores step 0, and a
// double click adds 1 to 3. A push that the model records for step 2 can thus be matched with
// before_[2].
void Harness::snapshotBeforeStep() {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(picture());
  before_.push_back(std::move(copy));
}

void Harness::mouse(QEvent::Type type, Mouse b, int x, int y) {
  const QPoint p = windowPoint(x, y);
  if (type == QEvent::MouseButtonPress) QTest::mousePress(window_, qtButton(b), {}, p);
  if (type == QEvent::MouseButtonRelease) QTest::mouseRelease(window_, qtButton(b), {}, p);
  if (type == QEvent::MouseMove) QTest::mouseMove(window_, p);
}

void Harness::apply(const Event& e) {
  errors_.clear();
  fileDialogs_ = colourDialogs_ = aboutBoxes_ = 0;
  dialogProblem_.clear();
  before_.clear();
  clipImage_.reset();
  Effects fx;
  snapshotBeforeStep();
  switch (e.kind) {
    case Kind::Press:
    case Kind::Release:
    case Kind::Move:
    case Kind::DoubleClick: pointerEvent(e, fx); break;
    case Kind::Menu:
    case Kind::Button: command(e, fx); break;
    case Kind::Key: key(e.index, fx); break;
    case Kind::Swatch: swatch(e, fx); break;
    case Kind::Open:
    case Kind::Save: fileCommand(e, fx); break;
    case Kind::Clipboard: clipboard(e); break;
    case Kind::About: about(e, fx); break;
    case Kind::Quit: quit(fx); break;
    case Kind::LostRelease: lostRelease(e, fx); break;
    case Kind::Wheel: wheel(e, fx); break;
  }
  ++tally_.events;
  if (fileDialogs_ > 0 || colourDialogs_ > 0 || aboutBoxes_ > 0) model_.windowInFrontGone();
  showPart();
  check(e, fx);
  ++tally_.byMode[static_cast<int>(model_.rezim) & 15];
  if (model_.pictureWidth < 32 || model_.pictureHeight < 32) ++tally_.smallPicture;
}

void Harness::pointerEvent(const Event& e, Effects& fx) {
  // What a click would place, read before the release that clicks.
  if (model_.rezim == Mode::Paste && (e.kind == Kind::Release || e.kind == Kind::DoubleClick)) {
    clipImage_ = std::make_unique<QImage>(QGuiApplication::clipboard()->image());
  }
  switch (e.kind) {
    case Kind::Press:
      model_.press(e.button, e.x, e.y, false, 0, fx);
      mouse(QEvent::MouseButtonPress, e.button, e.x, e.y);
      break;
    case Kind::Release:
      model_.release(e.button, e.x, e.y, fx);
      mouse(QEvent::MouseButtonRelease, e.button, e.x, e.y);
      break;
    case Kind::Move:
      model_.move(e.x, e.y, fx);
      mouse(QEvent::MouseMove, e.button, e.x, e.y);
      break;
    case Kind::DoubleClick: {
      // Press, release, press, release at one time stamp, which makes the
      // second press a double click; the picture is kept before each step.
      const QPoint local = windowPoint(e.x, e.y);
      const QPointF global = window_->mapToGlobal(QPointF(local));
      const Qt::MouseButton b = qtButton(e.button);
      QTest::lastMouseTimestamp += 1;
      for (int step = 0; step < 4; ++step) {
        if (step > 0) snapshotBeforeStep();
        const bool down = step % 2 == 0;
        if (down) {
          model_.press(e.button, e.x, e.y, step == 2, step, fx);
        } else {
          model_.release(e.button, e.x, e.y, fx);
        }
        QTestPrivate::qtestMouseButtons.setFlag(b, down);
        qt_handleMouseEvent(window_, local, global, QTestPrivate::qtestMouseButtons, b,
                            down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, {},
                            QTest::lastMouseTimestamp);
        QApplication::processEvents();
      }
      QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
      break;
    }
    default: break;
  }
}

void Harness::command(const Event& e, Effects& fx) {
  if (e.kind == Kind::Menu) {
    // The file commands, "Konec" and "O programu" come with their dialogs.
    if (e.index == 0 || e.index == 1) {
      Event f = e;
      f.kind = e.index == 0 ? Kind::Open : Kind::Save;
      f.index = -1;
      fileCommand(f, fx);
      return;
    }
    if (e.index == 2) return quit(fx);
    if (e.index == 14) return about(makeEvent(Kind::About), fx);
    QAction* items[kMenuItemCount] = {w_->menuotevri, w_->menuuloz,  w_->menukonec,    w_->menuzpet,
                                      w_->menuvyber,  w_->menukopiruj, w_->menuvloz,   w_->menuzrusvyber,
                                      w_->menubod,    w_->menuusecka, w_->menuelipsa,  w_->menuobdelnik,
                                      w_->menuvypln,  w_->menuguma,   w_->menuoprogramu1};
    model_.menuItem(e.index, fx);
    items[e.index]->trigger();
    return;
  }
  if (e.index == 0 || e.index == 1) {
    Event f = e;
    f.kind = e.index == 0 ? Kind::Open : Kind::Save;
    f.viaButton = true;
    f.index = -1;
    fileCommand(f, fx);
    return;
  }
  QToolButton* buttons[kToolButtonCount] = {w_->tlbotevri, w_->tlbuloz,  w_->tlbzpet,     w_->tlbvyber, w_->tlbvloz,
                                            w_->tlbzrusvyber, w_->tlbkopiruj, w_->tlbtuzka, w_->tlbusecka,
                                            w_->tlbelipsa, w_->tlbobdelnik, w_->tlbvypln,  w_->tlbguma};
  QToolButton* b = buttons[e.index];
  const QPoint at = pictureAt(b->mapTo(w_.get(), b->rect().center()));
  model_.press(Mouse::Left, at.x(), at.y(), false, 0, fx);
  model_.release(Mouse::Left, at.x(), at.y(), fx);
  model_.toolButton(e.index, fx);
  QTest::mouseClick(window_, Qt::LeftButton, {}, windowPoint(at.x(), at.y()));
}

// A notch where the pointer rests, as the window hands it to the surface
// under it.
void Harness::wheel(const Event& e, Effects& fx) {
  const int before = model_.scrollX() + model_.scrollY();
  model_.wheel(e.index, fx);
  ++tally_.wheels;
  if (model_.scrollX() + model_.scrollY() != before) ++tally_.scrolled;
  ImageControl* surface = w_->imgkresleni;
  const QPointF local(surface->mapFrom(w_.get(), windowPoint(model_.pointerX(), model_.pointerY())));
  const bool sideways = e.index >= 2;
  QWheelEvent turn(local, surface->mapToGlobal(local), QPoint(), QPoint(0, e.index % 2 == 0 ? -120 : 120),
                   QTestPrivate::qtestMouseButtons, sideways ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QApplication::sendEvent(surface, &turn);
}

QWidget* Harness::keyTarget() {
  // The desktop gives the window the keyboard back when a dialog closes;
  // the offscreen platform does not always, so the harness does.
  if (QApplication::activeWindow() != w_.get()) {
    QApplication::setActiveWindow(w_.get());
    QApplication::processEvents();
  }
  QWidget* focus = QApplication::focusWidget();
  if (focus != w_->tbpero) {
    const std::string where = focus ? focus->metaObject()->className() : "nothing";
    fail("focus", "the keyboard focus is on " + where + ", not on the track bar");
  }
  return focus;
}

void Harness::key(int index, Effects& fx) {
  QWidget* focus = keyTarget();
  model_.key(index, fx);
  QTest::keyClick(focus, kKeyStrokes[index].key, kKeyStrokes[index].modifiers);
}

void Harness::swatch(const Event& e, Effects& fx) {
  QWidget* panel = e.index == 0 ? w_->pnlpopredi : w_->pnlpozadi;
  // A point of the background swatch that the pen swatch does not cover.
  const QPoint at = pictureAt(panel->mapTo(w_.get(), e.index == 0 ? QPoint(4, 4) : QPoint(13, 13)));
  model_.press(Mouse::Left, at.x(), at.y(), false, 0, fx);
  model_.release(Mouse::Left, at.x(), at.y(), fx);
  const TColor openedWith = model_.dialogColour;
  model_.swatch(e.index, e.colour.has_value(), e.colour.value_or(0), fx);
  whileModal([&] { QTest::mouseClick(window_, Qt::LeftButton, {}, windowPoint(at.x(), at.y())); },
             [](QWidget* m) { return qobject_cast<QColorDialog*>(m) != nullptr; },
             [&](QWidget* m) {
               auto* d = static_cast<QColorDialog*>(m);
               ++colourDialogs_;
               const QColor c = d->currentColor();
               if (rgbColor(c.red(), c.green(), c.blue()) != openedWith) {
                 dialogProblem_ = "the colour dialog opened with " + c.name().toStdString();
               }
               if (e.colour) {
                 d->setCurrentColor(QColor(colorRed(*e.colour), colorGreen(*e.colour), colorBlue(*e.colour)));
                 d->accept();
               } else {
                 d->reject();
               }
             });
  if (e.colour) ++tally_.colours;
}

FileOutcome Harness::openOutcome(const QString& file) {
  FileOutcome o;
  loaded_.reset();
  try {
    loaded_ = loadPictureFile(QFile::encodeName(file).toStdString());
    o.ok = true;
    o.width = loaded_->Width();
    o.height = loaded_->Height();
  } catch (const std::bad_alloc&) {
    o.error = kOutOfMemory;
  } catch (const std::exception& x) {
    o.error = x.what();
  }
  return o;
}

void Harness::fileCommand(const Event& e, Effects& fx) {
  const bool open = e.kind == Kind::Open;
  const bool cancel = e.index < 0;
  const QString file = cancel ? QString() : path((open ? kOpenFiles : kSaveFiles)[e.index]);
  FileOutcome outcome;
  if (!cancel && open) outcome = openOutcome(file);
  if (!cancel && !open) {
    // Only a missing folder keeps a file from being made here.
    outcome.ok = QFileInfo(file).absoluteDir().exists();
    if (!outcome.ok) outcome.error = cannotCreateFileMessage(QFile::encodeName(file).toStdString());
  }
  if (open) {
    model_.open(e.viaButton, cancel, outcome, fx);
  } else {
    model_.save(e.viaButton, cancel, outcome, fx);
  }
  // Typed into the name box, as a person does: the name replaces whatever
  // the list still has selected.
  TPictureDialog::setExecuteHook([this, file, cancel](QFileDialog& d) {
    ++fileDialogs_;
    if (cancel) {
      d.reject();
      return;
    }
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(d.findChild<QListView*>(QStringLiteral("listView"))),
                                    static_cast<QAbstractItemView*>(d.findChild<QTreeView*>(QStringLiteral("treeView")))}) {
      if (view && view->selectionModel()) view->selectionModel()->clearSelection();
    }
    if (auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file);
    static_cast<QDialog&>(d).accept();
    if (d.isVisible()) dialogProblem_ = "the file dialog did not take " + file.toStdString();
  });
  if (e.viaButton) {
    QToolButton* b = open ? w_->tlbotevri : w_->tlbuloz;
    const QPoint at = pictureAt(b->mapTo(w_.get(), b->rect().center()));
    model_.press(Mouse::Left, at.x(), at.y(), false, 0, fx);
    model_.release(Mouse::Left, at.x(), at.y(), fx);
    QTest::mouseClick(window_, Qt::LeftButton, {}, windowPoint(at.x(), at.y()));
  } else {
    (open ? w_->menuotevri : w_->menuuloz)->trigger();
  }
  TPictureDialog::setExecuteHook({});
  if (fx.saved) {
    // The file holds the picture: read back as a bitmap, or byte for byte
    // what a bitmap file of it is.
    const auto want = std::make_unique<TBitmap>();
    want->Assign(picture());
    std::string difference;
    try {
      if (file.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) {
        const auto back = loadPictureFile(QFile::encodeName(file).toStdString());
        if (!samePicture(*back, *want, &difference)) fail("save", "the saved file differs: " + difference);
      } else {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) fail("save", "the saved file cannot be read");
        const QByteArray bytes = f.readAll();
        const auto expected = encodeBmp(*want);
        if (bytes.size() != static_cast<qsizetype>(expected.size()) ||
            (!expected.empty() && std::memcmp(bytes.constData(), expected.data(), expected.size()) != 0)) {
          fail("save", "the saved file is not the picture's bitmap file");
        }
      }
    } catch (const EGraphicsError& x) {
      fail("save", std::string("the saved file does not load: ") + x.what());
    }
    ++tally_.saved;
  }
}

void Harness::clipboard(const Event& e) {
  QClipboard& cb = *QGuiApplication::clipboard();
  // Starts from the model's present clipboard so that `blocked` outlasts a change of contents;
  // Block and Unblock in turn leave the kind and size alone.
  ClipModel clip = model_.clip();
  switch (e.clip) {
    case ClipAction::Image: {
      QImage img(e.x, e.y, QImage::Format_RGB32);
      // Colours depend on the position, so shifted or swapped pixels show up. Pixel (3, 2) gets
      // red 3 * 7 + 2 = 23, green 2 * 5 = 10 and blue 3 ^ 2 = 1.
      for (int j = 0; j < e.y; ++j)
        for (int i = 0; i < e.x; ++i) img.setPixel(i, j, qRgb((i * 7 + j) % 256, (j * 5) % 256, (i ^ j) % 256));
      cb.setImage(img);
      clip.kind = ClipModel::Image;
      clip.width = e.x;
      clip.height = e.y;
      break;
    }
    case ClipAction::Text:
      cb.setText(QStringLiteral("žádný obrázek"));
      clip.kind = ClipModel::None;
      break;
    case ClipAction::Clear:
      cb.clear();
      clip.kind = ClipModel::None;
      break;
    case ClipAction::Undecodable:
    case ClipAction::NoData: {
      // Both cases announce a PNG, one with no bytes and one with bytes that do not decode, and
      // the model expects a different error for each. The clipboard takes ownership of the object.
      auto* data = new QMimeData;
      data->setData(QStringLiteral("image/png"),
                    e.clip == ClipAction::NoData ? QByteArray() : QByteArray("\x89PNG not really", 15));
      cb.setMimeData(data);
      clip.kind = e.clip == ClipAction::NoData ? ClipModel::NoData : ClipModel::Undecodable;
      break;
    }
    case ClipAction::Block:
    case ClipAction::Unblock:
      clip.blocked = e.clip == ClipAction::Block;
      setClipboardBlocked(clip.blocked);
      break;
  }
  model_.clipboardChanged(clip);
}

void Harness::about(const Event& e, Effects& fx) {
  model_.menuItem(14, fx);
  whileModal([&] { w_->menuoprogramu1->trigger(); }, [](QWidget* m) { return m == AboutBox; },
             [&](QWidget*) {
               ++aboutBoxes_;
               switch (e.about) {
                 case AboutAnswer::OkButton: AboutBox->OKButton->click(); break;
                 case AboutAnswer::Enter: QTest::keyClick(AboutBox, Qt::Key_Return); break;
                 case AboutAnswer::EscThenOk:
                   // Escape has to leave the box open; the OK click then closes it, so the event
                   // ends without a modal window even in this case.
                   QTest::keyClick(AboutBox, Qt::Key_Escape);
                   if (!AboutBox->isVisible()) dialogProblem_ = "Esc closed the about box";
                   AboutBox->OKButton->click();
                   break;
               }
             });
  if (AboutBox && AboutBox->isVisible()) dialogProblem_ = "the about box stayed open";
  tally_.aboutBoxes += aboutBoxes_;
}

// The menu or the box is opened from the keyboard, as a person holding the
// button in a drag would, and the button is let go while it is up.
void Harness::lostRelease(const Event& e, Effects& fx) {
  QWidget* focus = keyTarget();
  const QPoint at = windowPoint(model_.pointerX(), model_.pointerY());
  const bool underAboutBox = e.index == 1;
  model_.lostRelease(underAboutBox, fx);
  ++tally_.lostReleases[underAboutBox];
  if (!underAboutBox) {
    QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    if (!menu) fail("lost release", "Alt+S opened no menu");
    QTest::mouseRelease(window_, Qt::LeftButton, {}, at);  // the open menu takes it
    QTest::keyClick(menu, Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w_.get(), Qt::Key_Escape);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
      fail("lost release", "the menu stayed open");
    return;
  }
  whileModal(
      [&] {
        QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) {
          dialogProblem_ = "Alt+N opened no menu";
          return;
        }
        QTest::keyClick(menu, Qt::Key_O);
      },
      [](QWidget* m) { return m == AboutBox; },
      [&](QWidget*) {
        ++aboutBoxes_;
        QTest::mouseRelease(window_, Qt::LeftButton, {}, at);  // the box keeps it from the window
        AboutBox->OKButton->click();
      });
  if (AboutBox->isVisible()) dialogProblem_ = "the about box stayed open";
  tally_.aboutBoxes += aboutBoxes_;
  // The pointer over the window again, as the desktop reports it once the
  // box has gone: the first sign that the button is up.
  const QPointF p(at);
  QEnterEvent enter(p, p, window_->mapToGlobal(p));
  QCoreApplication::sendEvent(window_, &enter);
}

// "Konec" ends the event loop it runs in, at once and with 0.
void Harness::quit(Effects& fx) {
  model_.menuItem(2, fx);
  ++tally_.quits;
  // Here the loop to be ended is the one the scripted run is already in, so the command is
  // triggered directly and the request is noted for the caller.
  if (quitEndsRun_) {
    w_->menukonec->trigger();
    quitRequested_ = true;
    return;
  }
  // The command waits in a timer because an exit asked for before the loop runs would have no
  // effect. If the loop is still going after 10 seconds, the guard ends it with 99, and any result
  // other than 0 is recorded as a problem, so a dead command cannot hang the run.
  QTimer trigger, guard;
  trigger.setSingleShot(true);
  guard.setSingleShot(true);
  QObject::connect(&trigger, &QTimer::timeout, w_->menukonec, &QAction::trigger);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  trigger.start(0);
  guard.start(10000);
  const int result = QApplication::exec();
  trigger.stop();
  guard.stop();
  if (result != 0) dialogProblem_ = "\"Konec\" did not end the program's event loop";
}

}  // namespace soak
