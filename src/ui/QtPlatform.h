// What the program sets up in Qt before its first window: for the dialogs
// Qt brings, their language and where they keep their state; the signals
// that end the program; on X11, the keyboard state reports Qt asks for; on
// Wayland, the window activation that Qt can lose.
#pragma once

class QLocale;
class QTranslator;

// Loads Qt's own translation for the locale (Debian's qt6-translations-l10n)
// and installs it in the application, so that Qt's file and colour dialogs
// speak the user's language. Returns the installed translator, owned by the
// application, or nullptr when Qt has no translation for the locale: the
// dialogs then stay English. The program's own texts are not translated.
QTranslator* installQtTranslation(const QLocale& locale);

// Qt's file and colour dialogs keep their folders, history, column widths
// and custom colours in the user's settings and read them at the next
// start. The program keeps nothing from one run to the next and leaves
// nothing behind, however it ends (even killed outright), so from this call
// on Qt finds no settings of the user's and can write none anywhere: a
// dialog's state lasts from one use to the next only where the program keeps
// it (TPictureDialog, TColorDialog).
void keepQtSettingsPrivate();

// From this call on, SIGTERM (a kill), SIGINT (Ctrl+C in the terminal) and
// SIGHUP (logging out) end the program as "Konec" does: the
// message loop ends, and with it any dialog's that runs meanwhile, so that
// the program goes out the ordinary way, releasing what it holds (Qt hands
// the clipboard's content to the desktop's clipboard manager). A signal
// ignored from the start stays ignored. A file passing the size limit
// (SIGXFSZ) makes its write fail instead of ending the program. The
// application must exist.
void endLikeKonecOnSignals();
// The signal that ended the program that way, or 0. The program then dies
// of it once it has released everything, so that whoever sent it sees so.
int signalThatEndedTheProgram();

// Qt on X11 asks the X server to report every change of the keyboard's
// state, and the pointer's buttons are part of that state: each press and
// release of a mouse button or a wheel notch then comes to the program
// twice more, as state reports it has to read, hand from Qt's event thread
// to the main one and look through. Qt reads only the modifiers and the
// layout group out of them. From this call on, the server leaves the
// buttons out of its reports (a modifier or a layout change is still
// reported, as before). Returns whether the server took the request; false
// on other platforms and where the X server has no keyboard extension.
bool leaveButtonsOutOfKeyboardReports();

class QObject;

// Qt's Wayland client makes active the window the compositor gives the
// keyboard to, each change once a round trip to the compositor has ended,
// and only when it differs from the active window of the moment. When the
// keyboard leaves and comes back within moments (another program's window
// flashing up to reach the clipboard, as wl-copy and wl-paste do), the
// second round trip can end before the first change, to no active window,
// has been applied: that change is applied last and stays. The keys still
// come to the window, but no shortcut acts, for Qt takes a window's
// shortcuts only while it is active, until the keyboard goes elsewhere and
// back. From this call on, a key that comes to a shown window of the program
// that is not the active one and not kept from input by a modal dialog first
// makes that window active, as the compositor has. Meant for Wayland only,
// where the keys go to the active window and nowhere else. Returns the
// event filter that does it, owned by the application; deleting it ends it.
QObject* activateWindowsTheKeysComeTo();
