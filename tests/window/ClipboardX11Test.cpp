// The clipboard shared with another program on a real X server: xclip reads
// what "Kopíruj" put there, and "vlož" pastes what xclip put there. These
// tests need an X display and xclip; tests/window/x11-clipboard.sh starts an
// Xvfb server for them and sets PIKOLOR_X11_CLIPBOARD. Anywhere else they
// are skipped.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "ClipboardTestSupport.h"
#include "WindowFixture.h"
#include "ui/Clipboard.h"
#include "ui/ErrorBox.h"

namespace {
struct XclipRun {
  int exitCode = -1;
  QByteArray output;
};

// Runs xclip to its end. Meanwhile this process goes on taking events, since
// xclip asks it for the clipboard's content through the X server.
XclipRun xclip(const QStringList& args) {
  QProcess p;
  if (args.contains(QStringLiteral("-i"))) {
    // xclip stays in the background to serve the selection; it must hold no
    // pipe of ours.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
  }
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(QStringLiteral("xclip"), args);
  XclipRun r;
  if (!p.waitForStarted(5000)) return r;
  if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  if (!args.contains(QStringLiteral("-i"))) r.output = p.readAllStandardOutput();
  return r;
}
}  // namespace

class ClipboardX11Test : public WindowTest {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("PIKOLOR_X11_CLIPBOARD") || QGuiApplication::platformName() != "xcb") {
      GTEST_SKIP() << "needs an X server and xclip; run by tests/window/x11-clipboard.sh";
    }
    // As the fixture's own, but without waiting for the window to become
    // active: a bare X server has no window manager to make it so, and the
    // mouse events go to the window directly anyway.
    setErrorBoxHook([this](const QString& text) { errors.push_back(text); });
    w = std::make_unique<Tfrmpikolor>();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }
};

TEST_F(ClipboardX11Test, AnotherProgramReadsTheCopyAsPngAndBmp) {
  paintPattern(picture());
  w->menuvyber->trigger();
  drag({{10, 10}, {60, 30}, {110, 60}});
  w->menukopiruj->trigger();
  ASSERT_TRUE(noErrorBox());

  const XclipRun targets = xclip({"-selection", "clipboard", "-t", "TARGETS", "-o"});
  ASSERT_EQ(targets.exitCode, 0);
  const QList<QByteArray> types = targets.output.split('\n');
  EXPECT_TRUE(types.contains("image/png")) << targets.output.toStdString();
  EXPECT_TRUE(types.contains("image/bmp")) << targets.output.toStdString();
  for (const QByteArray& t : types) EXPECT_FALSE(t.startsWith("text/")) << t.toStdString();

  const auto area = [](int i, int j) { return patternColor(10 + i, 10 + j); };
  for (const char* type : {"image/png", "image/bmp"}) {
    SCOPED_TRACE(type);
    const XclipRun image = xclip({"-selection", "clipboard", "-t", type, "-o"});
    ASSERT_EQ(image.exitCode, 0);
    EXPECT_TRUE(imageIs(QImage::fromData(image.output), 100, 50, area));
  }
}

TEST_F(ClipboardX11Test, PictureFromAnotherProgramIsPastedPixelForPixel) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("clip.png"));
  const QImage img = clipImage(60, 40);
  ASSERT_TRUE(img.save(file, "PNG"));
  const auto before = copyOf(picture());
  // Whatever an earlier test left on the clipboard must be gone first, or the
  // wait below would see that picture instead of xclip's.
  QGuiApplication::clipboard()->setText(QStringLiteral("empty"));
  ASSERT_TRUE(QTest::qWaitFor([] { return !Clipboard().HasFormat(CF_BITMAP); }, 10000));

  ASSERT_EQ(xclip({"-selection", "clipboard", "-t", "image/png", "-i", file}).exitCode, 0);
  ASSERT_TRUE(QTest::qWaitFor([] { return Clipboard().HasFormat(CF_BITMAP); }, 10000));

  w->menuvloz->trigger();
  ASSERT_EQ(w->editor().rezim, Mode::Paste);
  EXPECT_EQ(w->editor().pocatek, (TPoint{60, 40}));
  move(30, 40);
  press(30, 40);
  release(30, 40);
  EXPECT_TRUE(noErrorBox());
  EXPECT_TRUE(samePixels(picture(), *withImageAt(*before, img, 30, 40)));

  // Taking the clipboard back ends the xclip that served it.
  QGuiApplication::clipboard()->setText(QStringLiteral("done"));
  EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->ownsClipboard(); }, 10000));
}
