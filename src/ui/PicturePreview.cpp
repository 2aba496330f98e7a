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
#include <cstdlib>
#include <functional>
#include <vector>

#include "graphics/TBitmap.h"
#include "picture/TPicture.h"

namespace {

// --- Bitmap to image -------------------------------------------------------

// The bitmap as an image of `size` (its own or smaller): each image pixel
// takes the bitmap pixel at its centre, as a stretch without smoothing does.
QImage toImage(const TBitmap& b, QSize size) {
  const int w = b.Width(), h = b.Height();
  const int bpp = b.BitsPerPixel();
  const bool direct = bpp == 24 || (bpp == 32 && !b.Masks().present());
  if (size == QSize(w, h) && direct) {
    // The rows are already in a layout Qt reads: blue, green, red[, unused].
    QImage img(w, h, bpp == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32);
    if (img.isNull()) return img;
    for (int y = 0; y < h; ++y) b.ReadRow(y, img.scanLine(y));
    return img;
  }
  QImage img(size, QImage::Format_RGB32);
  if (img.isNull()) return img;
  std::vector<QRgb> table;
  if (bpp <= 8) {
    for (std::uint32_t i = 0; i < (1u << bpp); ++i) {
      const TColor c = b.ValueToColor(i);
      table.push_back(qRgb(colorRed(c), colorGreen(c), colorBlue(c)));
    }
  }
  std::vector<int> columns(static_cast<std::size_t>(size.width()));
  for (int x = 0; x < size.width(); ++x) {
    columns[static_cast<std::size_t>(x)] = static_cast<int>((2 * std::int64_t{x} + 1) * w / (2 * size.width()));
  }
  for (int y = 0; y < size.height(); ++y) {
    const int sy = static_cast<int>((2 * std::int64_t{y} + 1) * h / (2 * size.height()));
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const std::uint32_t v = b.PixelValue(columns[static_cast<std::size_t>(x)], sy);
      if (!table.empty()) {
        out[x] = table[v];
      } else {
        const TColor c = b.ValueToColor(v);
        out[x] = qRgb(colorRed(c), colorGreen(c), colorBlue(c));
      }
    }
  }
  return img;
}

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

// The pixel count a BMP file declares in its header, before anything else of
// it is read; 0 when the header is not there to say.
std::int64_t declaredBmpPixels(QFile& file) {
  const QByteArray head = file.read(26);
  if (head.size() < 22 || head[0] != 'B' || head[1] != 'M') return 0;
  const auto* d = reinterpret_cast<const std::uint8_t*>(head.constData());
  const auto u16 = [d](int at) { return std::int64_t{d[at] | (d[at + 1] << 8)}; };
  const auto i32 = [d](int at) {
    return std::int64_t{static_cast<std::int32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                                  (static_cast<std::uint32_t>(d[at + 3]) << 24))};
  };
  if (i32(14) == 12) return u16(18) * u16(20);
  if (head.size() < 26) return 0;
  return std::abs(i32(18)) * std::abs(i32(22));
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
    if (!info.isFile() || info.size() > kPreviewMaxFileBytes || onKernelFileSystem(path)) return {};
    if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
      if (declaredBmpPixels(file) > kPreviewMaxPixels) return {};
    }
    const auto bitmap = loadPictureFile(QFile::encodeName(path).toStdString());
    if (bitmap->Empty() || std::int64_t{bitmap->Width()} * bitmap->Height() > kPreviewMaxPixels) return {};
    const QSize size(bitmap->Width(), bitmap->Height());
    QSize shown = size;
    if (!limit.isEmpty() && (size.width() > limit.width() || size.height() > limit.height())) {
      shown = size.scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    }
    PreviewPicture picture{size, toImage(*bitmap, shown)};
    if (picture.image.isNull()) return {};
    return picture;
  } catch (...) {
    // A file that does not load shows no picture; the reason is not shown.
    return {};
  }
}
