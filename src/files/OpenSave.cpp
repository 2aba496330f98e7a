// Opening a picture file into the editor and saving the picture to a file.
//
// The editor keeps no file name and no record of changes: each command runs
// its dialog, and the picture code reads or writes the file it names. A
// failure leaves the handler where it arose, and the error guard the command
// was entered through shows its message.

#include <QAction>
#include <QFile>
#include <QToolButton>

#include "graphics/TBitmap.h"
#include "picture/TPicture.h"
#include "pikolorunit1.h"
#include "ui/PictureDialog.h"

namespace {
// File names go to the system as the local encoding spells them.
std::string systemName(const QString& path) { return QFile::encodeName(path).toStdString(); }
}  // namespace

// Refused while a gesture, a standing selection or a paste outline is on the
// picture. Loading makes a new bitmap, with a canvas of its own in the default
// drawing state; everything before it that could fail has failed, so a bad
// file leaves the picture, the surface and the undo history as they were.
void Tfrmpikolor::menuotevriClick() {
  if (tazeni || rezim == modes::kSelectionMade) return;
  if (!dlgotevri->Execute()) return;
  std::unique_ptr<TBitmap> picture = loadPictureFile(systemName(dlgotevri->FileName()));

  // The snapshots belong to the previous picture.
  for (int k = 0; k < pocetzaloh; ++k) zalohy[k].reset();
  pocetzaloh = 0;
  menuzpet->setEnabled(false);
  tlbzpet->setEnabled(false);

  // The surface takes the new picture's size, keeping its top left corner;
  // an empty picture makes it vanish.
  imgkresleni->setBitmap(std::move(picture));
}

// Saving changes nothing in the editor.
void Tfrmpikolor::menuulozClick() {
  if (tazeni || rezim == modes::kSelectionMade) return;
  if (!dlguloz->Execute()) return;
  savePictureFile(imgkresleni->Bitmap(), systemName(dlguloz->FileName()));
}
