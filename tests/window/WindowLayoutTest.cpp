// The main window when its client area changes size: minimising and
// maximising, the fixed size of the normal state, and where the controls go
// in a client area of another size.

#include <QFrame>
#include <QLabel>
#include <QSlider>
#include <QTest>

#include "WindowFixture.h"

namespace {
constexpr QSize kDesignedClient(822, 609);

struct Placed {
  const char* name;
  QWidget* control;
  QRect geometry;
  // The control whose coordinates the geometry is in: the parent's unless
  // given (the surface lies in the view that scrolls it when the room is
  // smaller than the picture).
  const QWidget* in = nullptr;
};

// The controls that keep their designed place whatever the client area's size.
std::vector<Placed> fixedControls(const Tfrmpikolor& w) {
  return {{"tbpero", w.tbpero, {552, 16, 97, 33}},
          {"pnlvyberbarev", w.pnlvyberbarev, {656, 8, 41, 41}},
          {"pnlpopredi", w.pnlpopredi, {8, 8, 17, 17}},
          {"pnlpozadi", w.pnlpozadi, {16, 16, 17, 17}},
          {"imgkresleni", w.imgkresleni, {8, 56, 809, 529}, w.centralWidget()},
          {"panel 0", w.stbrkresleniPanels[0], {0, 2, 150, 19}}};
}

QRect geometryIn(const Placed& p) {
  if (!p.in) return p.control->geometry();
  return {p.control->mapTo(p.in, QPoint(0, 0)), p.control->size()};
}

void expectFixedControls(const Tfrmpikolor& w, const std::string& where) {
  for (const Placed& p : fixedControls(w)) EXPECT_EQ(geometryIn(p), p.geometry) << where << ": " << p.name;
  // The coordinate panels are as wide as their farthest coordinate needs,
  // at least as designed, each 2 pixels after the one before.
  const QRect x = w.stbrkresleniPanels[1]->geometry(), y = w.stbrkresleniPanels[2]->geometry();
  EXPECT_EQ(x.topLeft(), QPoint(152, 2)) << where;
  EXPECT_EQ(y.topLeft(), QPoint(x.right() + 3, 2)) << where;
  EXPECT_GE(x.width(), 40) << where;
  EXPECT_GE(y.width(), 40) << where;
  EXPECT_EQ(x.height(), 19) << where;
  EXPECT_EQ(y.height(), 19) << where;
}

void expectDesignedLayout(const Tfrmpikolor& w) {
  EXPECT_EQ(w.centralWidget()->size(), kDesignedClient);
  EXPECT_EQ(w.ToolBar1->geometry(), QRect(8, 8, 537, 44));
  EXPECT_EQ(w.stbrkresleni->geometry(), QRect(0, 588, 822, 21));
  expectFixedControls(w, "designed");
}

std::string text(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }
}  // namespace

class WindowLayoutTest : public WindowTest {
 protected:
  QWidget* client() const { return w->centralWidget(); }

  void maximise() {
    w->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMaximized() && client()->size() != kDesignedClient; }));
  }

  void restore() {
    w->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->isMaximized() && client()->size() == kDesignedClient; }));
    QCoreApplication::processEvents();
  }

  // The size the window has right after start.
  QSize designedWindow;

  void SetUp() override {
    WindowTest::SetUp();
    designedWindow = w->size();
  }
};

TEST_F(WindowLayoutTest, TitleBarOffersMinimiseAndMaximise) {
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::FramelessWindowHint));
}

// Dragging an edge asks the window for another size; in the normal state it
// keeps its width and its height but for the one pixel window managers need
// to offer maximising at all.
TEST_F(WindowLayoutTest, NormalWindowRefusesOtherSizes) {
  for (const QSize& asked : {QSize(1200, 1000), QSize(400, 300), QSize(822, 900), QSize(1000, 609)}) {
    w->resize(asked);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->width(), designedWindow.width()) << text(asked);
    EXPECT_GE(w->height(), designedWindow.height()) << text(asked);
    EXPECT_LE(w->height(), designedWindow.height() + 1) << text(asked);
    EXPECT_EQ(client()->width(), 822) << text(asked);
  }
  EXPECT_GT(w->maximumHeight(), w->minimumHeight()) << "a window manager would grey out maximising";
}

// The platform's own maximised and full screen sizes: the limits are lifted,
// the client area takes the screen, and the status bar lies along its bottom.
TEST_F(WindowLayoutTest, MaximisedAndFullScreenFillTheScreenAndRestoreExactly) {
  struct Way {
    const char* name;
    void (QWidget::*show)();
    bool (QWidget::*is)() const;
  };
  const Way ways[] = {{"maximised", &QWidget::showMaximized, &QWidget::isMaximized},
                      {"full screen", &QWidget::showFullScreen, &QWidget::isFullScreen}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ((*w).*way.show)();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ((*w).*way.is)() && client()->size() != kDesignedClient; }));
    QCoreApplication::processEvents();
    const QSize c = client()->size();
    EXPECT_LE(w->width(), w->screen()->size().width());
    EXPECT_LE(w->height(), w->screen()->size().height());
    EXPECT_EQ(c.width(), w->width());
    EXPECT_EQ(w->stbrkresleni->geometry(), QRect(0, c.height() - 21, c.width(), 21)) << text(c);
    EXPECT_EQ(w->ToolBar1->pos().x(), 8);
    expectFixedControls(*w, text(c));

    restore();
    expectDesignedLayout(*w);
    EXPECT_EQ(w->size(), designedWindow);
    EXPECT_EQ(w->minimumSize(), designedWindow);
    EXPECT_EQ(w->maximumWidth(), designedWindow.width());
  }
}

// Client areas of other sizes while maximised: where the status bar and the
// tool bar go, and that both lie above the drawing surface. The tool bar's centre stays at 30/609 of the height, rounded.
TEST_F(WindowLayoutTest, ControlsFollowTheClientAreaSize) {
  struct Row {
    QSize client;
    int toolBarTop;
  };
  const Row rows[] = {
      {{822, 609}, 8},     // as designed
      {{1280, 1000}, 27},  // 30 * 1000 / 609 = 49.26
      {{1920, 1150}, 35},  // 56.65
      {{900, 900}, 22},    // 44.33, taller only
      {{1600, 609}, 8},    // wider only
      {{700, 400}, -2},    // 19.70; smaller than designed
      {{300, 100}, -17},   // 4.93
  };
  maximise();
  for (const Row& r : rows) {
    const std::string where = text(r.client);
    client()->resize(r.client);
    ASSERT_EQ(client()->size(), r.client) << where;
    EXPECT_EQ(w->stbrkresleni->geometry(), QRect(0, r.client.height() - 21, r.client.width(), 21)) << where;
    EXPECT_EQ(w->ToolBar1->geometry(), QRect(8, r.toolBarTop, 537, 44)) << where;
    expectFixedControls(*w, where);
    // The status bar is above the surface wherever the two overlap.
    const QRect surface(w->imgkresleni->mapTo(client(), QPoint(0, 0)), w->imgkresleni->size());
    const QPoint bottom(r.client.width() / 2, r.client.height() - 10);
    if (surface.contains(bottom)) {
      EXPECT_EQ(client()->childAt(bottom), w->stbrkresleni) << where;
    }
    // So is the tool bar, moved down over the surface's top.
    const QPoint button(20, r.toolBarTop + 40);
    if (surface.contains(button)) {
      QWidget* at = client()->childAt(button);
      EXPECT_TRUE(at == w->ToolBar1 || w->ToolBar1->isAncestorOf(at)) << where;
    }
  }
  restore();
  expectDesignedLayout(*w);
  EXPECT_EQ(w->size(), designedWindow);
}

// A larger picture makes the surface larger; a change of the client area's
// size leaves the surface's size to the picture, and decides only whether it
// scrolls: maximised, a room large enough shows it whole.
TEST_F(WindowLayoutTest, SurfaceKeepsThePicturesSize) {
  w->imgkresleni->setBitmap(whiteBitmap(1000, 800));
  ASSERT_EQ(w->imgkresleni->size(), QSize(1000, 800));
  const auto surfaceInClient = [&] { return QRect(w->imgkresleni->mapTo(client(), QPoint(0, 0)), w->imgkresleni->size()); };
  maximise();
  client()->resize(1400, 1000);
  EXPECT_EQ(w->imgkresleni->geometry(), QRect(8, 56, 1000, 800));
  EXPECT_EQ(client()->childAt(400, 990), w->stbrkresleni);
  restore();
  EXPECT_EQ(surfaceInClient(), QRect(8, 56, 1000, 800));
  EXPECT_EQ(w->stbrkresleni->geometry(), QRect(0, 588, 822, 21));
}
