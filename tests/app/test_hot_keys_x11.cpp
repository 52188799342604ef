// The global hot keys on a real X11 display: ctest runs this class under xvfb-run, and the keys
// are typed with xdotool, so the press travels through the X server's grab.
#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "HotKeyManager.h"
#include "InstanceControl.h"
#include "TestClasses.h"

namespace {

bool HaveXdotool() {
  if (std::system("command -v xdotool >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true") qFatal("xdotool is not installed, and CI=true");
  return false;
}

// Counts the presses the window receives, and passes them on.
std::shared_ptr<int> CountPresses(TMainForm& window) {
  auto presses = std::make_shared<int>(0);
  auto handler = window.HotKeyManager->OnHotKeyPressed;
  window.HotKeyManager->OnHotKeyPressed = [handler, presses](std::uint16_t id) {
    ++*presses;
    handler(id);
  };
  return presses;
}

// Where a top-level window stands among the root window's children, as xwininfo lists them: the
// topmost first. -1 when it is not there.
int StackDepth(WId window) {
  QProcess tree;
  tree.start("xwininfo", {"-root", "-children"});
  if (!tree.waitForFinished(10000)) return -1;
  const QString out = QString::fromLocal8Bit(tree.readAllStandardOutput());
  QList<WId> children;
  const QRegularExpression id(QStringLiteral("^\\s+(0x[0-9a-f]+) "));
  for (const QString& line : out.split('\n')) {
    const auto m = id.match(line);
    if (m.hasMatch()) children.push_back(m.captured(1).toULongLong(nullptr, 16));
  }
  return static_cast<int>(children.indexOf(window));
}

}  // namespace

class TestHotKeysX11 : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    if (!THotKeyManager::Available()) QSKIP("needs an X11 display (ctest runs it under xvfb-run)");
    if (!HaveXdotool()) QSKIP("xdotool is not installed");
  }

  // Alt+* is Alt+Shift+8 on the display's US layout.
  void convertHotKeyConvertsTheClipboard() {
    TScratchApp app;
    auto w = app.NewWindow();
    QVERIFY(w->ConvertHotKeyId != 0);
    const auto presses = CountPresses(*w);
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kJavaSource));
    QCOMPARE(QProcess::execute("xdotool", {"key", "alt+shift+8"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(*presses, 1, 30000);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    QVERIFY(w->DCMemo1->Text().find("Foo") != std::string::npos);
  }

  // Ctrl+$ is Ctrl+Shift+4.
  void activationHotKeyChangesNothing() {
    TScratchApp app;
    auto w = app.NewWindow();
    QVERIFY(w->ActivationHotKeyId != 0);
    const auto presses = CountPresses(*w);
    w->DCMemo->setPlainText(kJavaSource);
    QGuiApplication::clipboard()->setText(QStringLiteral("class Other {}"));
    QCOMPARE(QProcess::execute("xdotool", {"key", "ctrl+shift+4"}), 0);
    QTRY_COMPARE_WITH_TIMEOUT(*presses, 1, 30000);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    QVERIFY(w->DCMemo1->Empty());
    QVERIFY(w->isVisible());
  }

  // A second start of the real program on this display asks the running one to come forward and
  // ends: the running window goes above a window that covered it.
  void secondStartRaisesTheRunningWindow() {
    if (std::system("command -v xwininfo >/dev/null 2>&1") != 0) QSKIP("xwininfo is not installed");
    TScratchApp app;
    auto w = app.NewWindow();
    TInstanceControl instance;
    instance.OnActivate = [&w] { w->BringToFront(); };
    QVERIFY(instance.Acquire());
    ShowActive(*w);
    QWidget cover;
    cover.resize(320, 200);
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    QTRY_VERIFY(StackDepth(cover.winId()) >= 0 &&
                StackDepth(cover.winId()) < StackDepth(w->winId()));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUILLMARK_APP_FOLDER", app.QPath(""));
    second.setProcessEnvironment(env);
    second.start(QUILLMARK_PROGRAM, {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        StackDepth(w->winId()) >= 0 && StackDepth(w->winId()) < StackDepth(cover.winId()), 10000);
  }
};

static const bool registered = RegisterTestClass<TestHotKeysX11>("TestHotKeysX11");
#include "test_hot_keys_x11.moc"
