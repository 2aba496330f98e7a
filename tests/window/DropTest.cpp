// Pictures dropped on the window: a local file opens as "Otevřít" opens the
// dialog's answer, anything else is refused while it still hovers, and so
// is every drop while "Otevřít" would be refused. The drags come to the
// window's native window as the platform delivers them, which hands them
// to the widget under the pointer and its parents.

#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>

#include "ClipboardTestSupport.h"
#include "OpenSaveFixture.h"

namespace {
// How the window answered each step of one drag.
struct Answer {
  bool entered = false;  // the pointer shows a drop would be taken
  bool moved = false;
  bool dropped = false;  // the drop taken, as a copy
};

std::unique_ptr<QMimeData> files(const QStringList& paths) {
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}
}  // namespace

class Drops : public OpenSave {
 protected:
  // A drag that enters the window at `at` (window coordinates), moves a
  // pixel on and is dropped there.
  Answer dragOnto(const QMimeData& data, QPoint at,
                  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    QWindow* window = w->windowHandle();
    Answer a;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    a.entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    at += QPoint(1, 1);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    a.moved = move.isAccepted() && move.dropAction() == Qt::CopyAction;
    QDropEvent drop(at, actions, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    a.dropped = drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    return a;
  }
  // Refused at every step: the pointer said so, and the drop was not taken.
  static void expectRefused(const Answer& a) {
    EXPECT_FALSE(a.entered);
    EXPECT_FALSE(a.moved);
    EXPECT_FALSE(a.dropped);
  }
  // Nothing opened, nothing said, by the time the events queued meanwhile
  // have run.
  void expectNothingOpened() {
    QCoreApplication::processEvents();
    EXPECT_EQ(w->imgkresleni->size(), QSize(809, 529));
    EXPECT_TRUE(noErrorBox());
  }
  QPoint overSurface() const { return w->imgkresleni->mapTo(w.get(), QPoint(100, 100)); }

  // The open comes after the drop has been answered.
  bool waitForSurface(QSize size) {
    return QTest::qWaitFor([&] { return w->imgkresleni->size() == size; }, 5000);
  }
};

TEST_F(Drops, LocalFileOpensAsOtevritOpensIt) {
  const auto file = testPicture(30, 20);
  writePicture(path("a.bmp"), *file);
  stroke(10);
  command(&Editor::menuelipsaClick);
  ASSERT_TRUE(w->menuzpet->isEnabled());

  const Answer a = dragOnto(*files({path("a.bmp")}), overSurface());
  EXPECT_TRUE(a.entered);
  EXPECT_TRUE(a.moved);
  EXPECT_TRUE(a.dropped);
  ASSERT_TRUE(waitForSurface(QSize(30, 20)));
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(samePixels(picture(), *file));
  EXPECT_EQ(w->editor().pocetzaloh(), 0);
  EXPECT_FALSE(w->menuzpet->isEnabled());
  EXPECT_FALSE(w->tlbzpet->isEnabled());
  EXPECT_EQ(w->editor().rezim, Mode::Ellipse);
  // No dialog came up, and neither dialog remembers the dropped file.
  EXPECT_EQ(seen.shown, 0);
  EXPECT_EQ(w->dlgotevri->FileName(), QString());
  EXPECT_EQ(w->dlguloz->FileName(), QStringLiteral("nic"));
}

// The window takes a drop wherever it lands on it, over any control; of
// several files the first opens.
TEST_F(Drops, AnywhereOnTheWindowTheFirstOfSeveralFiles) {
  writePicture(path("first.bmp"), *testPicture(30, 20));
  writePicture(path("second.bmp"), *testPicture(40, 10));
  const std::function<QWidget*(Tfrmpikolor&)> places[] = {
      [](Tfrmpikolor& f) { return f.imgkresleni; },  [](Tfrmpikolor& f) { return f.ToolBar1; },
      [](Tfrmpikolor& f) { return f.tlbuloz; },      [](Tfrmpikolor& f) { return f.tbpero; },
      [](Tfrmpikolor& f) { return f.pnlpopredi; },   [](Tfrmpikolor& f) { return f.stbrkresleniPanels[1]; },
      [](Tfrmpikolor& f) -> QWidget* { return f.menuhlavni; }};
  for (const auto& placeOf : places) {
    restart();
    QWidget* place = placeOf(*w);
    SCOPED_TRACE(place->metaObject()->className());
    const Answer a = dragOnto(*files({path("first.bmp"), path("second.bmp")}),
                              place->mapTo(w.get(), place->rect().center()));
    EXPECT_TRUE(a.entered && a.moved && a.dropped);
    EXPECT_TRUE(waitForSurface(QSize(30, 20)));
  }
}

// A file that does not load is reported as by "Otevřít", and the editor
// stays as it was; the dialog keeps the name it last returned.
TEST_F(Drops, FileThatDoesNotLoadShowsTheErrorBox) {
  writeText(path("text.bmp"), "This is not a picture at all, only some text.\n");
  writePicture(path("a.bmp"), *testPicture(10, 10));
  openFile(path("a.bmp"));
  ASSERT_EQ(w->imgkresleni->size(), QSize(10, 10));
  stroke(5);
  const auto drawn = copyOf(picture());

  const Answer a = dragOnto(*files({path("text.bmp")}), overSurface());
  EXPECT_TRUE(a.dropped);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
  EXPECT_EQ(errors, QStringList{QStringLiteral("Bitmap image is not valid.")});
  EXPECT_TRUE(samePixels(picture(), *drawn));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);
  EXPECT_TRUE(w->menuzpet->isEnabled());

  answer([](QFileDialog& d) { d.reject(); });
  w->menuotevri->trigger();
  EXPECT_EQ(seen.name, QStringLiteral("a.bmp"));
  EXPECT_EQ(w->dlgotevri->FileName(), path("a.bmp"));
}

// Anything but a local file is refused while it hovers, and its drop too.
TEST_F(Drops, AnythingButALocalFileIsRefused) {
  writePicture(path("a.bmp"), *testPicture(30, 20));
  QDir(folder->path()).mkdir(QStringLiteral("pictures.bmp"));
  struct Row {
    const char* what;
    std::function<std::unique_ptr<QMimeData>()> data;
    Qt::DropActions actions;
  };
  const auto all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  const Row rows[] = {
      {"text", [&] {
         auto d = std::make_unique<QMimeData>();
         d->setText(path("a.bmp"));
         return d;
       }, all},
      {"a remote address", [] {
         auto d = std::make_unique<QMimeData>();
         d->setUrls({QUrl(QStringLiteral("https://www.example.org/a.bmp"))});
         return d;
       }, all},
      {"a remote address before a local file", [&] {
         auto d = std::make_unique<QMimeData>();
         d->setUrls({QUrl(QStringLiteral("sftp://host/a.bmp")), QUrl::fromLocalFile(path("a.bmp"))});
         return d;
       }, all},
      {"a folder", [&] { return files({path("pictures.bmp")}); }, all},
      {"no addresses", [] { return std::make_unique<QMimeData>(); }, all},
      // Taken only as a copy: a move would let the other program remove
      // its file.
      {"a move only", [&] { return files({path("a.bmp")}); }, Qt::MoveAction},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    expectRefused(dragOnto(*r.data(), overSurface(), r.actions));
  }
  expectNothingOpened();
}

// Whenever "Otevřít" would be refused, so is a drop, without a message;
// once the state that refused it has ended, a drop opens again.
TEST_F(Drops, RefusedWhereOtevritIsRefused) {
  writePicture(path("a.bmp"), *testPicture(30, 20));
  struct Case {
    const char* what;
    std::function<void()> enter, leave;
  };
  const Case cases[] = {
      {"drag", [this] { command(&Editor::menuuseckaClick); press(20, 20); move(60, 30); },
       [this] { release(60, 30); }},
      {"marquee", [this] { command(&Editor::menuvyberClick); drag({{20, 20}, {60, 50}}); },
       [this] { command(&Editor::tlbzrusvyberClick); }},
      {"paste outline", [this] {
         QGuiApplication::clipboard()->setImage(clipImage(30, 20));
         command(&Editor::menuvlozClick);
         move(100, 100);
       }, [this] { command(&Editor::tlbzrusvyberClick); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    stroke(10);
    c.enter();
    ASSERT_FALSE(w->editor().fileCommandsAllowed());
    const auto drawn = copyOf(picture());
    expectRefused(dragOnto(*files({path("a.bmp")}), overSurface()));
    expectNothingOpened();
    EXPECT_TRUE(samePixels(picture(), *drawn));

    c.leave();
    const Answer after = dragOnto(*files({path("a.bmp")}), overSurface());
    EXPECT_TRUE(after.entered && after.moved && after.dropped);
    EXPECT_TRUE(waitForSurface(QSize(30, 20)));
  }
}

// While a dialog runs modally the main window takes no input, drops
// included: a picture opened behind the open dialog would be replaced by
// the dialog's answer.
TEST_F(Drops, RefusedWhileADialogIsUp) {
  writePicture(path("a.bmp"), *testPicture(30, 20));
  Answer a{true, true, true};
  answer([&](QFileDialog& d) {
    a = dragOnto(*files({path("a.bmp")}), overSurface());
    d.reject();
  });
  w->menuotevri->trigger();
  ASSERT_EQ(seen.shown, 1);
  expectRefused(a);
  expectNothingOpened();
}
