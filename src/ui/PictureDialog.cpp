#include "ui/PictureDialog.h"

#include <QByteArray>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "picture/Formats.h"
#include "ui/PicturePreview.h"
#include "ui/WindowFrame.h"

namespace {

std::function<void(QFileDialog&)>& executeHook() {
  static std::function<void(QFileDialog&)> h;
  return h;
}

// One entry of the filter: "All" with the patterns of every format, then
// one per format of the table, in its order.
struct FilterEntry {
  QString shown;   // "Bitmaps (*.bmp)"
  QString qt;      // the same with the patterns separated as Qt's dialog reads them
  QString suffix;  // what the save dialog adds to a name without one; empty for the default
};

const QList<FilterEntry>& filterEntries() {
  static const QList<FilterEntry> entries = [] {
    const auto entry = [](const QString& name, const QStringList& patterns, const QString& suffix) {
      return FilterEntry{QStringLiteral("%1 (%2)").arg(name, patterns.join(u';')),
                         QStringLiteral("%1 (%2)").arg(name, patterns.join(u' ')), suffix};
    };
    QList<FilterEntry> list;
    QStringList all;
    for (const PictureFormat& f : pictureFormats()) {
      for (const char* ext : f.extensions) {
        if (ext) all << QStringLiteral("*.") + QLatin1String(ext);
      }
    }
    list << entry(QStringLiteral("All"), all, {});
    for (const PictureFormat& f : pictureFormats()) {
      QStringList patterns;
      for (const char* ext : f.extensions) {
        if (ext) patterns << QStringLiteral("*.") + QLatin1String(ext);
      }
      // A format the program does not write is saved as a bitmap: its name
      // gets the default extension.
      list << entry(QLatin1String(f.description), patterns, f.write ? QLatin1String(f.extensions[0]) : QString());
    }
    return list;
  }();
  return entries;
}

// The file a name typed into the dialog's name box stands for, as the
// dialog returns it on confirmation: in the folder shown unless the name is
// a full path, and with the default extension added to a name without a dot.
QString namedFile(const QFileDialog& dialog, const QString& typed) {
  if (typed.isEmpty()) return {};
  QString path = dialog.directory().absoluteFilePath(typed);
  const QFileInfo info(path);
  const QString suffix = dialog.defaultSuffix();
  if (!suffix.isEmpty() && !info.isDir() && !info.fileName().contains(u'.')) path += u'.' + suffix;
  return path;
}

// The kinds and icons of the listed files, by their names alone. Qt's own
// provider reads a file whose name does not tell its kind, and a file of
// /proc or /sys may never end: the kernel's log blocks its reader until
// the kernel writes, and with it the dialog. The list asks for them from
// its own thread too; a mime database is made for each call.
class NameOnlyIcons : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    // Folders, and pipes and devices by their kind, which a look at the
    // file's status tells.
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType mime = byName(info);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = byName(info);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  static QMimeType byName(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  }
};

// Size, type and date as wide as what they show, the names the rest of the
// list's width: Qt's own widths are fixed guesses that cut a size such as
// "17.5 KiB" and a type such as "Windows BMP image".
void fitColumns(QTreeView& details) {
  QHeaderView* header = details.header();
  int rest = details.viewport()->width();
  for (int column = 1; column < header->count(); ++column) {
    details.resizeColumnToContents(column);
    rest -= header->sectionSize(column);
  }
  header->resizeSection(0, std::max(rest, header->sectionSizeHint(0)));
}

}  // namespace

// --- The dialogs ------------------------------------------------------------

TPictureDialog::TPictureDialog(QWidget* owner, bool save) : owner_(owner), save_(save) {}

TSavePictureDialog::TSavePictureDialog(QWidget* owner) : TPictureDialog(owner, true) {
  SetDefaultExt(QStringLiteral(".bmp"));
  SetFileName(QStringLiteral("nic"));
}

QStringList TPictureDialog::Filters() {
  QStringList list;
  for (const FilterEntry& e : filterEntries()) list << e.shown;
  return list;
}

void TPictureDialog::setExecuteHook(std::function<void(QFileDialog&)> hook) { executeHook() = std::move(hook); }

// --- The parts of a dialog's showing ----------------------------------------

namespace {

// Open or save, Qt's own widgets, any name taken.
void setUpModes(QFileDialog& dialog, bool save) {
  // Qt's own widgets rather than the desktop's dialog: only they take a
  // pane of ours.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Any name is taken as typed: whether the file or its folder exists is
  // for the picture code to find out.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
}

// The extension added to a name typed without one: the chosen entry's
// format's, where the program writes that format, else the default.
void completeNamesFrom(QFileDialog& dialog, int filterIndex, const QString& defaultExt) {
  QString suffix = filterEntries().value(filterIndex - 1).suffix;
  if (suffix.isEmpty()) suffix = defaultExt.startsWith(u'.') ? defaultExt.mid(1) : defaultExt;
  dialog.setDefaultSuffix(suffix);
}

// The filter entries, with entry `filterIndex` (from 1) chosen; gives the
// list box of the entries, if the dialog has the one expected.
QComboBox* showFilters(QFileDialog& dialog, int filterIndex, const QString& defaultExt) {
  // Qt separates the patterns of an entry by spaces and shows the entry's
  // text as given; the list gets its patterns in Qt's form and then the
  // texts the program shows.
  const QList<FilterEntry>& entries = filterEntries();
  QStringList qtFilters;
  for (const FilterEntry& e : entries) qtFilters << e.qt;
  dialog.setNameFilters(qtFilters);
  const int index = std::clamp(filterIndex, 1, static_cast<int>(entries.size()));
  // The entry first: in the save dialog choosing an entry changes the
  // extension of the name already in the box.
  dialog.selectNameFilter(qtFilters[index - 1]);
  completeNamesFrom(dialog, index, defaultExt);
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (types && types->count() == entries.size()) {
    for (int i = 0; i < entries.size(); ++i) types->setItemText(i, entries[i].shown);
    // Whichever way the entry changes.
    QObject::connect(types, &QComboBox::currentIndexChanged, &dialog,
                     [&dialog, defaultExt](int i) { completeNamesFrom(dialog, i + 1, defaultExt); });
  }
  return types;
}

// The name the dialog opens with, in its name box, which it gives.
QLineEdit* showName(QFileDialog& dialog, const QString& fileName) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!fileName.isEmpty()) {
    dialog.selectFile(fileName);
    // A folder that does not exist cannot be shown, and Qt then writes the
    // name relative to the folder shown, wrongly when that is not one of its
    // parents: the name box gets the full path instead.
    if (name && QFileInfo(fileName).isAbsolute() &&
        QDir::cleanPath(dialog.directory().absoluteFilePath(name->text())) != QDir::cleanPath(fileName)) {
      name->setText(fileName);
    }
  }
  return name;
}

// The preview pane, to the right of the standard controls.
PreviewPane* addPreviewPane(QFileDialog& dialog) {
  auto* pane = new PreviewPane(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
  } else {
    dialog.layout()->addWidget(pane);
  }
  return pane;
}

// Room for the list beside the pane, yet within the screen, which at a
// large scale factor has less room than that.
void fitToScreen(QFileDialog& dialog, const QWidget* owner) {
  QSize size = dialog.sizeHint().expandedTo(QSize(820, 460));
  const QWidget* window = owner ? owner->window() : nullptr;
  if (const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen()) {
    const QMargins frame = expectedFrame(&dialog, window);
    size = size.boundedTo(screen->availableGeometry().size().shrunkBy(frame));
  }
  dialog.resize(size);
}

// The pane shows the current file of the list, and also the file the name
// box names, from the name the dialog opens with on: the list highlights
// that file and a confirmation would return it, while Qt reports no change
// of the current file then.
void previewNamedFile(QFileDialog& dialog, PreviewPane* pane, QLineEdit* name) {
  QObject::connect(&dialog, &QFileDialog::currentChanged, pane, [pane](const QString& path) { pane->showFile(path); });
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (name) {
    const auto showNamed = [&dialog, name, pane] { pane->showFile(namedFile(dialog, name->text())); };
    QObject::connect(name, &QLineEdit::textChanged, pane, showNamed);
    // The same name in another folder is another file.
    if (model) QObject::connect(model, &QFileSystemModel::rootPathChanged, pane, showNamed);
    showNamed();
  }
}

// The list's columns fitted once the dialog has its size, and again for
// every folder it lists.
void fitColumnsToEveryFolder(QFileDialog& dialog) {
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  auto* model = dialog.findChild<QFileSystemModel*>();
  const auto fitSoon = [details] { QTimer::singleShot(0, details, [details] { fitColumns(*details); }); };
  if (model) QObject::connect(model, &QFileSystemModel::directoryLoaded, details, fitSoon);
  fitSoon();
}

// What Qt's dialog would keep in the user's settings from one use to the
// next (the view, the columns, the side bar, the folders visited), which Qt
// does not reach (keepQtSettingsPrivate): kept for the run instead, shared
// by both dialogs as Qt shares it.
QByteArray& qtDialogState() {
  static QByteArray state;
  return state;
}

// The tests' hook answers the dialog once it is up; one it leaves open is
// cancelled.
void answerByHook(QFileDialog& dialog) {
  QTimer::singleShot(0, &dialog, [&dialog] {
    const auto hook = executeHook();
    if (hook) hook(dialog);
    if (dialog.isVisible()) dialog.reject();
  });
}

}  // namespace

bool TPictureDialog::Execute() {
  // Made first, so that it outlives the dialog's list.
  NameOnlyIcons icons;
  QFileDialog dialog(owner_);
  dialog.setIconProvider(&icons);
  setUpModes(dialog, save_);
  // Before the name, whose folder the dialog then shows.
  if (!qtDialogState().isEmpty()) dialog.restoreState(qtDialogState());
  QComboBox* types = showFilters(dialog, filterIndex_, defaultExt_);
  QLineEdit* name = showName(dialog, fileName_);
  PreviewPane* pane = addPreviewPane(dialog);
  fitToScreen(dialog, owner_);
  previewNamedFile(dialog, pane, name);
  fitColumnsToEveryFolder(dialog);
  if (executeHook()) answerByHook(dialog);

  const int answer = dialog.exec();
  qtDialogState() = dialog.saveState();
  if (answer != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen.first();
  if (types && types->currentIndex() >= 0) {
    filterIndex_ = types->currentIndex() + 1;
  } else {
    const int at = Filters().indexOf(dialog.selectedNameFilter());
    if (at >= 0) filterIndex_ = at + 1;
  }
  return true;
}
