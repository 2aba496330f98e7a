// The open and save tests' fixture and the helpers they share
// (OpenSaveTest.cpp, PicturePreviewTest.cpp): real files in a folder of each
// test's own, and the file dialogs answered as a user would.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "picture/BmpWriter.h"
#include "picture/TPicture.h"
#include "ui/PictureDialog.h"

inline constexpr TColor kRed = rgbColor(255, 0, 0);
inline constexpr TColor kBlue = rgbColor(0, 0, 255);

inline void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const QString& path, const char* text) {
  writeBytes(path, std::vector<std::uint8_t>(text, text + std::strlen(text)));
}

// A 24-bit picture, white with a red block at the top left and a blue pixel
// in the bottom right corner, so that a cut or shifted copy shows.
inline std::unique_ptr<TBitmap> testPicture(int width, int height) {
  auto b = whiteBitmap(width, height);
  for (int y = 0; y < std::min(height, 4); ++y)
    for (int x = 0; x < std::min(width, 6); ++x) b->SetPixelValue(x, y, b->ColorToValue(kRed));
  b->SetPixelValue(width - 1, height - 1, b->ColorToValue(kBlue));
  return b;
}

inline void writePicture(const QString& path, const TBitmap& b) { writeBytes(path, encodeBmp(b)); }

inline std::unique_ptr<TBitmap> readPicture(const QString& path) { return loadPictureFile(path.toStdString()); }

inline QLineEdit* nameBox(QFileDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
inline QComboBox* typeBox(QFileDialog& d) { return d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); }

// Types a name as the user does: into the name box with the keyboard focus,
// which is what lets typing replace a file still selected in the list.
inline void type(QFileDialog& d, const QString& name) {
  QLineEdit* box = nameBox(d);
  QApplication::setActiveWindow(&d);
  box->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000));
  box->setText(name);
}

// Confirms the dialog with its Open or Save button, as a click does; the
// button must be enabled for that.
inline void confirm(QFileDialog& d) {
  auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QPushButton* ok = nullptr;
  if (buttons) {
    ok = buttons->button(d.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open);
  }
  if (!ok || !ok->isEnabled()) {
    ADD_FAILURE() << "the dialog cannot be confirmed with " << nameBox(d)->text().toStdString();
    d.reject();
    return;
  }
  ok->click();
}

// Selects a file in the dialog's list, as a click on it does.
inline void selectInList(QFileDialog& d, const QString& path) {
  auto* model = d.findChild<QFileSystemModel*>();
  auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
  d.setDirectory(QFileInfo(path).absolutePath());
  QModelIndex index;
  (void)QTest::qWaitFor([&] {
    index = model->index(path);
    return index.isValid();
  }, 5000);
  ASSERT_TRUE(index.isValid()) << path.toStdString();
  view->setCurrentIndex(index);
}

struct Pane {
  QWidget* pane;
  QLabel* caption;
  QLabel* none;
  QToolButton* button;
  QWidget* image;
};

inline Pane paneOf(QFileDialog& d) {
  return {d.findChild<QWidget*>(QStringLiteral("picturePreview")), d.findChild<QLabel*>(QStringLiteral("previewCaption")),
          d.findChild<QLabel*>(QStringLiteral("previewNone")),
          d.findChild<QToolButton*>(QStringLiteral("previewButton")),
          d.findChild<QWidget*>(QStringLiteral("previewImage"))};
}

inline bool showsPicture(const Pane& p) { return p.image->isVisibleTo(p.pane) && !p.none->isVisibleTo(p.pane); }

// What a dialog showed when it came up.
struct Seen {
  int shown = 0;
  QString name;      // the name box
  QString selected;  // the full path the dialog would return as it stands
  QString folder;  // the folder listed
  QString filter;  // the filter entry chosen
  QString caption;  // the preview pane's caption
  QStringList filters;
  bool save = false;
  bool asked = false;  // a question box appeared after the answer
};

class OpenSave : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // One folder for the whole test, a fresh window or not.
    if (!folder) folder = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(folder->isValid());
    errors.clear();
  }
  void TearDown() override {
    TPictureDialog::setExecuteHook({});
    WindowTest::TearDown();
  }

  QString path(const QString& name) const { return folder->filePath(name); }

  // The dialogs that come up from now on are answered by act.
  void answer(std::function<void(QFileDialog&)> act) {
    seen = Seen{};
    TPictureDialog::setExecuteHook([this, act](QFileDialog& d) {
      ++seen.shown;
      seen.name = nameBox(d)->text();
      seen.selected = d.selectedFiles().value(0);
      seen.folder = d.directory().absolutePath();
      seen.filter = typeBox(d)->currentText();
      seen.caption = d.findChild<QLabel*>(QStringLiteral("previewCaption"))->text();
      for (int i = 0; i < typeBox(d)->count(); ++i) seen.filters << typeBox(d)->itemText(i);
      seen.save = d.acceptMode() == QFileDialog::AcceptSave;
      // A question about replacing a file would hold the test: it is
      // noted and answered no.
      QTimer::singleShot(0, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          seen.asked = true;
          box->reject();
        }
      });
      act(d);
    });
  }

  // Types a name into the dialog's name box and confirms it.
  static std::function<void(QFileDialog&)> typed(const QString& name) {
    return [name](QFileDialog& d) {
      type(d, name);
      confirm(d);
    };
  }

  void openFile(const QString& name) {
    answer(typed(name));
    w->menuotevri->trigger();
  }
  void saveFile(const QString& name) {
    answer(typed(name));
    w->menuuloz->trigger();
  }

  // A stroke in line mode, for an undo history with something in it.
  void stroke(int y) {
    command(&Editor::menuuseckaClick);
    drag({{5, y}, {40, y}});
  }

  std::unique_ptr<QTemporaryDir> folder;
  Seen seen;
};
