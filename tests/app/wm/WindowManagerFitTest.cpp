// The program's window under a real window manager: on a virtual screen of a laptop's or a
// desktop's size with openbox, the whole frame, title bar included, lies inside the screen when
// the program starts, and again when it starts a second time. The frame is read from the X
// server, not from the program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <optional>

namespace {

QCoreApplication &App() {
  static int argc = 1;
  static char name[] = "app_wm_tests";
  static char *argv[] = {name, nullptr};
  static auto *app = new QCoreApplication(argc, argv);
  return *app;
}

// Runs a tool of the X server's to its end; its standard output.
QString RunTool(const QString &display, const QString &program, const QStringList &args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished();
  }
  return QString::fromLocal8Bit(p.readAllStandardOutput());
}

long HexAfter(const QString &text, const QString &label) {
  const QRegularExpression re(QRegularExpression::escape(label) + R"(\s*(0x[0-9a-fA-F]+))");
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1).toLong(nullptr, 16) : 0;
}

int NumberAfter(const QString &text, const QString &label) {
  const QRegularExpression re(QRegularExpression::escape(label) + R"(\s*(-?\d+))");
  const QRegularExpressionMatch m = re.match(text);
  return m.hasMatch() ? m.captured(1).toInt() : -100000;
}

// What the X server says of the program's window.
struct TPlacement {
  QRect Frame;  // the window manager's frame, or the window itself while it has none
  QRect Client; // the program's window
  bool Framed = false;
  bool Maximized = false;
  bool operator==(const TPlacement &o) const {
    return Frame == o.Frame && Client == o.Client && Framed == o.Framed && Maximized == o.Maximized;
  }
};

std::string Describe(const TPlacement &p) {
  auto r = [](const QRect &q) {
    return std::to_string(q.x()) + "," + std::to_string(q.y()) + " " + std::to_string(q.width()) + "x" +
           std::to_string(q.height());
  };
  return "frame " + r(p.Frame) + ", window " + r(p.Client) + (p.Maximized ? ", maximized" : "");
}

QRect Geometry(const QString &display, long id) {
  const QString info = RunTool(display, "xwininfo", {"-id", QString::number(id)});
  return {NumberAfter(info, "Absolute upper-left X:"), NumberAfter(info, "Absolute upper-left Y:"),
          NumberAfter(info, "Width:"), NumberAfter(info, "Height:")};
}

std::optional<TPlacement> Placement(const QString &display, long client) {
  TPlacement p;
  // The frame is the window manager's top-level window that holds the program's window.
  long top = client;
  for (int depth = 0; depth < 8; ++depth) {
    const QString tree = RunTool(display, "xwininfo", {"-tree", "-id", QString::number(top)});
    const long root = HexAfter(tree, "Root window id:"), parent = HexAfter(tree, "Parent window id:");
    if (!root || !parent) return std::nullopt;
    if (parent == root) break;
    top = parent;
  }
  p.Framed = top != client;
  p.Frame = Geometry(display, top);
  p.Client = Geometry(display, client);
  p.Maximized = RunTool(display, "xprop", {"-id", QString::number(client), "_NET_WM_STATE"}).contains("MAXIMIZED_VERT");
  return p;
}

class WindowManagerFit : public ::testing::TestWithParam<QSize> {
protected:
  void SetUp() override {
    App();
    for (const char *tool : {"Xvfb", "openbox", "xwininfo", "xprop", "xdotool"})
      if (QStandardPaths::findExecutable(tool).isEmpty())
        GTEST_SKIP() << tool << " is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(home_.isValid());
    const QSize s = GetParam();
    // Xvfb picks a free display and writes its number when it is ready.
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", QString("%1x%2x24").arg(s.width()).arg(s.height()),
                         "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb_.waitForStarted(5000));
    QString number;
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 10000;) {
      if (!t.isValid()) t.start();
      xvfb_.waitForReadyRead(200);
      number += QString::fromLatin1(xvfb_.readAllStandardOutput());
      if (number.contains('\n')) break;
    }
    number = number.trimmed();
    ASSERT_FALSE(number.isEmpty()) << "Xvfb gave no display";
    display_ = ":" + number;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.path() + "/config");
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {});
    ASSERT_TRUE(wm_.waitForStarted(5000));
    // Openbox is running once it announces itself on the root window.
    QElapsedTimer t;
    t.start();
    while (!RunTool(display_, "xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id") && t.elapsed() < 10000)
      QThread::msleep(50);
    ASSERT_LT(t.elapsed(), 10000) << "openbox did not start";
  }

  void TearDown() override {
    for (QProcess *p : {&program_, &wm_, &xvfb_})
      if (p->state() != QProcess::NotRunning) {
        p->terminate();
        if (!p->waitForFinished(3000)) {
          p->kill();
          p->waitForFinished(3000);
        }
      }
  }

  // Starts the program and waits until its window stands still in its frame where `settled`
  // takes it: the program fits the window again once the frame is there, which comes later on a
  // loaded machine, so stillness alone does not say the program is done. A window that never
  // settles is given back as it last stood after a minute.
  TPlacement Start(const std::function<bool(const TPlacement &)> &settled) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.path() + "/config");
    program_.setProcessEnvironment(env);
    program_.start(ARDOLIN_PROGRAM, {});
    EXPECT_TRUE(program_.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    for (; t.elapsed() < 60000 && program_.state() == QProcess::Running; QThread::msleep(100)) {
      const QStringList ids =
          RunTool(display_, "xdotool", {"search", "--onlyvisible", "--name", "^Analysis of hqc"}).split('\n', Qt::SkipEmptyParts);
      if (!ids.isEmpty()) {
        client_ = ids.front().toLong();
        break;
      }
    }
    EXPECT_NE(client_, 0) << "the window did not show";
    // The placement once it has been the same, framed, for a while.
    std::optional<TPlacement> last;
    QElapsedTimer still;
    while (client_ && t.elapsed() < 60000) {
      const std::optional<TPlacement> now = Placement(display_, client_);
      if (now && now->Framed && last && *now == *last) {
        if (still.elapsed() >= 600 && settled(*now)) break;
      } else {
        still.start();
      }
      last = now;
      QThread::msleep(50);
    }
    EXPECT_TRUE(last && last->Framed) << "openbox put no frame around the window";
    return last.value_or(TPlacement{});
  }

  // Closes the window as the user does, with the window manager's close command.
  void Close() {
    RunTool(display_, "xdotool", {"windowactivate", "--sync", QString::number(client_), "key", "--clearmodifiers", "alt+F4"});
    if (!program_.waitForFinished(10000)) {
      ADD_FAILURE() << "the program did not end when its window was closed";
      program_.kill();
      program_.waitForFinished(3000);
    }
    client_ = 0;
  }

  QTemporaryDir home_;
  QProcess xvfb_, wm_, program_;
  QString display_;
  long client_ = 0;
};

TEST_P(WindowManagerFit, TheWholeFrameLiesInsideTheScreenAtEveryStart) {
  const QRect screen(QPoint(0, 0), GetParam());
  // The least size the window keeps without being maximized.
  const QSize least(1024, 700);
  // Only a screen without room for the least size in a normal frame (about twice as high as a
  // maximized window's title bar, with its borders) maximizes; elsewhere the design's width where
  // the screen has it, centred.
  auto maximizedRightly = [&](const TPlacement &p) {
    return screen.height() < least.height() + 2 * (p.Frame.height() - p.Client.height()) && p.Frame == screen;
  };
  auto designWidthWhereItFits = [&](const TPlacement &p) {
    return screen.width() < 1192 + p.Frame.width() - p.Client.width() ||
           (p.Client.width() == 1192 && std::abs(p.Frame.center().x() - screen.center().x()) <= 1);
  };
  auto fits = [&](const TPlacement &p) {
    if (!screen.contains(p.Frame)) return false;
    if (p.Maximized) return maximizedRightly(p);
    return p.Client.width() >= least.width() && p.Client.height() >= least.height() && designWidthWhereItFits(p);
  };
  for (const char *start : {"first start", "second start"}) {
    const TPlacement p = Start(fits);
    EXPECT_TRUE(screen.contains(p.Frame)) << start << ": " << Describe(p);
    if (p.Maximized) {
      EXPECT_TRUE(maximizedRightly(p)) << start << ": maximized with room for the least size: " << Describe(p);
    } else {
      EXPECT_GE(p.Client.width(), least.width()) << start << ": " << Describe(p);
      EXPECT_GE(p.Client.height(), least.height()) << start << ": " << Describe(p);
      EXPECT_TRUE(designWidthWhereItFits(p)) << start << ": not the design's width, centred: " << Describe(p);
    }
    Close();
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowManagerFit,
                         ::testing::Values(QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize> &info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

} // namespace
