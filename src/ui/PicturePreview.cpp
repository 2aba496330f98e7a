#include "ui/PicturePreview.h"

#include <linux/magic.h>
#include <sys/vfs.h>

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "graphics/TBitmap.h"
#include "picture/TPicture.h"
#include "ui/BitmapImage.h"

namespace {

// The image shown in a room of `size`: smooth, and quick even for a large
// picture, which is first thinned out to twice the size wanted.
QImage reduced(const QImage& image, QSize size) {
  if (image.size() == size) return image;
  QImage from = image;
  if (image.width() > 2 * size.width() && image.height() > 2 * size.height()) {
    from = image.scaled(size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return from.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The kernel's own file systems show their files as regular files, empty or
// of a page, and some never end: the kernel's log blocks its reader until
// the kernel writes. None of them holds a picture.
bool onKernelFileSystem(const QString& path) {
  struct statfs fs {};
  if (::statfs(QFile::encodeName(path).constData(), &fs) != 0) return true;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC: return true;
    default: return false;
  }
}

// A magnifying glass, the glyph of the button that opens the preview window.
QIcon magnifierIcon() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(210, 230, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  return QIcon(pm);
}

// The picture, stretched over the whole widget.
class StretchedImage : public QWidget {
 public:
  StretchedImage(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(rect(), image_);
  }

 private:
  QImage image_;
};
}  // namespace

// The picture as the pane shows it: by previewPlacement of the picture's own
// size, scaled smoothly once per size of the room.
class PreviewPane::Image : public QWidget {
 public:
  explicit Image(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("previewImage")); }
  std::function<void()> onDoubleClick;

  void setPicture(const PreviewPicture& picture) {
    size_ = picture.size;
    image_ = picture.image;
    scaled_ = QImage();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    const QRect at = previewPlacement(size_, size());
    if (at.size() == image_.size()) {
      scaled_ = QImage();
    } else if (scaled_.size() != at.size()) {
      scaled_ = reduced(image_, at.size());
    }
    QPainter p(this);
    p.drawImage(at.topLeft(), scaled_.isNull() ? image_ : scaled_);
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && !image_.isNull() && onDoubleClick) onDoubleClick();
  }

 private:
  QSize size_;
  QImage image_;
  QImage scaled_;
};

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picturePreview"));
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("previewCaption"));
  button_ = new QToolButton(this);
  button_->setObjectName(QStringLiteral("previewButton"));
  button_->setToolTip(QStringLiteral("Preview"));
  button_->setIcon(magnifierIcon());
  button_->setAutoRaise(true);
  button_->setFocusPolicy(Qt::TabFocus);

  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("previewFrame"));
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  frame->setMinimumSize(150, 150);
  image_ = new Image(frame);
  none_ = new QLabel(QStringLiteral("(None)"), frame);
  none_->setObjectName(QStringLiteral("previewNone"));
  none_->setAlignment(Qt::AlignCenter);
  stack_ = new QStackedLayout(frame);
  stack_->setContentsMargins(2, 2, 2, 2);
  stack_->addWidget(none_);
  stack_->addWidget(image_);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  top->addWidget(caption_, 1);
  top->addWidget(button_);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 0, 0, 0);
  column->addLayout(top);
  column->addWidget(frame, 1);
  setMinimumWidth(190);

  QObject::connect(button_, &QToolButton::clicked, this, [this] { openWindow(); });
  image_->onDoubleClick = [this] { openWindow(); };
  clear();
}

void PreviewPane::showFile(const QString& path) {
  // The list and the name box mostly name the same file one after the
  // other: it is read once, unless it has changed meanwhile.
  const QFileInfo info(path);
  Stamp stamp{path, info.lastModified(), info.size()};
  if (stamp == shown_) return;
  shown_ = std::move(stamp);
  // Read no finer than the screen can show, in the pane or the window.
  QSize limit(1920, 1200);
  if (const QScreen* screen = this->screen()) limit = screen->availableGeometry().size();
  const PreviewPicture picture = path.isEmpty() ? PreviewPicture{} : loadPreview(path, limit);
  if (picture.image.isNull()) {
    clear();
    return;
  }
  picture_ = picture;
  caption_->setText(QString::asprintf(" (%dx%d)", picture.size.width(), picture.size.height()));
  image_->setPicture(picture);
  stack_->setCurrentWidget(image_);
  button_->setEnabled(true);
}

void PreviewPane::clear() {
  picture_ = PreviewPicture{};
  caption_->setText(QStringLiteral("Picture:"));
  image_->setPicture(picture_);
  stack_->setCurrentWidget(none_);
  button_->setEnabled(false);
}

void PreviewPane::openWindow() {
  if (picture_.image.isNull()) return;
  QDialog window(this->window());
  window.setObjectName(QStringLiteral("previewWindow"));
  window.setWindowTitle(QStringLiteral("Preview"));
  window.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new StretchedImage(picture_.image, &window));
  QSize size = picture_.size;
  if (const QScreen* screen = this->screen()) {
    const QSize room = screen->availableGeometry().size() * 3 / 4;
    if (size.width() > room.width() || size.height() > room.height()) {
      size = size.scaled(room, Qt::KeepAspectRatio);
    }
  }
  window.resize(size.expandedTo(QSize(100, 100)));
  window.exec();
}

QRect previewPlacement(QSize picture, QSize room) {
  if (picture.isEmpty() || room.isEmpty()) return {};
  QSize size = picture;
  if (size.width() > room.width() || size.height() > room.height()) {
    size = picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  }
  return QRect(QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2), size);
}

PreviewPicture loadPreview(const QString& path, QSize limit) {
  try {
    const QFileInfo info(path);
    // Only regular files: a pipe or a device would block the reader.
    if (!info.isFile() || onKernelFileSystem(path)) return {};
    if (limit.isEmpty()) limit = QSize(1920, 1200);
    TBitmap reduced;
    int width = 0, height = 0;
    loadPicturePreview(QFile::encodeName(path).toStdString(), limit.width(), limit.height(), reduced, width, height);
    if (reduced.Empty() || width <= 0 || height <= 0) return {};
    PreviewPicture picture{QSize(width, height), bitmapImage(reduced)};
    if (picture.image.isNull()) return {};
    return picture;
  } catch (...) {
    // A file that does not load shows no picture; the reason is not shown.
    return {};
  }
}
