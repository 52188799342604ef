// The Multiple Files page: the file list's rules and commands, drops on it, and the batch run
// behind "Exporting Files..." (output names, missing and unreadable files, the tidier's pass over
// the HTML outputs, "&Stop", an engine error).
#include <QDropEvent>
#include <QFileSystemModel>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <filesystem>

#include "AppFixture.h"
#include "ExportFormats.h"
#include "FormatMagic.h"
#include "TestClasses.h"
#include "Wait.h"
#include "dcMemo.h"

namespace {

// Entries returns the list box texts in row order, so the comparisons also check where new entries
// were placed.
QStringList Entries(const TMainForm& w) {
  QStringList entries;
  for (int i = 0; i < w.ListBox->count(); ++i) entries << w.ListBox->item(i)->text();
  return entries;
}

// The window switches to the Multiple Files page. The list commands are enabled only there;
// editOpensTheCurrentItemWhenItExists checks that they are disabled on the Single File page.
std::unique_ptr<TMainForm> MultipleFilesWindow(TScratchApp& app) {
  auto w = app.NewWindow();
  w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
  return w;
}

// A tidier in place of data/tidy that marks the end of every file it is given, notes their names in
// data/tidy.args and writes its report, as the real one does.
void StandInTidier(TScratchApp& app) {
  // The script's "-config" skips its value, "-f" takes the report path, and "-im" logs one file
  // and appends the marker to it. The final ": >" creates or empties the report. The HTML test
  // then checks that data/err.txt is gone.
  app.Write("data/tidy",
            "#!/bin/sh\n"
            "report=\n"
            "while [ $# -gt 0 ]; do\n"
            "  case \"$1\" in\n"
            "    -config) shift ;;\n"
            "    -f) shift; report=\"$1\" ;;\n"
            "    -im) shift; printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/tidy.args\"\n"
            "         printf '<!-- tidied -->\\n' >> \"$1\" ;;\n"
            "  esac\n"
            "  shift\n"
            "done\n"
            ": > \"$report\"\n");
  // owner_all gives the owner read, write and execute, so the run can execute the script. All
  // group and other bits are left cleared.
  std::filesystem::permissions(app.Path("data/tidy"), std::filesystem::perms::owner_all);
}

// What the run writes for a source as HTML before the tidier: the dialog's editor keeps its own
// look, not the global editor options.
std::string ExportedHtml(TMainForm& w, const std::string& source, const std::string& name) {
  TDCMemo memo;
  // With global options off, the export matches the batch dialog's own editor, not the settings of
  // the window under test.
  memo.UseGlobalOptions = false;
  memo.SetParser(&w.SyntaxParser);
  memo.SetText(source);
  memo.DocumentName = name;
  return memo.ExportHtml();
}

// Watches the batch dialog while it is up: `onFile` sees it after every file (Label_Count
// changed); once the run is over and the dialog stays open, "&Stop" closes it, so a failing test
// cannot hang in the dialog.
class TWaitWatcher {
 public:
  // OnFile is called once for each new value of Label_Count. It may click the dialog's buttons, as
  // the Stop test does.
  std::function<void(TWaitDlg&)> OnFile;
  // StayedOpen is set only when the dialog is both finished and still visible. A run that closes
  // its dialog by itself leaves it false.
  bool StayedOpen = false;
  // Problems is copied before the dialog is closed, because the dialog goes away once Stop is
  // clicked.
  QStringList Problems;

  TWaitWatcher() {
    // An interval of 0 makes the timer fire on every pass of the event loop, including the modal
    // loop of the batch dialog.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<TWaitDlg*>(QApplication::activeModalWidget());
      // The timer ignores any moment when no modal widget is a TWaitDlg, such as before the run or
      // while a setup dialog is up.
      if (!dialog) return;
      if (dialog->Label_Count->text() != lastCount_) {
        lastCount_ = dialog->Label_Count->text();
        if (OnFile) OnFile(*dialog);
      }
      if (dialog->Finished() && dialog->isVisible()) {
        StayedOpen = true;
        Problems = dialog->Problems();
        dialog->CancelBtn->click();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
  // lastCount_ starts at "0", so the first file's label, "1", already counts as a change.
  QString lastCount_ = QStringLiteral("0");
};

}  // namespace

class TestFileList : public QObject {
  Q_OBJECT

 private slots:
  void addingKeepsOneEntryPerFileOfThePatterns() {
    TScratchApp app;
    auto w = MultipleFilesWindow(app);
    // Names are trimmed and blank ones are dropped. Only the .java, .j and .form.struts patterns
    // are kept, so B.txt and E.struts are refused. A second name that differs only in letter case
    // (a.JAVA, /src/A.java) is not added; the first spelling stays.
    w->AddFilesToList({" /src/A.java ", "/src/B.txt", "", "  ", "/src/a.JAVA", "/src/C.j",
                       "/src/D.form.struts", "/src/E.struts", "/src/A.java"});
    QCOMPARE(Entries(*w), QStringList({"/src/A.java", "/src/C.j", "/src/D.form.struts"}));
    // Through "&Add File(s)": the open dialog's names come one a line, added after the others.
    app.Dialogs.FileAnswers = {QStringLiteral("/src/F.java\n/src/c.J\n/src/G.JAVA")};
    Run(*w, "AddFile");
    QCOMPARE(app.Dialogs.Filters, std::vector<QString>{QString::fromLatin1(kJavaFilesFilter)});
    QCOMPARE(Entries(*w), QStringList({"/src/A.java", "/src/C.j", "/src/D.form.struts",
                                       "/src/F.java", "/src/G.JAVA"}));
    Run(*w, "AddFile");  // cancelled
    // Neither a cancelled dialog nor a null list adds anything.
    w->AddFilesFromList(nullptr);
    QCOMPARE(w->ListBox->count(), 5);
  }

  void deletingAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
  }
  void deletingAsksFirst() {
    QFETCH(bool, yes);
    TScratchApp app;
    // Only B.java exists, so entries do not need their files to exist, and the delete check at the
    // end has a real file to look at.
    app.Write("B.java", kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")});
    // With nothing selected, the command returns before it asks anything.
    Run(*w, "DeleteFileBtn");  // nothing selected: no question
    QVERIFY(app.Dialogs.Messages.empty());
    w->ListBox->item(0)->setSelected(true);
    w->ListBox->item(1)->setSelected(true);
    app.Dialogs.MessageAnswers = {yes ? TMsgResult::Yes : TMsgResult::No};
    Run(*w, "DeleteFileBtn");
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    const TMessageRequest& asked = app.Dialogs.Messages.front();
    QCOMPARE(asked.Text, QStringLiteral("Are you sure to delete the selected items ?"));
    QCOMPARE(asked.Caption, QStringLiteral("Are you sure ?"));
    QCOMPARE(asked.Icon, TMsgIcon::Question);
    QCOMPARE(asked.Buttons, TMsgButtons::YesNo);
    // The question defaults to No, so an accidental Enter keeps the entries.
    QCOMPARE(asked.DefaultButton, TMsgResult::No);
    QCOMPARE(Entries(*w),
             yes ? QStringList({app.QPath("C.java")})
                 : QStringList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")}));
    QVERIFY(app.Exists("B.java"));  // only the entry goes
  }

  void editOpensTheCurrentItemWhenItExists() {
    TScratchApp app;
    app.Write("B.java", kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java")});
    Run(*w, "EditSelectedItem");  // nothing selected
    w->ListBox->setCurrentRow(0);
    // EditSelectedItem opens the current row only when its file exists, so these two calls open
    // nothing.
    Run(*w, "EditSelectedItem");  // A.java does not exist
    QVERIFY(app.Dialogs.ShellOpened.empty());
    w->ListBox->setCurrentRow(1);
    Run(*w, "EditSelectedItem");
    emit w->ListBox->itemDoubleClicked(w->ListBox->item(1));
    // Both the command and a double click on the row open B.java, which gives two recorded
    // openings.
    QCOMPARE(app.Dialogs.ShellOpened, std::vector<QString>(2, app.QPath("B.java")));
    // The commands belong to the page.
    w->cxPageControl->setCurrentIndex(kSingleFilePage);
    QVERIFY(!w->Command("AddFile")->isEnabled());
    QVERIFY(!w->Command("DeleteFileBtn")->isEnabled());
  }

  void insAndDelWorkTheListOnItsPage() {
    TScratchApp app;
    auto w = MultipleFilesWindow(app);
    // Key presses only reach the list after the window is shown and active and the list has focus.
    ShowActive(*w);
    w->ListBox->setFocus();
    app.Dialogs.FileAnswers = {app.QPath("A.java")};
    QTest::keyClick(w->ListBox, Qt::Key_Insert);
    QCOMPARE(Entries(*w), QStringList{app.QPath("A.java")});
    w->ListBox->item(0)->setSelected(true);
    app.Dialogs.MessageAnswers = {TMsgResult::Yes};
    QTest::keyClick(w->ListBox, Qt::Key_Delete);
    QCOMPARE(app.Dialogs.Captions(), QStringList{QStringLiteral("Are you sure ?")});
    QCOMPARE(w->ListBox->count(), 0);
  }

  void convertRunsTheBatchInTheDefaultFormat() {
    TScratchApp app;
    app.Write("A.java", kJavaSource);
    // The value 2 selects RTF here, so the default format drives ExportSingleFile on this page.
    app.Ini("data/Options.ini").WriteInteger("General", "Default Export Format", 2);  // RTF
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java")});
    // The watcher closes the batch dialog if it stays open, so a failure cannot hang the test.
    TWaitWatcher watcher;
    Run(*w, "ExportSingleFile");
    QVERIFY(app.Read("A.rtf").starts_with("{\\rtf1"));
    QVERIFY(app.Dialogs.Filters.empty());  // no name is asked for
  }

  void filesDroppedFromAFileManagerAreAdded() {
    TScratchApp app;
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java")});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(app.QPath("a.JAVA")),
                  QUrl::fromLocalFile(app.QPath("B.java")),
                  QUrl::fromLocalFile(app.QPath("notes.txt")), QUrl("https://example.org/C.java"),
                  QUrl::fromLocalFile(app.QPath("C.j"))});
    QWidget* target = w->ListBox->viewport();
    const QPoint at(5, 5);
    // The drag offers every action. On the drop, move is requested, and the list must answer with
    // copy.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier, QEvent::Drop);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);  // the files are never moved
    QCOMPARE(Entries(*w),
             QStringList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.j")}));

    // Plain text is not a file.
    QMimeData text;
    text.setText(app.QPath("D.java"));
    // A drag that carries only text, even a file path, is refused at drag enter.
    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &textEnter);
    QVERIFY(!textEnter.isAccepted());
    QCOMPARE(w->ListBox->count(), 3);
  }

  void aDragFromTheFolderViewAddsItsSelection() {
    TScratchApp app;
    for (const char* name : {"b.JAVA", "A.java", "notes.txt", "C.j"}) app.Write(name, "");
    auto w = MultipleFilesWindow(app);
    auto* files = qobject_cast<QFileSystemModel*>(w->ShellListView->model());
    QVERIFY(files);
    const QModelIndex root = files->setRootPath(app.QPath(""));
    w->ShellListView->setRootIndex(root);
    // The view lists only files of the page's patterns, in any letter case.
    QTRY_COMPARE(files->rowCount(root), 3);
    w->ShellListView->selectAll();
    // The view's selection is added in the order shown here: A.java, b.JAVA, C.j.
    w->ListBoxDragDrop();
    QCOMPARE(Entries(*w),
             QStringList({app.QPath("A.java"), app.QPath("b.JAVA"), app.QPath("C.j")}));
  }

  void htmlRunSkipsMissingFilesAndTidiesEveryOutput() {
    TScratchApp app;
    StandInTidier(app);
    const std::string c = "class C {}\n";
    app.Write("A.java", kJavaSource);
    app.Write("C.java", c);
    // B.java is listed but missing, so it gets no new output. Its old B.html is still handed to
    // the tidier.
    app.Write("B.html", "<p>from an earlier run</p>\n");  // its source is gone
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")});
    TWaitWatcher watcher;
    QString caption, count;
    watcher.OnFile = [&](TWaitDlg& dialog) {
      caption = dialog.windowTitle();
      count = dialog.Label_Count->text();
    };
    Run(*w, "ConvertToHTML");
    QVERIFY(!watcher.StayedOpen);
    QCOMPARE(caption, QStringLiteral("Exporting Files..."));
    // The label reached "3", so the missing B.java still took a position in the count.
    QCOMPARE(count, QStringLiteral("3"));  // the missing file counts in the position
    QVERIFY(app.Dialogs.Messages.empty());
    QCOMPARE(app.Read("A.html"), ExportedHtml(*w, kJavaSource, "A.java") + "<!-- tidied -->\n");
    QCOMPARE(app.Read("C.html"), ExportedHtml(*w, c, "C.java") + "<!-- tidied -->\n");
    QCOMPARE(app.Read("B.html"), std::string("<p>from an earlier run</p>\n<!-- tidied -->\n"));
    // One tidier run, in list order, and its report gone.
    QCOMPARE(app.Read("data/tidy.args"),
             app.Path("A.html") + "\n" + app.Path("B.html") + "\n" + app.Path("C.html") + "\n");
    QVERIFY(!app.Exists("data/err.txt"));
    // A missing source is skipped, not created.
    QVERIFY(!app.Exists("B.java"));
  }

  void outputNames_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("output");
    // Only the first occurrence of the source's extension is replaced, so "Util.java.java" becomes
    // "Util.html.java".
    QTest::newRow("first occurrence") << "Util.java.java"
                                      << "html"
                                      << "Util.html.java";
    QTest::newRow("letter case") << "A.JAVA"
                                 << "pdf"
                                 << "A.pdf";
    QTest::newRow("RTF") << "B.j"
                         << "rtf"
                         << "B.rtf";
    // Here ".struts" is replaced and ".form" is kept.
    QTest::newRow("Excel") << "D.form.struts"
                           << "xls"
                           << "D.form.xls";
  }
  void outputNames() {
    QFETCH(QString, source);
    QFETCH(QString, format);
    QFETCH(QString, output);
    TScratchApp app;
    StandInTidier(app);
    app.Write(source.toStdString(), kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath(source.toStdString())});
    TWaitWatcher watcher;
    Run(*w, FindExportFormat(format.toStdString())->Command);
    QVERIFY(!watcher.StayedOpen);
    QVERIFY2(app.Exists(output.toStdString()), qPrintable(output));
    // The source stays in place next to its output, and the intermediate RTF is removed.
    QVERIFY(app.Exists(source.toStdString()));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void everyFormatRunsAsABatch_data() {
    QTest::addColumn<QString>("name");
    for (const TExportFormat& format : ExportFormats())
      QTest::newRow(format.Command) << QString::fromLatin1(format.Name);
  }
  void everyFormatRunsAsABatch() {
    QFETCH(QString, name);
    const TExportFormat& format = *FindExportFormat(name.toStdString());
    TScratchApp app;  // the real tidier: HTML comes out of it as a whole document
    app.Write("S.java", kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("S.java")});
    TWaitWatcher watcher;
    Run(*w, format.Command);
    QVERIFY(!watcher.StayedOpen);
    // One document, or a file per page, beside the source with the format's extension.
    int written = 0;
    // Any file in the folder that starts with "S" and ends with the format's extension counts.
    // Each one must begin with that format's magic bytes.
    for (const auto& entry : std::filesystem::directory_iterator(app.Path(""))) {
      const std::string file = entry.path().filename().string();
      if (!file.starts_with("S") || !file.ends_with(format.Extension)) continue;
      ++written;
      QVERIFY2(ReadFileBytes(entry.path().string()).starts_with(FormatMagic(format.Name)),
               file.c_str());
    }
    QVERIFY(written > 0);
  }

  void stopEndsAPdfRunBetweenFiles() {
    TScratchApp app;
    for (const char* name : {"A.java", "B.java", "C.java"}) app.Write(name, kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")});
    TWaitWatcher watcher;
    // Stop is clicked as soon as the first file is counted. The run ends after A.pdf, so B.pdf and
    // C.pdf are never written.
    watcher.OnFile = [](TWaitDlg& dialog) { dialog.CancelBtn->click(); };
    Run(*w, "ConvertToPDF");
    QVERIFY(!watcher.StayedOpen);
    QVERIFY(app.Read("A.pdf").starts_with("%PDF-"));
    QVERIFY(!app.Exists("B.pdf"));
    QVERIFY(!app.Exists("C.pdf"));
    QVERIFY(app.Exists("data/Printer"));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void anEngineErrorEndsTheRunAndTheDialogWaits() {
    TScratchApp app;
    for (const char* name : {"A.java", "B.java", "C.java"}) app.Write(name, kJavaSource);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")});
    // An engine made earlier, without its setup dialog.
    TgtCustomDocumentEngine& engine = w->DocumentEngine(*FindExportFormat("pdf"));
    engine.Preferences.ShowSetupDialog = false;
    int documents = 0;
    engine.OnBeforeBeginDoc = [&](TgtCustomDocumentEngine&) {
      // The second document throws. The exception's text becomes the single error message, and the
      // run does not go on to C.java.
      if (++documents == 2) throw std::runtime_error("the disk is full");
    };
    TWaitWatcher watcher;
    Run(*w, "ConvertToPDF");
    // After an error the dialog stays up, with one problem that names B.java.
    QVERIFY(watcher.StayedOpen);
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(app.Dialogs.Messages.front().Icon, TMsgIcon::Error);
    QCOMPARE(app.Dialogs.Messages.front().Text, QStringLiteral("the disk is full"));
    QCOMPARE(watcher.Problems.size(), 1);
    QVERIFY(watcher.Problems.front().contains(app.QPath("B.java")));
    QVERIFY(app.Exists("A.pdf"));
    QVERIFY(!app.Exists("B.pdf"));
    QVERIFY(!app.Exists("C.pdf"));
    // A count of 2 shows that C.java was never begun.
    QCOMPARE(documents, 2);
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void anUnreadableFileIsReported() {
    TScratchApp app;
    app.Write("A.java", kJavaSource);
    app.Write("C.java", kJavaSource);
    // More than a source may hold: the read fails (sparse, so it costs no disk).
    app.Write("B.java", "");
    // Resizing to one byte over kMaxSourceBytes makes the read fail without writing any data.
    std::filesystem::resize_file(app.Path("B.java"), kMaxSourceBytes + 1);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java"), app.QPath("C.java")});
    TWaitWatcher watcher;
    Run(*w, "ConvertToRTF");
    QVERIFY(watcher.StayedOpen);
    QCOMPARE(watcher.Problems.size(), 1);
    // An unreadable file is listed as "Not converted: <path>". The run goes on to C.java and no
    // message box is shown.
    QVERIFY(watcher.Problems.front().startsWith("Not converted: " + app.QPath("B.java")));
    QVERIFY(app.Read("A.rtf").starts_with("{\\rtf1"));
    QVERIFY(!app.Exists("B.rtf"));
    QVERIFY(app.Read("C.rtf").starts_with("{\\rtf1"));
    QVERIFY(app.Dialogs.Messages.empty());
  }

  void anOutputNeverReplacesAListedFile() {
    TScratchApp app;
    StandInTidier(app);
    app.Write("Util.java.java", kJavaSource);
    app.Write("Util.html.java", "class Kept {}\n");
    auto w = MultipleFilesWindow(app);
    // Util.java.java would produce Util.html.java, which is itself a listed source.
    w->AddFilesToList({app.QPath("Util.java.java"), app.QPath("Util.html.java")});
    TWaitWatcher watcher;
    Run(*w, "ConvertToHTML");
    QVERIFY(watcher.StayedOpen);
    QCOMPARE(watcher.Problems.size(), 1);
    // That output is refused and reported against Util.java.java. The other file still becomes
    // Util.html.html.
    QVERIFY(watcher.Problems.front().contains(app.QPath("Util.java.java")));
    QCOMPARE(app.Read("Util.html.java"), std::string("class Kept {}\n"));  // not even tidied
    QVERIFY(app.Exists("Util.html.html"));
  }

  void anEngineKeepsThePreferencesItWasMadeWith() {
    TScratchApp app;
    app.Write("A.java", kJavaSource);
    app.Write("B.java", kJavaSource);
    app.Ini("data/Options.ini").WriteBool("General", "Show Setup Dialog", true);
    app.Ini("data/Options.ini").WriteBool("General", "Open After Export", true);
    auto w = MultipleFilesWindow(app);
    w->AddFilesToList({app.QPath("A.java"), app.QPath("B.java")});
    // Made by the run: the setup dialog for every file, never opened after. Cancelling it leaves
    // that file without output and the run goes on.
    int setups = 0;
    TWaitWatcher watcher;
    // A second timer answers the setup dialogs and skips the batch dialog, which the watcher
    // handles.
    QTimer setupAnswer;
    setupAnswer.setInterval(0);
    connect(&setupAnswer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || qobject_cast<TWaitDlg*>(dialog)) return;
      // The first setup dialog, for A.java, is rejected and every later one is accepted.
      ++setups == 1 ? dialog->reject() : dialog->accept();
    });
    setupAnswer.start();
    Run(*w, "ConvertToSVG");
    QVERIFY(!watcher.StayedOpen);
    QCOMPARE(setups, 2);
    const TgtCustomDocumentEngine& engine = *w->Engines.at("svg");
    QVERIFY(engine.Preferences.ShowSetupDialog);
    QVERIFY(!engine.Preferences.OpenAfterCreate);
    QCOMPARE(engine.MeasurementUnit(), TgtUnitType::muPixels);
    QVERIFY(!app.Exists("A1.svg"));
    // SVG writes one file per page, numbered after the name. A1.svg is missing because A's setup
    // dialog was cancelled.
    QVERIFY(app.Exists("B1.svg"));

    // Made earlier (here: with no setup dialog): kept as it is.
    w->Engines.at("svg")->Preferences.ShowSetupDialog = false;
    setups = 0;
    Run(*w, "ConvertToSVG");
    QCOMPARE(setups, 0);
    QVERIFY(app.Exists("A1.svg"));
  }
};

// The test class is registered during static initialisation, under its own name.
static const bool registered = RegisterTestClass<TestFileList>("TestFileList");
#include "test_file_list.moc"
