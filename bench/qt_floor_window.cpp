// The least a Qt Widgets window costs for a drag on X11: a bare window, as
// large as the main window, that marks the pointer with two pixels and
// repaints at most once per 60 Hz frame, as the main window does. Measured
// side by side with the main window and the other paint programs, under the
// same drag, it shows how much of the main window's CPU per move is Qt's
// own: reading the X events, delivering them, and painting and sending a
// frame. With PIKOLOR_FLOOR_NO_PAINT=1 it paints nothing after the start,
// which leaves the delivery of the moves alone.
//
// The wheel scrolls its contents as the main window scrolls a large
// picture, by the desktop's lines of 20 pixels a notch (with Shift across),
// Qt copying what stays and the window painting the strip that comes in
// from a picture made at the start: the least a wheel step costs. With
// PIKOLOR_FLOOR_QUIET_BUTTONS=1 the X server leaves the buttons out of its
// keyboard state reports, as the main window has it do.
//
// Its title begins as the main window's does, so that scripts which find
// the main window by its title find this one.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "ui/QtPlatform.h"

namespace {

class FloorWindow : public QWidget {
 public:
  explicit FloorWindow(bool paints) : paints_(paints) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Pikolor - Qt floor"));
    resize(900, 640);
    // Stripes of every shade, so that no strip paints like another.
    stripes_ = QImage(1024, 256, QImage::Format_RGB32);
    for (int y = 0; y < stripes_.height(); ++y) {
      for (int x = 0; x < stripes_.width(); ++x) stripes_.setPixel(x, y, qRgb(x & 255, y, (x ^ y) & 255));
    }
    sinceFrame_.start();
    frameTimer_.setSingleShot(true);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { frame(); });
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    pointer_ = event->position().toPoint();
    if (!paints_ || frameTimer_.isActive()) return;
    const qint64 wait = kFrameMs - sinceFrame_.elapsed();
    if (wait <= 0) {
      frame();
    } else {
      frameTimer_.start(static_cast<int>(wait));
    }
  }

  void wheelEvent(QWheelEvent* event) override {
    QPoint turn = event->angleDelta();
    if ((event->modifiers() & Qt::ShiftModifier) && turn.x() == 0) turn = QPoint(turn.y(), 0);
    const QPoint by = -turn / 120 * (QApplication::wheelScrollLines() * 20);
    if (by.isNull()) return;
    scrolled_ += by;
    scroll(-by.x(), -by.y());
  }

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    if (scrolled_.isNull()) {
      painter.fillRect(event->rect(), Qt::white);
    } else {
      const int w = stripes_.width(), h = stripes_.height();
      for (const QRect& r : event->region()) {
        for (int y = r.top(); y <= r.bottom(); y = (y / h + 1) * h) {
          for (int x = r.left(); x <= r.right(); x = (x / w + 1) * w) {
            const QRect part = QRect(x, y, w - x % w, h - y % h) & r;
            const QPoint from(((part.left() + scrolled_.x()) % w + w) % w, ((part.top() + scrolled_.y()) % h + h) % h);
            painter.drawImage(part.topLeft(), stripes_, QRect(from, part.size()));
          }
        }
      }
    }
    painter.fillRect(QRect(shown_, kMark), Qt::black);
  }

 private:
  static constexpr qint64 kFrameMs = 16;
  static constexpr QSize kMark{2, 2};

  void frame() {
    update(QRect(shown_, kMark));
    update(QRect(pointer_, kMark));
    shown_ = pointer_;
    sinceFrame_.restart();
  }

  bool paints_;
  QPoint pointer_, shown_;
  QImage stripes_;
  QPoint scrolled_;
  QElapsedTimer sinceFrame_;
  QTimer frameTimer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (qEnvironmentVariableIsSet("PIKOLOR_FLOOR_QUIET_BUTTONS")) leaveButtonsOutOfKeyboardReports();
  FloorWindow window(!qEnvironmentVariableIsSet("PIKOLOR_FLOOR_NO_PAINT"));
  window.show();
  return QApplication::exec();
}
