// Qt's dialogs speak the language of the user's locale when Qt has a
// translation for it, and English otherwise; the program's own Czech texts
// are the same whatever the locale.

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include "WindowFixture.h"
#include "ui/PictureDialog.h"
#include "ui/QtPlatform.h"

namespace {

// The texts of the dialog's buttons and labels, in a fixed order.
QStringList textsOf(QDialog& d) {
  QStringList texts{d.windowTitle()};
  for (auto* button : d.findChildren<QAbstractButton*>()) {
    if (!button->text().isEmpty()) texts << button->text();
  }
  for (auto* label : d.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

// Every text of the main window a person reads: captions, hints, labels.
QStringList textsOf(QWidget& window) {
  QStringList texts{window.windowTitle()};
  for (auto* action : window.findChildren<QAction*>()) texts << action->text() << action->toolTip();
  for (auto* widget : window.findChildren<QWidget*>()) {
    texts << widget->toolTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
  }
  return texts;
}

class Translation : public WindowTest {
 protected:
  void TearDown() override {
    TPictureDialog::setExecuteHook({});
    if (translator) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    WindowTest::TearDown();
  }

  void useLocale(const char* name) {
    translator = installQtTranslation(QLocale(QString::fromLatin1(name)));
    // A window made under that translation.
    WindowTest::TearDown();
    WindowTest::SetUp();
  }

  QStringList openDialogTexts() {
    QStringList texts;
    TPictureDialog::setExecuteHook([&](QFileDialog& d) {
      texts = textsOf(d);
      d.reject();
    });
    w->menuotevri->trigger();
    return texts;
  }

  QStringList colourDialogTexts() {
    QStringList texts;
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
        texts = textsOf(*d);
        d->reject();
      }
    });
    w->pnlpoprediClick();
    return texts;
  }

  QTranslator* translator = nullptr;
};

}  // namespace

TEST_F(Translation, CzechLocaleGivesCzechDialogsAndCLocaleEnglishOnes) {
  const QStringList windowTexts = textsOf(*w);
  const QStringList english = openDialogTexts();
  const QStringList englishColour = colourDialogTexts();

  useLocale("cs_CZ");
  ASSERT_NE(translator, nullptr) << "Qt's Czech translation is installed (qt6-translations-l10n)";
  const QStringList czech = openDialogTexts();
  const QStringList czechColour = colourDialogTexts();
  EXPECT_EQ(textsOf(*w), windowTexts);

  for (const char* text : {"Open", "Cancel", "Look in:", "File &name:", "Files of type:"}) {
    EXPECT_TRUE(english.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(czech.contains(QLatin1String(text))) << text;
  }
  for (const char* text : {"Otevřít", "Zrušit", "Hledat v:"}) EXPECT_TRUE(czech.contains(QString::fromUtf8(text))) << text;
  for (const char* text : {"Select Color", "&Basic colors", "&Pick Screen Color"}) {
    EXPECT_TRUE(englishColour.contains(QLatin1String(text))) << text;
    EXPECT_FALSE(czechColour.contains(QLatin1String(text))) << text;
  }
  // The picture filter's entries and the preview pane keep their texts.
  EXPECT_TRUE(czech.contains(QStringLiteral("Picture:")));

  // No translation for the C locale: English, as before.
  QCoreApplication::removeTranslator(translator);
  delete translator;
  translator = nullptr;
  useLocale("C");
  EXPECT_EQ(translator, nullptr);
  EXPECT_EQ(openDialogTexts(), english);
}
