// The preview pane of the picture file dialogs: the picture of a file at its
// own size, or scaled down to the room, under a caption with its size; a
// button or a double click shows it stretched in a window of its own.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QStackedLayout;
class QToolButton;

// Where the pane draws a picture of that size in a room of that size: at its
// own size and centred when it fits, otherwise scaled down with its
// proportions kept (at least 1 pixel each way) and centred.
QRect previewPlacement(QSize picture, QSize room);

// A file's picture as the preview shows it.
struct PreviewPicture {
  QSize size;    // the picture's own size; empty when the file shows none
  QImage image;  // the picture, reduced with its proportions kept to fit
                 // within the limit it was read with
};

// Reads a regular file by the picture loading rules, reduced while it is
// read to fit `limit` (a screen's size when empty), so that a picture of
// any size takes little memory; an empty result for anything that does not
// load. Never throws.
PreviewPicture loadPreview(const QString& path, QSize limit);

// The pane itself, with the object names the dialogs' tests look for:
// "picturePreview", "previewCaption", "previewButton", "previewImage" and
// "previewNone".
class PreviewPane : public QWidget {
 public:
  explicit PreviewPane(QWidget* parent);

  // Shows the picture of the file, or nothing when it does not load.
  void showFile(const QString& path);

 private:
  class Image;

  // The file last read, as it was then.
  struct Stamp {
    QString path;
    QDateTime modified;
    qint64 size = 0;
    bool operator==(const Stamp&) const = default;
  };

  void clear();
  // The picture alone in a resizable window of its own; Esc closes it.
  void openWindow();

  QLabel* caption_;
  QToolButton* button_;
  Image* image_;
  QLabel* none_;
  QStackedLayout* stack_;
  PreviewPicture picture_;
  Stamp shown_;
};
