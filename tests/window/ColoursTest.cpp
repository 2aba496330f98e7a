// The colour swatches and the pen width track bar of the main window, driven
// as a user drives them: a click on a swatch, the colour dialog answered while
// it is up, keys typed on the window.
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <set>

#include "CustomColours.h"
#include "WindowFixture.h"
#include "ui/ColorDialog.h"

namespace {

constexpr TColor kRed = rgbColor(255, 0, 0);
constexpr TColor kBlue = rgbColor(0, 0, 255);
const QColor kWhite(255, 255, 255);

QColor qColour(TColor c) { return QColor(colorRed(c), colorGreen(c), colorBlue(c)); }

// What a test saw while the colour dialog was up.
struct Opening {
  bool shown = false;
  QColor selected;
  std::array<QColor, TColorDialog::customColorCount> custom;
};

using Answer = std::function<void(QColorDialog&)>;

Answer choose(TColor colour) {
  return [colour](QColorDialog& shown) {
    shown.setCurrentColor(qColour(colour));
    shown.accept();
  };
}

void pressCancel(QColorDialog& shown) {
  auto* box = shown.findChild<QDialogButtonBox*>();
  QPushButton* cancel = box ? box->button(QDialogButtonBox::Cancel) : nullptr;
  if (!cancel) {
    ADD_FAILURE() << "the dialog has no Cancel button";
    return;
  }
  cancel->click();
}

// The ways a user leaves the dialog without a choice.
struct Dismissal {
  const char* name;
  void (*act)(QColorDialog&);
};

const Dismissal kDismissals[] = {
    {"Cancel button", pressCancel},
    {"Esc", [](QColorDialog& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }},
    {"close button", [](QColorDialog& shown) { shown.close(); }},
};

// Picks a colour that must not be taken, then leaves the dialog.
Answer dismiss(const Dismissal& d, TColor tempting) {
  return [&d, tempting](QColorDialog& shown) {
    shown.setCurrentColor(qColour(tempting));
    d.act(shown);
    EXPECT_FALSE(shown.isVisible()) << d.name << " left the dialog open";
  };
}

class Colours : public WindowTest {
 protected:
  enum Swatch { pen, background };

  QFrame* swatch(Swatch s) const { return s == pen ? w->pnlpopredi : w->pnlpozadi; }

  // A point of the swatch that the user sees: the pen swatch lies over the
  // background swatch's upper left part.
  QPoint visiblePoint(Swatch s) const { return s == pen ? QPoint(8, 8) : QPoint(13, 13); }

  // The colour the user sees on the swatch, taken from the drawn panel.
  QColor shown(Swatch s) const {
    const QImage panel = w->pnlvyberbarev->grab().toImage();
    return panel.pixelColor(swatch(s)->mapTo(w->pnlvyberbarev, visiblePoint(s)));
  }

  // Clicks the swatch through the window and lets answer act on the dialog
  // once it is up; a dialog that answer leaves open is cancelled, so a
  // failing test cannot hang.
  Opening click(Swatch s, const Answer& answer) {
    auto seen = std::make_shared<Opening>();
    QTimer::singleShot(0, [seen, answer] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      seen->shown = true;
      seen->selected = dialog->currentColor();
      for (int i = 0; i < TColorDialog::customColorCount; ++i) seen->custom[i] = QColorDialog::customColor(i);
      answer(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    const QPoint at = swatch(s)->mapTo(w.get(), visiblePoint(s));
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen->shown) << "the click opened no colour dialog";
    // The window manager gives the activation back to the main window.
    QApplication::setActiveWindow(w.get());
    return *seen;
  }

  // A key typed while the main window is active.
  void type(Qt::Key k) { QTest::keyClick(w->windowHandle(), k); }

  // Number of pixels of column x, rows y0 to y1 exclusive, that are not white.
  int marked(int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) n += picture().PixelColor(x, y) != clWhite;
    return n;
  }
};

// Holds another system colour scheme for the application while it lives.
struct Scheme {
  QPalette saved = QApplication::palette();
  explicit Scheme(const QPalette& p) { QApplication::setPalette(p); }
  ~Scheme() { QApplication::setPalette(saved); }
};

}  // namespace

// Colours in failure messages by their name rather than their bytes.
static void PrintTo(const QColor& c, std::ostream* out) { *out << c.name().toStdString(); }

TEST_F(Colours, ConfirmedPenColourSetsColourAndSwatchAndTheNextStrokeUsesIt) {
  const TColor teal = rgbColor(0, 128, 128);
  EXPECT_TRUE(click(pen, choose(teal)).shown);
  EXPECT_EQ(w->editor().barvapera, teal);
  EXPECT_EQ(shown(pen), qColour(teal));
  EXPECT_EQ(w->editor().barvapozadi, clWhite);
  EXPECT_EQ(shown(background), kWhite);
  EXPECT_EQ(picture().DistinctTiles(), 1u);

  w->tlbtuzka->click();
  drag({{10, 10}, {30, 10}, {30, 20}});
  EXPECT_EQ(picture().PixelColor(20, 10), teal);
  EXPECT_EQ(picture().PixelColor(30, 15), teal);
  EXPECT_TRUE(noErrorBox());
}

TEST_F(Colours, CancelledOrClosedDialogChangesNothing) {
  const TColor green = rgbColor(0, 160, 0);
  for (Swatch s : {pen, background}) {
    for (const Dismissal& d : kDismissals) {
      restart();
      SCOPED_TRACE(std::string(s == pen ? "pen, " : "background, ") + d.name);
      // A colour confirmed earlier for the other swatch is what the dialog
      // keeps; the dismissed opening must not replace it either.
      click(s == pen ? background : pen, choose(green));
      const TColor penBefore = w->editor().barvapera, backgroundBefore = w->editor().barvapozadi;
      const QColor penShown = shown(pen), backgroundShown = shown(background);

      EXPECT_EQ(click(s, dismiss(d, kRed)).selected, qColour(green));
      EXPECT_EQ(w->editor().barvapera, penBefore);
      EXPECT_EQ(w->editor().barvapozadi, backgroundBefore);
      EXPECT_EQ(shown(pen), penShown);
      EXPECT_EQ(shown(background), backgroundShown);
      EXPECT_EQ(click(s, pressCancel).selected, qColour(green));
    }
  }
  EXPECT_TRUE(noErrorBox());
}

TEST_F(Colours, FirstOpeningSelectsBlackFromEitherSwatch) {
  for (Swatch s : {pen, background}) {
    restart();
    SCOPED_TRACE(s == pen ? "pen" : "background");
    const Opening first = click(s, pressCancel);
    EXPECT_EQ(first.selected, QColor(0, 0, 0));
    for (const QColor& c : first.custom) EXPECT_EQ(c, kWhite);
  }
}

// The dialog opens with the colour last confirmed in it, not with the colour
// of the swatch that was clicked.
TEST_F(Colours, BackgroundSwatchOpensWithThePenColourLastConfirmed) {
  click(pen, choose(kRed));
  EXPECT_EQ(click(background, pressCancel).selected, QColor(255, 0, 0));
  EXPECT_EQ(w->editor().barvapozadi, clWhite);
  EXPECT_EQ(shown(background), kWhite);

  click(background, choose(kBlue));
  EXPECT_EQ(click(pen, pressCancel).selected, QColor(0, 0, 255));
  EXPECT_EQ(w->editor().barvapera, kRed);
  EXPECT_EQ(w->editor().barvapozadi, kBlue);
}

TEST_F(Colours, CustomColoursConfirmedFromOneSwatchAreOfferedFromTheOther) {
  const QColor teal(0, 128, 128), olive(128, 128, 0), plum(142, 69, 133);

  // Defined and then cancelled: gone at the next opening.
  click(pen, [&](QColorDialog& shown) {
    addCustom(shown, plum);
    pressCancel(shown);
  });
  Opening next = click(background, pressCancel);
  for (const QColor& c : next.custom) EXPECT_EQ(c, kWhite);

  // Defined and confirmed from the pen swatch: offered from the background
  // swatch, and the other way round. Each opening adds at the first slot.
  click(pen, [&](QColorDialog& shown) {
    addCustom(shown, teal);
    shown.accept();
  });
  next = click(background, [&](QColorDialog& shown) {
    addCustom(shown, olive);
    shown.accept();
  });
  EXPECT_EQ(next.custom[0], teal);
  for (int i = 1; i < TColorDialog::customColorCount; ++i) EXPECT_EQ(next.custom[i], kWhite);
  next = click(pen, [&](QColorDialog& shown) {
    addCustom(shown, plum);
    pressCancel(shown);
  });
  EXPECT_EQ(next.custom[0], olive);
  next = click(background, pressCancel);
  EXPECT_EQ(next.custom[0], olive);
  for (int i = 1; i < TColorDialog::customColorCount; ++i) EXPECT_EQ(next.custom[i], kWhite);
}

// A colour scheme whose button text is not black: the pen swatch shows it
// while the pen itself is black.
TEST_F(Colours, AtStartThePenSwatchShowsTheButtonTextColourAndStrokesAreBlack) {
  QPalette navy = QApplication::palette();
  navy.setColor(QPalette::ButtonText, QColor(0, 0, 160));
  Scheme scheme(navy);
  restart();
  EXPECT_EQ(shown(pen), QColor(0, 0, 160));
  EXPECT_EQ(shown(background), kWhite);
  EXPECT_EQ(w->editor().barvapera, clBlack);

  w->tlbtuzka->click();
  drag({{10, 10}, {30, 10}});
  EXPECT_EQ(picture().PixelColor(20, 10), clBlack);
  command(&Editor::menuuseckaClick);
  drag({{10, 20}, {30, 20}});
  EXPECT_EQ(picture().PixelColor(20, 20), clBlack);
}

TEST_F(Colours, BackgroundColourChangesNoPixelAndLaterEraserStrokesUseIt) {
  command(&Editor::menuobdelnikClick);
  drag({{10, 10}, {60, 40}});
  const auto before = copyOf(picture());

  click(background, choose(kBlue));
  EXPECT_EQ(w->editor().barvapozadi, kBlue);
  EXPECT_EQ(shown(background), QColor(0, 0, 255));
  EXPECT_TRUE(samePixels(picture(), *before));
  EXPECT_EQ(w->editor().pocetzaloh(), 1);

  // The pen keeps black; only the eraser takes the background colour.
  w->tlbtuzka->click();
  drag({{10, 60}, {40, 60}});
  EXPECT_EQ(picture().PixelColor(20, 60), clBlack);
  w->tlbguma->click();
  drag({{5, 10}, {30, 10}, {30, 70}});
  EXPECT_EQ(picture().PixelColor(20, 10), kBlue);
  EXPECT_EQ(picture().PixelColor(30, 60), kBlue);
  EXPECT_EQ(picture().PixelColor(10, 60), clBlack);
}

// Left and Right are exact; Up/Down and Page Up/Page Down are pairs that
// move by their step in opposite directions, stopping at the ends.
TEST_F(Colours, TrackBarKeysMoveThePenWidth) {
  struct Exact {
    Qt::Key key;
    int from, to;
  };
  const Exact exact[] = {
      {Qt::Key_Right, 0, 1}, {Qt::Key_Right, 7, 8}, {Qt::Key_Right, 15, 15}, {Qt::Key_Left, 7, 6},
      {Qt::Key_Left, 0, 0},  {Qt::Key_Home, 9, 0},  {Qt::Key_End, 0, 15},    {Qt::Key_End, 15, 15},
      {Qt::Key_Home, 0, 0},
  };
  for (const Exact& c : exact) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " from " + std::to_string(c.from));
    w->tbpero->setValue(c.from);
    type(c.key);
    EXPECT_EQ(w->tbpero->value(), c.to);
  }

  struct Pair {
    Qt::Key a, b;
    int from;
    std::set<int> to;
  };
  const Pair pairs[] = {
      {Qt::Key_Up, Qt::Key_Down, 7, {6, 8}},         {Qt::Key_Up, Qt::Key_Down, 0, {0, 1}},
      {Qt::Key_Up, Qt::Key_Down, 15, {14, 15}},      {Qt::Key_PageUp, Qt::Key_PageDown, 7, {5, 9}},
      {Qt::Key_PageUp, Qt::Key_PageDown, 1, {0, 3}}, {Qt::Key_PageUp, Qt::Key_PageDown, 14, {12, 15}},
  };
  for (const Pair& c : pairs) {
    SCOPED_TRACE(QKeySequence(c.a).toString().toStdString() + " from " + std::to_string(c.from));
    std::set<int> reached;
    for (Qt::Key k : {c.a, c.b}) {
      w->tbpero->setValue(c.from);
      type(k);
      reached.insert(w->tbpero->value());
    }
    EXPECT_EQ(reached, c.to);
  }
}

// The track bar is the only control that takes the focus, so the keys reach
// it after the user has worked with the picture, the tools and the colours.
TEST_F(Colours, TrackBarKeysActWhileTheMainWindowIsActive) {
  QTest::mouseClick(w->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    w->tlbtuzka->mapTo(w.get(), w->tlbtuzka->rect().center()));
  ASSERT_EQ(w->editor().rezim, Mode::Pencil);
  drag({{5, 5}, {9, 9}});
  type(Qt::Key_Right);
  EXPECT_EQ(w->tbpero->value(), 1);
  click(pen, choose(kRed));
  type(Qt::Key_End);
  EXPECT_EQ(w->tbpero->value(), 15);
  click(background, pressCancel);
  type(Qt::Key_Home);
  EXPECT_EQ(w->tbpero->value(), 0);
  command(&Editor::menuelipsaClick);
  press(20, 20);
  type(Qt::Key_Right);
  release(40, 40);
  EXPECT_EQ(w->tbpero->value(), 1);
}

// A key during a stroke: the segments before it are narrow, those after it
// wide; for the eraser in the background colour.
TEST_F(Colours, KeyDuringAStrokeWidensTheFollowingSegments) {
  for (bool eraser : {false, true}) {
    restart();
    SCOPED_TRACE(eraser ? "eraser" : "pencil");
    if (eraser) {
      w->editor().barvapozadi = kBlue;
      w->tlbguma->click();
    } else {
      w->tlbtuzka->click();
    }
    press(10, 50);
    move(40, 50);
    move(70, 50);
    type(Qt::Key_End);
    move(100, 50);
    move(130, 50);
    release(130, 50);
    EXPECT_EQ(w->tbpero->value(), 15);

    const TColor ink = eraser ? kBlue : clBlack;
    for (int x : {15, 25, 55}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(marked(x, 30, 70), 1);
      EXPECT_EQ(picture().PixelColor(x, 50), ink);
    }
    for (int x : {85, 115}) {
      SCOPED_TRACE(x);
      EXPECT_EQ(marked(x, 30, 70), 15);
      EXPECT_EQ(picture().PixelColor(x, 43), ink);
      EXPECT_EQ(picture().PixelColor(x, 57), ink);
    }
  }
  EXPECT_TRUE(noErrorBox());
}

// For a line or a rectangle the width at the release counts, whatever it was
// during the drag.
TEST_F(Colours, KeyBeforeTheReleaseSetsTheWidthOfALineOrRectangle) {
  struct Case {
    const char* name;
    Tool tool;
    int widthAtPress;
    Qt::Key key;
    int rows;
  };
  const Case cases[] = {
      {"line, End", Tool::Line, 0, Qt::Key_End, 15},
      {"line, Home", Tool::Line, 15, Qt::Key_Home, 1},
      {"rectangle, End", Tool::Rectangle, 0, Qt::Key_End, 15},
  };
  for (const Case& c : cases) {
    restart();
    SCOPED_TRACE(c.name);
    w->editor().chooseTool(c.tool);
    w->tbpero->setValue(c.widthAtPress);
    press(10, 100);
    move(60, 130);
    move(110, 140);
    type(c.key);
    // A horizontal line, or a rectangle whose top edge is at row 100.
    const bool line = c.tool == Tool::Line;
    release(110, line ? 100 : 140);
    EXPECT_EQ(marked(60, 80, 120), c.rows);
    EXPECT_EQ(picture().PixelColor(60, 100), clBlack);
  }
}

// An open menu takes the keys; the pen width stays.
TEST_F(Colours, TrackBarKeysDoNothingWhileAMenuIsOpen) {
  w->tbpero->setValue(7);
  w->menusoubor->popup(w->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w->menusoubor));
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp}) type(k);
  EXPECT_EQ(w->tbpero->value(), 7);
  w->menusoubor->close();
  type(Qt::Key_Right);
  EXPECT_EQ(w->tbpero->value(), 8);
}
