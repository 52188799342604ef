// Indent on both pages: the input through the scratch file into the output editor, the file list
// in place behind the progress dialog, the configuration chosen from the list or the default,
// and a formatter that is missing, fails or hangs reported without touching anything.
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "IndentText.h"
#include "TestClasses.h"
#include "Wait2.h"
#include "java.h"

namespace {

// A test that needs the real formatter: skipped without it, failed under CI=true.
bool HaveAstyle() {
  // `command -v` exits 0 only when astyle is found on PATH.
  if (std::system("command -v astyle >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  // qFatal ends the whole run, so under CI a missing formatter fails loudly instead of skipping
  // every astyle test.
  if (ci && std::string(ci) == "true") qFatal("astyle is not installed, and CI=true");
  return false;
}

std::string Fixture() {
  // The fixture is read from the source tree on each call, not from the scratch folder.
  return ReadFileBytes(std::string(QUILLMARK_SOURCE_DIR) +
                       "/tests/fixtures/java/LedgerService.java");
}

// Puts a stand-in in place of data/astyle.
void StandIn(TScratchApp& app, const std::string& script) {
  // Replaces data/astyle with a shell script; inside it $0 is the script's path, so "touch
  // \"$0.ran\"" leaves data/astyle.ran as proof that it ran.
  app.Write("data/astyle", "#!/bin/sh\n" + script + "\n");
  // Setting owner_all replaces the file's permissions and makes the script executable by its
  // owner.
  std::filesystem::permissions(app.Path("data/astyle"), std::filesystem::perms::owner_all);
}

// One statement per line with no indentation, so any indenting configuration must change it.
const char* const kBadlyPlaced = "class A {\nvoid f() {\nif (x) {\ny();\n}\n}\n}\n";

}  // namespace

class TestIndent : public QObject {
  Q_OBJECT

 private slots:
  void oneFileGoesThroughTheScratchFileIntoTheOutput() {
    if (!HaveAstyle()) QSKIP("astyle is not installed");
    TScratchApp app;
    auto w = app.NewWindow();
    const std::string flat = Flattened(Fixture());
    w->DCMemo->setPlainText(QString::fromStdString(flat));
    Run(*w, "IndentCode");
    QVERIFY2(app.Dialogs.Messages.empty(), qPrintable(app.Dialogs.Captions().join(", ")));
    const std::string indented = w->DCMemo1->Text();
    QVERIFY(indented != flat);
    QCOMPARE(NonBlank(indented), NonBlank(Fixture()));
    // Indent writes only to the output editor, so the input has to be byte for byte the same.
    QCOMPARE(w->DCMemo->Text(), flat);  // the input stays as it was
    QVERIFY(w->DCMemo1->Parser() == &w->SyntaxParser);
    // The scratch file and the formatter's backup of it are both gone after a successful run.
    QVERIFY(!app.Exists("data/Indent.java"));
    QVERIFY(!app.Exists("data/Indent.java.orig"));

    // Indenting the result again changes nothing.
    w->DCMemo->setPlainText(QString::fromStdString(indented));
    // A second pass over already indented text must give the same text.
    Run(*w, "IndentCode");
    QCOMPARE(w->DCMemo1->Text(), indented);
  }

  void theSelectedConfigurationOrElseTheDefaultIsUsed() {
    if (!HaveAstyle()) QSKIP("astyle is not installed");
    TScratchApp app;
    // The default configuration is set before the window is created, so the first Indent uses
    // Allman placement.
    app.Write("data/Options.ini", "[General]\nDefault Config=allman-spaces\n");
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(QString::fromLatin1(kBadlyPlaced));
    Run(*w, "IndentCode");
    // Allman: the brace of a block on a line of its own.
    QVERIFY2(w->DCMemo1->Text().find("class A\n{") == 0, w->DCMemo1->Text().c_str());

    QAction* java = nullptr;
    for (QAction* item : w->IndentConfigurationsMenu->actions())
      if (item->text() == QStringLiteral("java-tabs")) java = item;
    QVERIFY(java && java->isEnabled());
    // Choosing a configuration from the menu re-indents at once: the output changes below without
    // another Run.
    java->trigger();
    QCOMPARE(w->SelectedIndentConfiguration(), QStringLiteral("java-tabs"));
    QVERIFY2(w->DCMemo1->Text().find("class A {\n\tvoid f() {") == 0, w->DCMemo1->Text().c_str());
    // The choice is kept for the next Indent instead of falling back to the default.
    Run(*w, "IndentCode");  // Indent keeps the chosen configuration
    QVERIFY(w->DCMemo1->Text().find("\tvoid f() {") != std::string::npos);
  }

  void emptyInputDoesNothing() {
    TScratchApp app;
    // With an empty input the script is never started: no marker file, no scratch file and no
    // message.
    StandIn(app, "touch \"$0.ran\"");
    auto w = app.NewWindow();
    Run(*w, "IndentCode");
    QVERIFY(!app.Exists("data/astyle.ran"));
    QVERIFY(!app.Exists("data/Indent.java"));
    QVERIFY(app.Dialogs.Messages.empty());
  }

  void aFormatterThatDoesNotDoItsWorkIsReported_data() {
    QTest::addColumn<QString>("script");  // empty: no formatter at all
    QTest::addColumn<QString>("expected");
    QTest::newRow("missing") << QString() << "could not be started";
    QTest::newRow("refuses an option") << "echo 'Invalid option: --bogus' >&2; exit 1"
                                       << "Invalid option: --bogus";
    QTest::newRow("fails silently") << "exit 3"
                                    << "exit code 3";
    // The script overwrites every argument with "half" and then sleeps past the poll limit, so the
    // program gives up while the files are already changed.
    QTest::newRow("hangs, writing half a file") << "for f; do echo half > \"$f\"; done; sleep 2"
                                                << "did not finish in time";
  }

  void aFormatterThatDoesNotDoItsWorkIsReported() {
    QFETCH(QString, script);
    QFETCH(QString, expected);
    TScratchApp app;
    // An empty script means the formatter is deleted altogether, so starting it fails.
    if (script.isEmpty())
      std::filesystem::remove(app.Path("data/astyle"));
    else
      StandIn(app, script.toStdString());
    auto w = app.NewWindow();
    // A small poll limit makes the hanging script time out within the test.
    w->FormatterPollLimit = 3;
    w->DCMemo->setPlainText(QString::fromLatin1(kBadlyPlaced));
    Run(*w, "IndentCode");
    // After a failure the output editor holds the input text unindented.
    QCOMPARE(w->DCMemo1->Text(), std::string(kBadlyPlaced));
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(app.Dialogs.Messages[0].Icon, TMsgIcon::Error);
    QVERIFY2(app.Dialogs.Messages[0].Text.contains(expected),
             qPrintable(app.Dialogs.Messages[0].Text));

    // The file list: no "Done", and the files as they were unless the formatter wrote them.
    app.Dialogs.Messages.clear();
    app.Write("A.java", kBadlyPlaced);
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    w->ListBox->addItem(app.QPath("A.java"));
    Run(*w, "IndentCode");
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QVERIFY(app.Dialogs.Messages[0].Caption != QStringLiteral("Done"));
    QVERIFY2(app.Dialogs.Messages[0].Text.contains(expected),
             qPrintable(app.Dialogs.Messages[0].Text));
    // Only the hanging row is exempt: its script already overwrote A.java with "half" before
    // timing out.
    if (!QString(QTest::currentDataTag()).startsWith(QStringLiteral("hangs")))
      QCOMPARE(app.Read("A.java"), std::string(kBadlyPlaced));
  }

  void theFileListIsIndentedInPlaceWithBackups() {
    if (!HaveAstyle()) QSKIP("astyle is not installed");
    TScratchApp app;
    const std::string flat = Flattened(Fixture());
    // A name with a space checks that each listed file reaches the formatter as one argument.
    app.Write("Ledger Service.java", flat);
    app.Write("B.java", kBadlyPlaced);
    auto w = app.NewWindow();
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    w->ListBox->addItem(app.QPath("Ledger Service.java"));
    w->ListBox->addItem(app.QPath("B.java"));
    Run(*w, "IndentCode");
    QCOMPARE(app.Dialogs.Captions(), QStringList{QStringLiteral("Done")});
    QCOMPARE(
        app.Dialogs.Messages[0].Text,
        QStringLiteral("All files were indented, backup copies were made as FILE_NAME.java.orig"));
    QCOMPARE(app.Dialogs.Messages[0].Icon, TMsgIcon::Information);
    QCOMPARE(NonBlank(app.Read("Ledger Service.java")), NonBlank(flat));
    QVERIFY(app.Read("Ledger Service.java") != flat);
    // The backup holds the exact bytes the file had before indenting.
    QCOMPARE(app.Read("Ledger Service.java.orig"), flat);
    QCOMPARE(app.Read("B.java.orig"), std::string(kBadlyPlaced));
    QVERIFY(app.Read("B.java") != kBadlyPlaced);
  }

  void aListedNameWithAPatternCharacterIsRefused() {
    TScratchApp app;
    StandIn(app, "touch \"$0.ran\"");
    auto w = app.NewWindow();
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    w->ListBox->addItem(app.QPath("A.java"));
    // One pattern character in any listed name refuses the whole run, so even A.java is not passed
    // to the script.
    w->ListBox->addItem(app.QPath("*.java"));
    Run(*w, "IndentCode");
    QVERIFY(!app.Exists("data/astyle.ran"));
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QVERIFY(app.Dialogs.Messages[0].Text.contains(QStringLiteral("as a pattern")));
  }

  void theProgressDialogFollowsThePollsAndCannotBeCancelled() {
    TScratchApp app;
    StandIn(app, "sleep 0.4");
    auto w = app.NewWindow();
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    int seen = 0;
    bool cancelled = false;
    QString caption;
    QTimer probe;
    // Every 20 ms the probe looks for the progress dialog as the active modal widget, records its
    // title and highest progress value, and clicks Cancel once.
    connect(&probe, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<TWait2Dlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      caption = dialog->windowTitle();
      seen = std::max(seen, dialog->ProgressBar()->value());
      if (!cancelled) {
        cancelled = true;
        dialog->CancelButton()->click();
      }
    });
    probe.start(20);
    Run(*w, "IndentCode");  // an empty list: the formatter runs with options only
    probe.stop();
    QCOMPARE(caption, QStringLiteral("Executing Task...Please wait"));
    QVERIFY(cancelled);
    // The 0.4 s sleep spans many 20 ms probes, so at least two progress steps must have been
    // shown.
    QVERIFY(seen >= 2);
    // Despite the Cancel click the run completes and reports Done.
    QCOMPARE(app.Dialogs.Captions(), QStringList{QStringLiteral("Done")});
  }
};

static const bool registered = RegisterTestClass<TestIndent>("TestIndent");
#include "test_indent.moc"
