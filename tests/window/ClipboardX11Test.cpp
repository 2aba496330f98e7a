// The clipboard shared with another program on a real X server: xclip reads
// what "Kopíruj" put there, and "vlož" pastes what xclip put there. These
// tests need an X display and xclip; tests/window/x11-clipboard.sh starts an
// Xvfb server for them and sets PIKOLOR_X11_CLIPBOARD. Anywhere else they
// are skipped.

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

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

// A small picture and one past what Qt's image reader takes by default.
TEST_F(ClipboardX11Test, PictureFromAnotherProgramIsPastedPixelForPixel) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QImage small = clipImage(60, 40);
  const auto before = copyOf(picture());
  struct Case {
    const char* name;
    QByteArray png;
    TPoint size;
    std::function<::testing::AssertionResult()> placedAt30x40;
  };
  QByteArray smallPng;
  {
    QBuffer buffer(&smallPng);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&buffer, "PNG"));
  }
  const Case cases[] = {
      {"60x40", smallPng, {60, 40}, [&] { return samePixels(picture(), *withImageAt(*before, small, 30, 40)); }},
      {"6000x6000", largePng(), {kLargeSide, kLargeSide}, [&] { return showsLargePictureAt(picture(), 30, 40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(c.name)));
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      ASSERT_EQ(out.write(c.png), c.png.size());
    }
    w->imgkresleni->setBitmap(whiteBitmap(809, 529));
    // Whatever an earlier test left on the clipboard must be gone first, or
    // the wait below would see that picture instead of xclip's.
    QGuiApplication::clipboard()->setText(QStringLiteral("empty"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !Clipboard().HasFormat(CF_BITMAP); }, 10000));

    ASSERT_EQ(xclip({"-selection", "clipboard", "-t", "image/png", "-i", file}).exitCode, 0);
    ASSERT_TRUE(QTest::qWaitFor([] { return Clipboard().HasFormat(CF_BITMAP); }, 10000));

    w->menuvloz->trigger();
    ASSERT_EQ(w->editor().rezim, Mode::Paste);
    EXPECT_EQ(w->editor().pocatek, c.size);
    move(30, 40);
    press(30, 40);
    release(30, 40);
    EXPECT_TRUE(noErrorBox());
    EXPECT_TRUE(c.placedAt30x40());

    // Taking the clipboard back ends the xclip that served it.
    QGuiApplication::clipboard()->setText(QStringLiteral("done"));
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::clipboard()->ownsClipboard(); }, 10000));
  }
}
