// The room right of and below the drawing surface's top left corner, and a
// picture larger than that room scrolled in it.
//
// The surface always has its picture's size. A picture that fits the room
// leaves it where it stands, the client's own control at the room's top
// left corner, and shows no scroll bar. One that does not puts it into a
// clipping view at that corner, with the scroll bars it needs inside the
// room; scrolling moves the surface within the view, so that Qt copies what
// stays on the screen and repaints only the strip that comes into sight.
//
// The wheel scrolls the picture up and down, with Shift left and right, a
// tilted wheel or a touchpad both ways. A left drag that holds the pointer
// beyond the view scrolls towards it at a steady pace, and the surface
// delivers a move at the pointer's new picture pixel after each step, so
// the gesture goes on where the pointer now is on the picture.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStyle>
#include <QTimer>
#include <memory>

class ImageControl;
class QScrollBar;
class QWheelEvent;
class QWidget;

class SurfaceScroller : public QObject {
  Q_OBJECT

 public:
  // Puts the surface into a view on `client` at the surface's place now.
  SurfaceScroller(ImageControl& surface, QWidget& client);

  // The room the view and its scroll bars may take, in the client's
  // coordinates; its top left corner is the surface's.
  void setRoom(const QRect& room);

  // The picture pixel at the view's top left corner.
  QPoint origin() const { return origin_; }
  // Scrolls so that `origin` (held within the picture) lies at the view's
  // top left corner.
  void scrollTo(QPoint origin);

  QWidget* view() const { return view_; }
  QScrollBar* horizontalBar() const { return horizontal_; }
  QScrollBar* verticalBar() const { return vertical_; }

  // Whether a drag holds the pointer beyond the view and the picture
  // scrolls towards it; and the timer's step, each tick of it.
  bool autoScrolling() const { return autoScroll_.isActive(); }
  void autoScrollStep();
  // Milliseconds between the steps; a test that wants the picture to stay
  // where it is sets a time no run reaches.
  void setAutoScrollInterval(int milliseconds) { autoScroll_.setInterval(milliseconds); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void layout();
  void place(bool scrolls, const QRect& shown);
  void wheel(const QWheelEvent& event);
  // The finest scroll step that moves the picture by whole device pixels:
  // at a fractional scale, any other would break the blocks of device
  // pixels each picture pixel is drawn as.
  int quantum() const;
  // The farthest origin along one axis: the picture's overhang, rounded up
  // to the quantum (a sliver of the window's colour may show past the last
  // column at a fractional scale).
  int farthest(int picture, int shown) const;
  void followPointer(QPointF scene, bool held);

  ImageControl& surface_;
  QWidget& client_;
  QWidget* view_;
  // The bars' look: the classic one of the window's menus, flat, and
  // repainted at a fraction of what a gradient style costs at every step.
  std::unique_ptr<QStyle> classic_;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
  QRect room_;
  QPoint origin_;
  // The origin at which the surface last let go of shown copies far away.
  QPoint keptAround_;
  // Bars set from origin_ do not scroll again.
  bool settingBars_ = false;
  // The desktop's lines of scroll for a wheel notch.
  int wheelLines_ = 3;
  // A wheel's turns that have not made a whole step yet, in pixels.
  QPointF wheelRest_;
  QTimer autoScroll_;
  // The pointer's place in the window, as the surface last heard of it.
  QPointF pointerAt_;
  bool held_ = false;
  // The pointer rests over the shown part: it came onto the surface, or
  // its last event there came inside the view, and it has not left since.
  bool over_ = false;
};
