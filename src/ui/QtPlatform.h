// What the program sets up in Qt before its first window, for the dialogs
// Qt brings: their language and where they keep their state.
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
// start. The program keeps nothing from one run to the next, so from this
// call on they keep them in a folder of the program's own, removed when it
// ends.
void keepQtSettingsPrivate();
