// Opening a picture file into the editor and saving the picture to a file.
//
// The editor keeps no file name and no record of changes: each command runs
// its dialog, and the picture code reads or writes the file it names. A
// failure leaves the handler where it arose, and the error guard the command
// was entered through shows its message.

#include <QFile>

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
// drawing state; a file that does not load leaves the editor as it was.
void Tfrmpikolor::menuotevriClick() {
  if (!editor().fileCommandsAllowed()) return;
  if (!dlgotevri->Execute()) return;
  editor().pictureOpened(loadPictureFile(systemName(dlgotevri->FileName())));
}

// Saving changes nothing in the editor.
void Tfrmpikolor::menuulozClick() {
  if (!editor().fileCommandsAllowed()) return;
  if (!dlguloz->Execute()) return;
  savePictureFile(editor().picture(), systemName(dlguloz->FileName()));
}
