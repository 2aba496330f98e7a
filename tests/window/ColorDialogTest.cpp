// The colour dialog: what it opens with, what a confirmed choice keeps and a
// cancelled one drops, and where it appears.
#include <QApplication>
#include <QColorDialog>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "CustomColours.h"
#include "ui/ColorDialog.h"

namespace {

// What a test saw while the dialog was open.
struct Opening {
  bool confirmed = false;
  QColor selected;
  QColor custom[TColorDialog::customColorCount];
  QRect frame;
};

// Opens the dialog and lets act answer it once it is up; a dialog that act
// leaves open is cancelled, so a failing test cannot hang.
Opening open(TColorDialog& dialog, const std::function<void(QColorDialog&)>& act) {
  Opening seen;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    if (!shown) {
      ADD_FAILURE() << "the colour dialog is not the active modal window";
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<QColorDialog*>(window)) other->reject();
      return;
    }
    seen.selected = shown->currentColor();
    for (int i = 0; i < TColorDialog::customColorCount; ++i)
      seen.custom[i] = QColorDialog::customColor(i);
    seen.frame = shown->frameGeometry();
    act(*shown);
    if (shown->isVisible()) shown->reject();
  });
  seen.confirmed = dialog.Execute();
  return seen;
}

auto choose(QColor colour) {
  return [colour](QColorDialog& shown) {
    shown.setCurrentColor(colour);
    shown.accept();
  };
}

void cancel(QColorDialog& shown) { shown.reject(); }

const QColor white(255, 255, 255);

TEST(ColorDialog, FirstOpeningSelectsBlackAndCancelChangesNothing) {
  TColorDialog dialog;
  Opening first = open(dialog, [](QColorDialog& shown) {
    shown.setCurrentColor(QColor(0, 200, 0));
    cancel(shown);
  });
  EXPECT_FALSE(first.confirmed);
  EXPECT_EQ(first.selected, QColor(0, 0, 0));
  for (const QColor& c : first.custom) EXPECT_EQ(c, white);
  EXPECT_EQ(dialog.Color(), clBlack);

  Opening second = open(dialog, cancel);
  EXPECT_EQ(second.selected, QColor(0, 0, 0));
}

TEST(ColorDialog, ConfirmedColourIsTheResultAndOpensTheNextTime) {
  TColorDialog dialog;
  EXPECT_TRUE(open(dialog, choose(QColor(10, 20, 30))).confirmed);
  EXPECT_EQ(dialog.Color(), 0x1E140A);

  Opening next = open(dialog, [](QColorDialog& shown) {
    shown.setCurrentColor(QColor(200, 0, 0));
    cancel(shown);
  });
  EXPECT_FALSE(next.confirmed);
  EXPECT_EQ(next.selected, QColor(10, 20, 30));
  EXPECT_EQ(dialog.Color(), 0x1E140A);
  EXPECT_EQ(open(dialog, cancel).selected, QColor(10, 20, 30));

  // A colour set by the program is what the next opening selects.
  dialog.SetColor(rgbColor(1, 2, 3));
  EXPECT_EQ(open(dialog, cancel).selected, QColor(1, 2, 3));
}

TEST(ColorDialog, CustomColoursAreKeptOnlyAfterAConfirmedChoice) {
  // Custom colours of other colour dialogs of the application are not ours
  // to change.
  QColorDialog::setCustomColor(5, QColor(9, 9, 9));

  TColorDialog dialog;
  const QColor teal(0, 128, 128), olive(128, 128, 0);
  Opening confirmed = open(dialog, [&](QColorDialog& shown) {
    addCustom(shown, teal);
    shown.accept();
  });
  EXPECT_EQ(confirmed.custom[5], white);
  EXPECT_EQ(dialog.CustomColor(0), teal);
  EXPECT_EQ(QColorDialog::customColor(5), QColor(9, 9, 9));

  Opening cancelled = open(dialog, [&](QColorDialog& shown) {
    addCustom(shown, olive);
    EXPECT_EQ(QColorDialog::customColor(0), olive);
    cancel(shown);
  });
  EXPECT_EQ(cancelled.custom[0], teal);
  EXPECT_EQ(dialog.CustomColor(0), teal);

  Opening last = open(dialog, cancel);
  EXPECT_EQ(last.custom[0], teal);
  for (int i = 1; i < TColorDialog::customColorCount; ++i) EXPECT_EQ(last.custom[i], white);
  EXPECT_EQ(QColorDialog::customColor(5), QColor(9, 9, 9));
  QColorDialog::setCustomColor(5, white);
}

TEST(ColorDialog, OpensCentredAcrossTheOwnersMonitorAtOneThirdOfTheFreeHeight) {
  QWidget owner;
  owner.setGeometry(20, 30, 300, 200);
  owner.show();
  TColorDialog dialog(&owner);
  const QRect frame = open(dialog, cancel).frame;
  const QRect monitor = owner.screen()->geometry();
  ASSERT_FALSE(frame.isEmpty());
  EXPECT_EQ(frame.left() - monitor.left(), (monitor.width() - frame.width()) / 2);
  EXPECT_EQ(frame.top() - monitor.top(), (monitor.height() - frame.height()) / 3);
}

}  // namespace
