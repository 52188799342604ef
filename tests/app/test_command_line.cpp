// The command line (an action and a file, run on the first timer tick) and the single instance.
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdlib>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

namespace {

// Lets the start-up timer fire and its command run.
void WaitForFirstTick(TMainForm& window) { QTRY_VERIFY(!window.Timer->isActive()); }

}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  // Each row gives the arguments and whether the file ends up loaded and converted; FILE, MISSING
  // and EMPTY stand for paths replaced below.
  void arguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("converted");
    QTest::newRow("x Convert FILE") << QStringList{"x", "Convert", "FILE"} << true << true;
    QTest::newRow("any other action converts")
        << QStringList{"x", "Whatever", "FILE"} << true << true;
    // Blanks are trimmed from every argument, and "convert" matches in any case.
    QTest::newRow("blanks around the arguments")
        << QStringList{" x ", " convert ", " FILE "} << true << true;
    QTest::newRow("x Print FILE previews") << QStringList{"x", "print", "FILE"} << true << false;
    // "IDE" as the first argument starts the program without acting on the file.
    QTest::newRow("IDE loads nothing") << QStringList{"IDE", "Convert", "FILE"} << false << false;
    QTest::newRow("ide in any case") << QStringList{"ide", "Convert", "FILE"} << false << false;
    QTest::newRow("no such file") << QStringList{"x", "Convert", "MISSING"} << false << false;
    // An empty file is loaded but gives nothing to convert, so no output is written.
    QTest::newRow("empty file is loaded, not converted")
        << QStringList{"x", "Convert", "EMPTY"} << true << false;
    QTest::newRow("no arguments") << QStringList{} << false << false;
  }
  void arguments() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, loaded);
    QFETCH(bool, converted);
    TScratchApp app;
    app.Write("Foo.java", kJavaSource);
    app.Write("Empty.java", "");
    // The last page shown was Multiple Files: the action still works on the loaded file.
    app.Ini("data/Options.ini").WriteString("General", "Last Tab", "1");
    // The placeholders become paths in this test's scratch folder, so the data rows stay the same
    // on any machine.
    for (QString& a : arguments) {
      a.replace("FILE", app.QPath("Foo.java"));
      a.replace("MISSING", app.QPath("Missing.java"));
      a.replace("EMPTY", app.QPath("Empty.java"));
    }
    // The command line runs on the first timer tick, so nothing is checked until the timer has
    // stopped.
    auto w = app.NewWindow(arguments);
    WaitForFirstTick(*w);
    // The file name is compared trimmed because the program drops the blanks; with no arguments
    // value(2) is empty.
    const QString file = arguments.value(2).trimmed();
    QCOMPARE(w->CurrentFileName, loaded ? file.toStdString() : std::string());
    QCOMPARE(w->windowTitle(),
             loaded ? "Quillmark v1.0.0 - [" + file + "]" : QStringLiteral("Quillmark v1.0.0"));
    // A conversion writes data/tdy.html and shows the same text in the output editor.
    QCOMPARE(app.Exists("data/tdy.html"), converted);
    QCOMPARE(!w->DCMemo1->Empty(), converted);
    if (converted) {
      QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
      QCOMPARE(w->DCMemo1->Text(), app.Read("data/tdy.html"));
      QVERIFY(w->DCMemo1->Text().find("<html") != std::string::npos);
    }
    QVERIFY(app.Dialogs.Messages.empty());
    // Print opens exactly one print preview and writes no print file.
    const bool print = arguments.value(1).trimmed().toLower() == QStringLiteral("print");
    QCOMPARE(app.Dialogs.PreviewPrinters.size(), std::size_t(print ? 1 : 0));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void indentActionShowsTheIndentedText() {
    // "command -v" succeeds only when astyle is on the PATH; with CI=true a missing tool fails the
    // run instead of skipping the test.
    if (std::system("command -v astyle >/dev/null 2>&1") != 0) {
      const char* ci = std::getenv("CI");
      if (ci && std::string(ci) == "true") qFatal("astyle is not installed, and CI=true");
      QSKIP("astyle is not installed");
    }
    TScratchApp app;
    // Every line starts at column 0, so any indentation in the output comes from the formatter.
    const std::string flat = "class Foo {\nint x;\nvoid f() {\nx = 1;\n}\n}\n";
    app.Write("Foo.java", flat);
    auto w = app.NewWindow({"x", "Indent", app.QPath("Foo.java")});
    WaitForFirstTick(*w);
    QVERIFY2(app.Dialogs.Messages.empty(), qPrintable(app.Dialogs.Captions().join(", ")));
    QCOMPARE(w->DCMemo->Text(), flat);
    const QString indented = QString::fromStdString(w->DCMemo1->Text());
    // A line break followed by spaces or tabs before "int x;" shows that the field was indented.
    QVERIFY(indented.contains(QRegularExpression(QStringLiteral("\n[ \t]+int x;"))));
    // The output editor highlights with the same parser the main window owns.
    QVERIFY(w->DCMemo1->Parser() == &w->SyntaxParser);
    // Indenting writes no HTML output.
    QVERIFY(!app.Exists("data/tdy.html"));
  }

  // Without a notification area (as here) the window is minimized instead; the icon's click
  // brings it back either way.
  void minimizeToSystemTray() {
    TScratchApp app;
    auto w = app.NewWindow();
    // Escape is the shortcut for minimizing to the tray.
    QCOMPARE(w->Command("MinimizeToSystemTray")->shortcut(), QKeySequence(Qt::Key_Escape));
    ShowActive(*w);
    QVERIFY(!w->CoolTrayIcon->isVisible());
    Run(*w, "MinimizeToSystemTray");
    // Which way the window goes depends on whether the platform reports a notification area.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
      QVERIFY(w->CoolTrayIcon->isVisible());
      QVERIFY(w->isHidden());
    } else {
      QVERIFY(w->windowState() & Qt::WindowMinimized);
    }
    // Called directly, since an offscreen test has no tray icon to click.
    w->CoolTrayIconClick();
    QVERIFY(!w->CoolTrayIcon->isVisible());
    QVERIFY(w->isVisible());
    QVERIFY(!(w->windowState() & Qt::WindowMinimized));
  }

  // The real program, started twice for one user and display: the first converts its file,
  // the second asks the first to come forward and ends at once without touching anything.
  void secondStartEnds() {
    TScratchApp app;
    app.Write("Foo.java", kJavaSource);
    app.Write("Bar.java", "class Bar {}\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the real program run without a screen.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLMARK_APP_FOLDER", app.QPath(""));
    // A display of its own, so no other program's instance answers.
    const QString display =
        ":quillmark-test-" + QString::number(QCoreApplication::applicationPid());
    env.insert("DISPLAY", display);
    // Dropped so that the display set above is the only one in the environment.
    env.remove("WAYLAND_DISPLAY");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QUILLMARK_PROGRAM, {"x", "Convert", app.QPath("Foo.java")});
    QVERIFY(first.waitForStarted());
    // Waiting for the first conversion makes sure the first instance is up before the second
    // starts; it may take up to 60 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(app.Exists("data/tdy.html"), 60000);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QUILLMARK_PROGRAM, {"x", "Convert", app.QPath("Bar.java")});
    // The second start must end by itself within 30 seconds, with a normal exit and code 0.
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The second start converted nothing.
    QVERIFY(app.Read("data/tdy.html").find("Bar") == std::string::npos);

    // The first instance keeps running until it is stopped, so it is killed here.
    first.kill();
    QVERIFY(first.waitForFinished(30000));
  }
};

static const bool registered = RegisterTestClass<TestCommandLine>("TestCommandLine");
#include "test_command_line.moc"
