// The program's command line, on the real program: what --help, --version
// and mistakes print and the codes they end with, without a display; and a
// picture named on it, opened once the window is shown, or its error box
// over the start picture. A plug-in loaded into the program
// (tests/package/ReportStart.cpp) reports what the start led to.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <vector>

#include "OpenSaveFixture.h"

namespace {
struct Ended {
  int code = -1;
  QString out, err;
};

Ended runProgram(const QStringList& arguments, const QProcessEnvironment& environment, const QString& folder = {}) {
  QProcess p;
  p.setProcessEnvironment(environment);
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(QStringLiteral(PIKOLOR_PROGRAM), arguments);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "the program did not end: " << arguments.join(u' ').toStdString();
  }
  Ended r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// No display of any kind: a program that got as far as making its
// application object would end on that.
QProcessEnvironment withoutDisplay() {
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) e.remove(QString::fromLatin1(name));
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return e;
}

QProcessEnvironment reportingStart() {
  QProcessEnvironment e = withoutDisplay();
  e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  e.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PIKOLOR_TEST_PLUGINS));
  e.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("pikolorstart"));
  return e;
}

const QString kUsage = QStringLiteral("Usage: pikolor [OPTION]... [FILE]\n");
}  // namespace

TEST(CommandLine, AnswersWithoutADisplay) {
  struct Row {
    QStringList arguments;
    int code;
    QString outStart;  // what standard output begins with
    QString errLine;   // the first line on standard error
  };
  const QString version = QStringLiteral("pikolor " PIKOLOR_VERSION "\n");
  const Row rows[] = {
      {{QStringLiteral("--help")}, 0, kUsage, {}},
      {{QStringLiteral("-h")}, 0, kUsage, {}},
      {{QStringLiteral("picture.bmp"), QStringLiteral("--help")}, 0, kUsage, {}},
      {{QStringLiteral("--version")}, 0, version, {}},
      {{QStringLiteral("--bogus")}, 2, {}, QStringLiteral("pikolor: unknown option '--bogus'")},
      {{QStringLiteral("-x"), QStringLiteral("a.bmp")}, 2, {}, QStringLiteral("pikolor: unknown option '-x'")},
      {{QStringLiteral("a.bmp"), QStringLiteral("b.bmp")}, 2, {},
       QStringLiteral("pikolor: one file at most, not also 'b.bmp'")},
      {{QStringLiteral("a.bmp"), QStringLiteral("--"), QStringLiteral("--help")}, 2, {},
       QStringLiteral("pikolor: one file at most, not also '--help'")},
      {{QStringLiteral("-platform")}, 2, {}, QStringLiteral("pikolor: option '-platform' needs a value")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.arguments.join(u' ').toStdString());
    const Ended run = runProgram(r.arguments, withoutDisplay());
    EXPECT_EQ(run.code, r.code);
    if (r.outStart.isEmpty()) {
      EXPECT_EQ(run.out, QString());
    } else {
      EXPECT_TRUE(run.out.startsWith(r.outStart)) << run.out.toStdString();
    }
    if (r.errLine.isEmpty()) {
      EXPECT_EQ(run.err, QString());
    } else {
      EXPECT_EQ(run.err.section(u'\n', 0, 0), r.errLine);
      EXPECT_TRUE(run.err.contains(kUsage)) << run.err.toStdString();
    }
  }
  // The help names every option the program reads of its own.
  const Ended help = runProgram({QStringLiteral("--help")}, withoutDisplay());
  for (const char* option : {"--help", "--version", "-platform"}) {
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
  }
}

TEST(CommandLine, FileNamedOpensOnceTheWindowIsShown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  writePicture(folder.filePath(QStringLiteral("small.bmp")), *testPicture(30, 20));
  writePicture(folder.filePath(QStringLiteral("-dash.bmp")), *testPicture(12, 7));
  writeText(folder.filePath(QStringLiteral("text.bmp")), "This is not a picture at all, only some text.\n");
  writeText(folder.filePath(QStringLiteral("notes.txt")), "not a picture either");
  struct Row {
    QStringList arguments;
    QStringList report;  // what the plug-in printed, line by line
  };
  const Row rows[] = {
      // A name relative to the folder the program starts in.
      {{QStringLiteral("small.bmp")}, {QStringLiteral("surface: 30x20")}},
      {{folder.filePath(QStringLiteral("small.bmp"))}, {QStringLiteral("surface: 30x20")}},
      // Qt's option reaches Qt (there is no platform but the one it names),
      // and after "--" a name may start with a dash.
      {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--"), QStringLiteral("-dash.bmp")},
       {QStringLiteral("surface: 12x7")}},
      {{QStringLiteral("missing.bmp")},
       {QStringLiteral("error box: Cannot open file %1.").arg(folder.filePath(QStringLiteral("missing.bmp"))),
        QStringLiteral("surface: 809x529")}},
      {{QStringLiteral("text.bmp")},
       {QStringLiteral("error box: Bitmap image is not valid."), QStringLiteral("surface: 809x529")}},
      {{QStringLiteral("notes.txt")},
       {QStringLiteral("error box: Unknown picture file extension (.txt)"), QStringLiteral("surface: 809x529")}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.arguments.join(u' ').toStdString());
    QProcessEnvironment environment = reportingStart();
    if (r.arguments.first() == QStringLiteral("-platform")) environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Ended run = runProgram(r.arguments, environment, folder.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.split(u'\n', Qt::SkipEmptyParts).join(u'|').toStdString(), r.report.join(u'|').toStdString())
        << run.err.toStdString();
  }
}
