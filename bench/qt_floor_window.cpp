// The least a Qt Widgets window costs for a drag on X11: a bare window, as
// large as the main window, that marks the pointer with two pixels and
// repaints at most once per 60 Hz frame, as the main window does. Measured
// side by side with the main window and the other paint programs, under the
// same drag, it shows how much of the main window's CPU per move is Qt's
// own: reading the X events, delivering them, and painting and sending a
// frame. With PIKOLOR_FLOOR_NO_PAINT=1 it paints nothing after the start,
// which leaves the delivery of the moves alone.
//
// Its title begins as the main window's does, so that scripts which find
// the main window by its title find this one.

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class FloorWindow : public QWidget {
 public:
  explicit FloorWindow(bool paints) : paints_(paints) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("Pikolor - Qt floor"));
    resize(900, 640);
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

  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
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
  QElapsedTimer sinceFrame_;
  QTimer frameTimer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FloorWindow window(!qEnvironmentVariableIsSet("PIKOLOR_FLOOR_NO_PAINT"));
  window.show();
  return QApplication::exec();
}
