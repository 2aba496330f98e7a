#include "frmabout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "ui/Accessible.h"
#include "ui/PixelPictures.h"
#include "ui/WindowFrame.h"

TAboutBox* AboutBox = nullptr;

namespace {

// The box is laid out in pixels for an 11-pixel sans-serif face; DejaVu Sans
// is present on every Debian desktop (fontconfig depends on it).
QFont boxFont(int pixelSize) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int pixelSize) {
  auto* result = new QLabel(text, parent);
  result->setFont(boxFont(pixelSize));
  result->move(left, top);
  result->adjustSize();
  return result;
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, kCloseButtonOnly) {
  setWindowTitle(QStringLiteral("O programu"));
  setFont(boxFont(11));
  setFixedSize(298, 213);

  // Lowered outside, raised inside: a sunken box frame one pixel wide draws
  // exactly that pair of bevels.
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Panel1->setGeometry(8, 8, 281, 161);

  ProgramIcon = new QLabel(Panel1);
  // The logo at a whole multiple of its pixels for this screen, centred in
  // its control, which it fills exactly where the multiple is the ratio.
  ProgramIcon->setPixmap(pixelPicture(QStringLiteral(":/icons/logo"), devicePixelRatioF()));
  ProgramIcon->setAlignment(Qt::AlignCenter);
  ProgramIcon->setGeometry(8, 8, 53, 82);
  ProgramIcon->setCursor(Qt::PointingHandCursor);
  ProgramIcon->setToolTip(QStringLiteral("Ikonka Vorbexu :-))"));
  // To a screen reader the logo is the link it acts as.
  describeForAccessibility(ProgramIcon, QAccessible::Link, ProgramIcon->toolTip(), nullptr,
                           [this] { ProgramIconClick(); });
  ProgramIcon->setAccessibleDescription(QString::fromLatin1(makerHomePage));
  ProgramIcon->installEventFilter(this);

  ProductName = label(Panel1, QStringLiteral("Pikolor"), 96, 8, 23);
  Version = label(Panel1, QStringLiteral("Verze 1.03"), 128, 40, 19);
  Copyright = label(Panel1, QStringLiteral("Copyright © 2026"), 112, 72, 16);

  Comments = new QLabel(
      QStringLiteral("Pikolor vznikl jako malý kreslicí program pro každého, kdo chce "
                     "rychle něco načrtnout: tužka, čáry, tvary, výplň a guma, nic víc."),
      Panel1);
  Comments->setWordWrap(true);
  Comments->setGeometry(16, 96, 246, Comments->heightForWidth(246));

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setGeometry(111, 180, 75, 25);
  OKButton->setDefault(true);
  OKButton->setToolTip(QStringLiteral("To už by stačilo!"));
  OKButton->setFocus();
  connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

void TAboutBox::OKButtonClick() { accept(); }

void TAboutBox::ProgramIconClick() {
  // Whether a browser could be started is not our concern: the box stays
  // open and says nothing either way.
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(makerHomePage)));
}

void TAboutBox::setVisible(bool visible) {
  if (visible && !isVisible()) {
    askForCloseOnly(this);
    if (shownBefore_)
      move(lastPosition_);
    else
      placeOnFirstShowing();
    shownBefore_ = true;
  } else if (!visible && isVisible()) {
    lastPosition_ = pos();
  }
  QDialog::setVisible(visible);
}

void TAboutBox::placeOnFirstShowing() {
  const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!where) return;
  const QMargins frame = expectedFrame(
      this, parentWidget() ? parentWidget()->window() : QApplication::activeWindow());
  const QSize outer = size().grownBy(frame);
  const QRect area = where->geometry();
  move(area.left() + (area.width() - outer.width()) / 2,
       area.top() + (area.height() - outer.height()) / 2);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // No button of the box cancels it, so Esc has nothing to do.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ProgramIcon) {
    // A click is a left press and a left release over the logo.
    if (event->type() == QEvent::MouseButtonPress) {
      iconPressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const bool click = iconPressed_ && mouse->button() == Qt::LeftButton &&
                         ProgramIcon->rect().contains(mouse->position().toPoint());
      iconPressed_ = false;
      if (click) ProgramIconClick();
    }
  }
  return QDialog::eventFilter(watched, event);
}
