// The picture file dialogs of open and save: Qt's file dialog in its own
// widget form, so that a preview pane can sit to the right of the standard
// controls. Each dialog remembers, from one use to the next, the full path it
// last returned and the filter entry last chosen, and opens with them again.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFileDialog;
class QWidget;

class TPictureDialog {
 public:
  TPictureDialog(const TPictureDialog&) = delete;
  TPictureDialog& operator=(const TPictureDialog&) = delete;

  // Shows the dialog modally. True when the user confirmed a file name, which
  // becomes FileName() (a full path), with the filter entry then chosen kept
  // as FilterIndex(). False when the dialog was cancelled or closed; then
  // neither changes.
  bool Execute();

  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
  // 1 to 5: the entry of Filters() chosen.
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  // Added to a typed name that has no extension; empty for none.
  const QString& DefaultExt() const { return defaultExt_; }
  void SetDefaultExt(const QString& ext) { defaultExt_ = ext; }

  // The filter entries as the dialog shows them, in their order.
  static QStringList Filters();

  // For tests that must not block: while set, every Execute calls the hook
  // with the shown dialog as soon as it is up, for it to answer; a dialog the
  // hook leaves open is then cancelled. An empty function restores the
  // ordinary dialog.
  static void setExecuteHook(std::function<void(QFileDialog&)> hook);

 protected:
  TPictureDialog(QWidget* owner, bool save);
  ~TPictureDialog() = default;

 private:
  QWidget* owner_;
  bool save_;
  QString fileName_;
  int filterIndex_ = 1;
  QString defaultExt_;
};

class TOpenPictureDialog : public TPictureDialog {
 public:
  explicit TOpenPictureDialog(QWidget* owner = nullptr) : TPictureDialog(owner, false) {}
};

// Starts with the name "nic" and the default extension ".bmp"; replaces an
// existing file without asking.
class TSavePictureDialog : public TPictureDialog {
 public:
  explicit TSavePictureDialog(QWidget* owner = nullptr);
};

// --- The preview pane's pieces, shared with their tests ---------------------

// Where the pane draws a picture of that size in a room of that size: at its
// own size and centred when it fits, otherwise scaled down with its
// proportions kept (at least 1 pixel each way) and centred.
QRect previewPlacement(QSize picture, QSize room);

// The preview reads a file only when it is a regular file of at most this
// many bytes, and a bitmap only when it declares at most this many pixels:
// anything larger would keep the dialog waiting while the user browses.
inline constexpr std::int64_t kPreviewMaxFileBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t kPreviewMaxPixels = std::int64_t{4096} * 4096;

// A file's picture as the preview shows it.
struct PreviewPicture {
  QSize size;    // the picture's own size; empty when the file shows none
  QImage image;  // the picture, reduced with its proportions kept to fit
                 // within the limit it was read with
};

// Reads a file by the picture loading rules within the limits above; an
// empty result for anything that does not load. Never throws.
PreviewPicture loadPreview(const QString& path, QSize limit);
