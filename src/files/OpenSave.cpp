// Opening a picture file into the editor and saving the picture to a file.
//
// The editor keeps no file name and no record of changes: each command runs
// its dialog, and the picture code reads or writes the file it names. A
// failure leaves the handler where it arose, and the error guard the command
// was entered through shows its message.
//
// A picture also opens from outside the program: named on its command line
// (ui/CommandLine.h) or dropped on its window. Both go the open command's
// way after its dialog, and neither changes what the dialog remembers.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <optional>

#include "graphics/TBitmap.h"
#include "picture/TPicture.h"
#include "pikolorunit1.h"
#include "ui/PictureDialog.h"

namespace {
// File names go to the system as the local encoding spells them.
std::string systemName(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The file a drag brings that the window takes: the first of its addresses,
// when that is a local file and not a folder. Only as a copy, so that the
// program the drag comes from never removes its file afterwards.
std::optional<QString> droppedFile(const QDropEvent& event) {
  if (!(event.possibleActions() & Qt::CopyAction)) return std::nullopt;
  const QMimeData* data = event.mimeData();
  if (!data || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
  const QString path = urls.first().toLocalFile();
  if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
  return path;
}

// A large photo takes a while to read; the part the window shows from the
// surface's corner is painted as soon as its rows are complete, the dialog
// already gone. A picture that then fails to open is painted over by the
// one the surface still holds before the error is shown, so the screen is
// as it was.
std::unique_ptr<TBitmap> loadShowingTop(ImageControl& surface, const std::string& path) {
  try {
    return loadPictureFile(path, [&surface](const TBitmap& partial, int rows) {
      return !surface.showReading(partial, rows);
    });
  } catch (...) {
    surface.endReading();
    throw;
  }
}
}  // namespace

// Refused while a gesture, a standing selection or a paste outline is on the
// picture. Loading makes a new bitmap, with a canvas of its own in the default
// drawing state; a file that does not load leaves the editor as it was.
void Tfrmpikolor::menuotevriClick() {
  if (!editor().fileCommandsAllowed()) return;
  if (!dlgotevri->Execute()) return;
  editor().pictureOpened(loadShowingTop(*imgkresleni, systemName(dlgotevri->FileName())));
}

void Tfrmpikolor::openPictureFrom(const std::string& systemPath) {
  run([&] {
    if (!editor().fileCommandsAllowed()) return;
    editor().pictureOpened(loadShowingTop(*imgkresleni, systemPath));
  });
}

// Saving changes nothing in the editor.
void Tfrmpikolor::menuulozClick() {
  if (!editor().fileCommandsAllowed()) return;
  if (!dlguloz->Execute()) return;
  savePictureFile(editor().picture(), systemName(dlguloz->FileName()));
}

// While a drag hovers, the pointer shows whether its drop would open: only
// a local file, and only while "Otevřít" would run. While a dialog runs
// modally (the open dialog among them) the window takes no input, and Qt
// still hands it the drags that reach it.
bool Tfrmpikolor::takeDrag(QDropEvent& event) {
  if (QApplication::activeModalWidget() || !editor().fileCommandsAllowed() || !droppedFile(event)) {
    event.ignore();
    return false;
  }
  event.setDropAction(Qt::CopyAction);
  event.accept();
  return true;
}

void Tfrmpikolor::dragEnterEvent(QDragEnterEvent* event) { takeDrag(*event); }

void Tfrmpikolor::dragMoveEvent(QDragMoveEvent* event) { takeDrag(*event); }

// The drop is answered at once and the picture opened after it, so that
// the program the file came from is not kept waiting behind an error box.
// The window the user dropped on becomes the active one, as a click on it
// would make it.
void Tfrmpikolor::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = droppedFile(*event);
  if (!takeDrag(*event)) return;
  activateWindow();
  QTimer::singleShot(0, this, [this, path = systemName(*file)] { openPictureFrom(path); });
}
