#include "ui/SurfaceScroller.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "ui/ImageControl.h"
#include "ui/WindowPixels.h"

namespace {
// A scroll bar arrow's step, in pixels; a wheel notch scrolls the desktop's
// number of lines of it.
constexpr int kLineStep = 20;
// The drag's scroll: a tick every 20 ms, of 16 pixels and one more for each
// pixel the pointer lies beyond the view, at most 120 (6000 pixels a second).
constexpr int kAutoScrollInterval = 20;
constexpr int kAutoScrollLeast = 16;
constexpr int kAutoScrollMost = 120;

// The classic look of the window's menus, its grooves in one flat colour:
// the classic dither pattern is filled pixel by pattern pixel, in pieces
// handed to other threads, which made a bar's repaint at each wheel step
// cost three times what the picture's scroll does.
class BarStyle : public QProxyStyle {
 public:
  BarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows"))) {}
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ScrollBarSlider) {
      drawSlider(option, painter, widget);
      return;
    }
    if (element != CE_ScrollBarAddPage && element != CE_ScrollBarSubPage) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    painter->fillRect(option->rect, groove(option->palette, (option->state & State_Sunken) != 0));
  }
  // A page's colour, pressed or not: the dither's two colours, mixed.
  static QColor groove(const QPalette& palette, bool sunken) {
    if (sunken) return palette.dark().color();
    const QColor light = palette.light().color(), face = palette.window().color();
    return {(light.red() + face.red()) / 2, (light.green() + face.green()) / 2, (light.blue() + face.blue()) / 2};
  }
  // The slider drawn for these, if it has been.
  const QImage* keptSlider(Qt::Orientation orientation, QSize size, qreal ratio, const QPalette& palette,
                            bool enabled) const {
    const Slider& kept = orientation == Qt::Horizontal ? across_ : down_;
    if (kept.picture.isNull() || kept.size != size || kept.ratio != ratio || kept.colours != palette.cacheKey() ||
        kept.enabled != enabled) {
      return nullptr;
    }
    return &kept.picture;
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;

 private:
  // The slider as the classic look drew it once for its size, colours and
  // state: its bevel's lines, drawn anew at every wheel step, cost more than
  // all the rest of the bar's repaint. At a fractional scale where a slider
  // lies decides how its edges round, so there it is drawn in place.
  void drawSlider(const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QTransform& t = painter->worldTransform();
    if (ratio != std::round(ratio) || !t.isIdentity()) {
      QProxyStyle::drawControl(CE_ScrollBarSlider, option, painter, widget);
      return;
    }
    const Qt::Orientation orientation = (option->state & State_Horizontal) ? Qt::Horizontal : Qt::Vertical;
    Slider& kept = orientation == Qt::Horizontal ? across_ : down_;
    const bool enabled = (option->state & State_Enabled) != 0;
    if (!keptSlider(orientation, option->rect.size(), ratio, option->palette, enabled)) {
      QImage picture(option->rect.size() * ratio, QImage::Format_RGB32);
      picture.setDevicePixelRatio(ratio);
      QPainter onPicture(&picture);
      QStyleOption at(*option);
      at.rect.moveTo(0, 0);
      QProxyStyle::drawControl(CE_ScrollBarSlider, &at, &onPicture, widget);
      kept = Slider{picture, option->rect.size(), ratio, option->palette.cacheKey(), enabled};
    }
    painter->drawImage(option->rect.topLeft(), kept.picture);
  }
  struct Slider {
    QImage picture;
    QSize size;
    qreal ratio = 0;
    qint64 colours = 0;
    bool enabled = false;
  };
  mutable Slider across_, down_;
};

// A bar whose wheel step repaints only where its slider was and now is: the
// pages are one flat colour, so no other pixel of the bar changes, and the
// arrows, most of a bar's repaint, are left as they are. Such a repaint,
// with no part of the bar held down, is the page's colour and the slider's
// kept picture, painted without the style's walk over all the bar's parts.
class Bar : public QScrollBar {
 public:
  Bar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

  // The part of the bar the paint running now covers (all of it otherwise).
  QRect painting() const { return painting_.isNull() ? rect() : painting_; }

 protected:
  void sliderChange(SliderChange change) override {
    if (change != SliderValueChange || painted_.isNull()) {
      QScrollBar::sliderChange(change);
      return;
    }
    update(painted_ | slider());
  }
  void paintEvent(QPaintEvent* event) override {
    painting_ = event->rect();
    if (!paintSliderAlone(*event)) QScrollBar::paintEvent(event);
    painting_ = QRect();
    painted_ = slider();
  }
  // A new size, range or look moves more than the slider: the next paint
  // is a whole one.
  void resizeEvent(QResizeEvent* event) override {
    painted_ = QRect();
    QScrollBar::resizeEvent(event);
  }
  void changeEvent(QEvent* event) override {
    painted_ = QRect();
    track_ = Track();
    QScrollBar::changeEvent(event);
  }
  // While a button is down on the bar, a part of it may be drawn pressed.
  void mousePressEvent(QMouseEvent* event) override {
    held_ = true;
    QScrollBar::mousePressEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QScrollBar::mouseReleaseEvent(event);
    held_ = event->buttons() != Qt::NoButton;
  }

 private:
  // The slider's places for a size and range of the bar: the style moves
  // it from its place at the start, `first`, by sliderPositionFromValue
  // over `travel` pixels. `linear` only once a place between the ends was
  // found where that puts it; otherwise the style is asked every time.
  struct Track {
    QSize size;
    Qt::Orientation orientation = Qt::Horizontal;
    int minimum = 0, maximum = -1, page = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    bool inverted = false;
    QRect first, groove;
    int travel = 0;
    bool linear = false;
  };

  // Where the style puts the slider at the bar's position now.
  QRect slider() const {
    const Track& t = track();
    if (!t.linear) return styleRect(QStyle::SC_ScrollBarSlider, sliderPosition());
    const int at = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(), t.travel);
    return orientation() == Qt::Horizontal ? t.first.translated(at, 0) : t.first.translated(0, at);
  }

  QRect styleRect(QStyle::SubControl part, int position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
  }

  const Track& track() const {
    if (track_.size == size() && track_.orientation == orientation() && track_.minimum == minimum() &&
        track_.maximum == maximum() && track_.page == pageStep() && track_.direction == layoutDirection() &&
        track_.inverted == invertedAppearance()) {
      return track_;
    }
    Track t;
    t.size = size();
    t.orientation = orientation();
    t.minimum = minimum();
    t.maximum = maximum();
    t.page = pageStep();
    t.direction = layoutDirection();
    t.inverted = invertedAppearance();
    t.first = styleRect(QStyle::SC_ScrollBarSlider, minimum());
    t.groove = styleRect(QStyle::SC_ScrollBarGroove, minimum());
    const QRect last = styleRect(QStyle::SC_ScrollBarSlider, maximum());
    const bool across = orientation() == Qt::Horizontal;
    t.travel = across ? last.left() - t.first.left() : last.top() - t.first.top();
    const auto placed = [&](int position) {
      const int at = QStyle::sliderPositionFromValue(minimum(), maximum(), position, t.travel);
      return styleRect(QStyle::SC_ScrollBarSlider, position) ==
             (across ? t.first.translated(at, 0) : t.first.translated(0, at));
    };
    t.linear = last.size() == t.first.size() && t.travel >= 0 && layoutDirection() == Qt::LeftToRight &&
               !invertedAppearance() && placed(minimum() + (maximum() - minimum()) / 3) &&
               placed(maximum() - (maximum() - minimum()) / 7);
    track_ = t;
    return track_;
  }

  bool paintSliderAlone(const QPaintEvent& event) {
    if (painted_.isNull() || held_ || isSliderDown() || !isEnabled()) return false;
    const Track& t = track();
    if (!t.linear || !t.groove.contains(event.rect())) return false;
    const auto* look = dynamic_cast<const BarStyle*>(style());
    const qreal ratio = devicePixelRatioF();
    const QRect at = slider();
    const QImage* picture = look ? look->keptSlider(orientation(), at.size(), ratio, palette(), true) : nullptr;
    if (!picture) return false;  // a slider is kept at whole-number scales only
    const QColor groove = BarStyle::groove(palette(), false);
    QPoint offset;
    if (const WindowPixels window = WindowPixels::of(sharedPainter() ? nullptr : redirected(&offset), offset, ratio);
        window.image) {
      window.fill(event.rect(), groove.rgb());
      window.copy(at.topLeft(), *picture);
      return true;
    }
    QPainter painter(this);
    painter.fillRect(event.rect(), groove);
    painter.drawImage(at.topLeft(), *picture);
    return true;
  }

  QRect painting_;
  // Where the slider was last painted; null before the first paint and
  // after a change that repaints the whole bar.
  QRect painted_;
  mutable Track track_;
  bool held_ = false;
};

// Only the parts of a bar within the paint are drawn.
void BarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                  const QWidget* widget) const {
  const auto* bar = dynamic_cast<const Bar*>(widget);
  if (control != CC_ScrollBar || !bar || bar->painting() == bar->rect()) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  QStyleOptionSlider within = *static_cast<const QStyleOptionSlider*>(option);
  const QRect painting = bar->painting();
  for (const SubControl part : {SC_ScrollBarAddLine, SC_ScrollBarSubLine, SC_ScrollBarAddPage, SC_ScrollBarSubPage,
                                SC_ScrollBarFirst, SC_ScrollBarLast, SC_ScrollBarSlider, SC_ScrollBarGroove}) {
    if ((within.subControls & part) && !subControlRect(control, &within, part, widget).intersects(painting)) {
      within.subControls &= ~part;
    }
  }
  QProxyStyle::drawComplexControl(control, &within, painter, widget);
}

QScrollBar* makeBar(Qt::Orientation orientation, QWidget& parent, QStyle* style) {
  auto* bar = new Bar(orientation, &parent);
  if (style) bar->setStyle(style);
  bar->setSingleStep(kLineStep);
  // The pen width's track bar keeps the keyboard, arrows and all.
  bar->setFocusPolicy(Qt::NoFocus);
  bar->hide();
  return bar;
}

// How far a pointer lies beyond 0..length along one axis: negative before
// the start, positive past the end, 0 within.
qreal beyond(qreal at, int length) {
  if (at < 0) return at;
  if (at >= length) return at - length + 1;
  return 0;
}
}  // namespace

SurfaceScroller::SurfaceScroller(ImageControl& surface, QWidget& client)
    : QObject(&client),
      surface_(surface),
      client_(client),
      view_(new QWidget(&client)),
      classic_(std::make_unique<BarStyle>()),
      horizontal_(makeBar(Qt::Horizontal, client, classic_.get())),
      vertical_(makeBar(Qt::Vertical, client, classic_.get())),
      room_(surface.geometry()) {
  // The view stands in the surface's place among the client's controls, so
  // that what lies above the surface lies above the view too.
  view_->stackUnder(&surface);
  view_->hide();
  surface.installEventFilter(this);

  const auto barMoved = [this] {
    if (!settingBars_) scrollTo(QPoint(horizontal_->value(), vertical_->value()));
  };
  connect(horizontal_, &QScrollBar::valueChanged, this, barMoved);
  connect(vertical_, &QScrollBar::valueChanged, this, barMoved);
  // Another picture is shown from its top left corner.
  connect(&surface, &ImageControl::bitmapReplaced, this, [this] {
    autoScroll_.stop();
    origin_ = keptAround_ = QPoint();
    layout();
  });
  // Asking Qt at every notch costs a tenth of the notch's scroll.
  wheelLines_ = QGuiApplication::styleHints()->wheelScrollLines();
  connect(QGuiApplication::styleHints(), &QStyleHints::wheelScrollLinesChanged, this,
          [this](int lines) { wheelLines_ = lines; });
  autoScroll_.setInterval(kAutoScrollInterval);
  connect(&autoScroll_, &QTimer::timeout, this, &SurfaceScroller::autoScrollStep);
}

void SurfaceScroller::setRoom(const QRect& room) {
  room_ = room;
  layout();
}

int SurfaceScroller::quantum() const {
  const qreal ratio = surface_.devicePixelRatioF();
  for (int n = 1; n <= 8; ++n) {
    if (std::abs(n * ratio - std::round(n * ratio)) < 1e-6) return n;
  }
  return 1;
}

int SurfaceScroller::farthest(int picture, int shown) const {
  const int q = quantum();
  return (std::max(0, picture - shown) + q - 1) / q * q;
}

// A bar is needed where the picture is larger than the room; a bar takes
// room from the other direction, which may then need its bar too.
void SurfaceScroller::layout() {
  const QSize picture = surface_.size();
  const int across = vertical_->sizeHint().width(), down = horizontal_->sizeHint().height();
  bool wide = picture.width() > room_.width(), tall = picture.height() > room_.height();
  if (wide && !tall) tall = picture.height() > room_.height() - down;
  if (tall && !wide) wide = picture.width() > room_.width() - across;
  const QSize shown(wide ? std::max(0, room_.width() - (tall ? across : 0)) : picture.width(),
                    tall ? std::max(0, room_.height() - (wide ? down : 0)) : picture.height());
  place(wide || tall, QRect(room_.topLeft(), shown));
  horizontal_->setGeometry(room_.left(), room_.top() + shown.height(), shown.width(), down);
  vertical_->setGeometry(room_.left() + shown.width(), room_.top(), across, shown.height());
  settingBars_ = true;
  horizontal_->setRange(0, wide ? farthest(picture.width(), shown.width()) : 0);
  horizontal_->setPageStep(std::max(1, shown.width()));
  vertical_->setRange(0, tall ? farthest(picture.height(), shown.height()) : 0);
  vertical_->setPageStep(std::max(1, shown.height()));
  settingBars_ = false;
  horizontal_->setVisible(wide);
  vertical_->setVisible(tall);
  scrollTo(origin_);
}

// A picture that fits is the client's own control at the room's corner, as
// if there were no scrolling at all; one that does not lies in the view.
void SurfaceScroller::place(bool scrolls, const QRect& shown) {
  view_->setGeometry(shown);
  QWidget* parent = scrolls ? view_ : &client_;
  if (surface_.parentWidget() != parent) {
    surface_.setParent(parent);
    if (!scrolls) surface_.stackUnder(view_);
    surface_.show();
  }
  view_->setVisible(scrolls);
  if (!scrolls) origin_ = QPoint();
  surface_.move(scrolls ? -origin_ : room_.topLeft());
}

void SurfaceScroller::scrollTo(QPoint origin) {
  const int q = quantum();
  const auto held = [q](int at, int most) { return std::min((std::clamp(at, 0, most) + q / 2) / q * q, most); };
  const QPoint o(held(origin.x(), horizontal_->maximum()), held(origin.y(), vertical_->maximum()));
  const bool moves = o != origin_;
  if (moves) {
    origin_ = o;
    surface_.move(-o);  // only a picture in the view has anywhere to go
    // What is in sight and a view's size around it stays ready to paint;
    // looked over once the scroll has gone half a view from the last time.
    const QSize shown = view_->size();
    if (std::abs(o.x() - keptAround_.x()) * 2 >= shown.width() ||
        std::abs(o.y() - keptAround_.y()) * 2 >= shown.height()) {
      keptAround_ = o;
      surface_.keepShownNear(QRect(o, shown).adjusted(-shown.width(), -shown.height(), shown.width(), shown.height()));
    }
  }
  settingBars_ = true;
  horizontal_->setValue(o.x());
  vertical_->setValue(o.y());
  settingBars_ = false;
  // The picture has brought another pixel under a pointer that rests over
  // it or holds a drag: the status texts, a figure's preview and a paste's
  // outline follow it there.
  if (moves && (held_ || over_)) surface_.moveAgain(pointerAt_);
}

// Qt's way with a wheel: a notch (120) is the desktop's lines of scroll; a
// finer wheel or a touchpad sends parts of one, kept until they make a step.
// A turn away from the user, or to the left, goes towards the origin.
void SurfaceScroller::wheel(const QWheelEvent& event) {
  QPoint turn = event.angleDelta();
  if ((event.modifiers() & Qt::ShiftModifier) && turn.x() == 0) turn = QPoint(turn.y(), 0);
  wheelRest_ -= QPointF(turn) / 120.0 * (wheelLines_ * kLineStep);
  const int q = quantum();
  const QPoint whole(static_cast<int>(wheelRest_.x() / q) * q, static_cast<int>(wheelRest_.y() / q) * q);
  wheelRest_ -= QPointF(whole);
  if (!whole.isNull()) scrollTo(origin_ + whole);
}

void SurfaceScroller::followPointer(QPointF scene, bool held) {
  pointerAt_ = scene;
  held_ = held;
  const QPointF at = scene - QPointF(view_->mapTo(surface_.window(), QPoint(0, 0)));
  const bool outside = beyond(at.x(), view_->width()) != 0 || beyond(at.y(), view_->height()) != 0;
  over_ = !outside;
  if (held && outside) {
    if (!autoScroll_.isActive()) autoScroll_.start();
  } else {
    autoScroll_.stop();
  }
}

// Each tick brings in a strip on the side the pointer lies beyond; once
// the picture's edge is in sight there is nothing more to bring in.
void SurfaceScroller::autoScrollStep() {
  const QPointF at = pointerAt_ - QPointF(view_->mapTo(surface_.window(), QPoint(0, 0)));
  const QPointF by(beyond(at.x(), view_->width()), beyond(at.y(), view_->height()));
  if (!held_ || by.isNull()) {
    autoScroll_.stop();
    return;
  }
  const int q = quantum();
  const auto step = [q](qreal distance) {
    if (distance == 0) return 0;
    int s = std::min(kAutoScrollLeast + static_cast<int>(std::abs(distance)), kAutoScrollMost);
    s = (s + q - 1) / q * q;
    return distance < 0 ? -s : s;
  };
  const QPoint before = origin_;
  scrollTo(origin_ + QPoint(step(by.x()), step(by.y())));
  if (origin_ == before) autoScroll_.stop();
}

// The surface's pointer events are watched, never taken: the surface hands
// them on to the editor as before. Only a wheel over a picture that scrolls
// is taken.
bool SurfaceScroller::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &surface_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      // The global position: Qt hands on the move that brings the pointer
      // in from a neighbouring control without a scene position.
      const auto* me = static_cast<const QMouseEvent*>(event);
      followPointer(surface_.window()->mapFromGlobal(me->globalPosition()), me->buttons() & Qt::LeftButton);
      return false;
    }
    case QEvent::Enter:
      // Also where no move follows: another control let go of the pointer,
      // or a window in front of this one went.
      pointerAt_ = surface_.window()->mapFromGlobal(static_cast<const QEnterEvent*>(event)->globalPosition());
      over_ = true;
      return false;
    case QEvent::Leave: over_ = false; return false;
    case QEvent::Wheel:
      if (!horizontal_->isVisible() && !vertical_->isVisible()) return false;
      wheel(*static_cast<const QWheelEvent*>(event));
      return true;
    default: return false;
  }
}
