// The picture file dialogs of open and save: Qt's file dialog in its own
// widget form, so that a preview pane can sit to the right of the standard
// controls. Each dialog remembers, from one use to the next, the full path it
// last returned and the filter entry last chosen, and opens with them again.
#pragma once

#include <QString>
#include <QStringList>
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
  // From 1: the entry of Filters() chosen.
  int FilterIndex() const { return filterIndex_; }
  // Added to a typed name that has no extension where the chosen filter
  // entry is not of a format the program writes (whose own extension is
  // added then); empty for none.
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
