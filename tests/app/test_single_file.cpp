// The Single File page: open, save, close, paste with their questions, the editing commands'
// read-only rule, and the conversions to HTML and RTF with Save Output.
#include <QClipboard>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

Q_DECLARE_METATYPE(std::vector<TMsgResult>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString kJavaDocuments =
    "Java Documents (*.java;*.j;*.*.struts)|*.java;*.j;*.*.struts|All Files (*.*)|*.*";
const QString kHtmlDocuments =
    "HTML Documents (*.htm*;*.php;*.asp*;*.shtm*)|*.htm*;*.php;*.asp*;*.shtm*|All Files (*.*)|*.*";

// Opens `relative` (written with `text` first) through Open File.
void OpenFile(TScratchApp& app, TMainForm& w, const std::string& relative,
              const std::string& text) {
  // The file is written to the scratch folder, and its path is queued as the answer to the next
  // file dialog, which Open File uses.
  app.Write(relative, text);
  app.Dialogs.FileAnswers.push_back(app.QPath(relative));
  Run(w, "OpenFile");
}

// The character format the highlighter gave the character at `column` of line `line`.
QTextCharFormat FormatAt(TDCMemoEdit* editor, int line, int column) {
  // Walks the format ranges the highlighter set on that block. A range's end is exclusive, so
  // column start + length belongs to the next range. A column no range covers gets a default
  // format.
  const QTextBlock block = editor->document()->findBlockByNumber(line);
  for (const QTextLayout::FormatRange& range : block.layout()->formats())
    if (column >= range.start && column < range.start + range.length) return range.format;
  return {};
}
}  // namespace

class TestSingleFile : public QObject {
  Q_OBJECT

 private slots:
  // Opening a file sets the text, the name and the caption, and leaves the editor unmodified.
  // Highlighting then carries the open comment from one line into the next.
  void openHighlightsWithTheLineStateCarriedOver() {
    TScratchApp app;
    auto w = app.NewWindow();
    OpenFile(app, *w, "Foo.java", kJavaSource);
    QCOMPARE(w->DCMemo->Text(), std::string(kJavaSource));
    QCOMPARE(w->CurrentFileName, app.Path("Foo.java"));
    QCOMPARE(w->windowTitle(), "Quillmark v1.0.0 - [" + app.QPath("Foo.java") + "]");
    QVERIFY(!w->DCMemo->Modified());
    // The second line is still inside the comment opened on the first.
    QVERIFY(FormatAt(w->DCMemo, 1, 5).fontItalic());
    QVERIFY(!FormatAt(w->DCMemo, 2, 0).fontItalic());
    QCOMPARE(FormatAt(w->DCMemo, 2, 0).fontWeight(), int(QFont::Bold));  // "public"
    // Only the input editor is editable; the output editor is read-only. The input wraps at the
    // widget's width.
    QVERIFY(!w->DCMemo->isReadOnly());
    QVERIFY(w->DCMemo1->isReadOnly());
    QCOMPARE(w->DCMemo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  }

  void convertToHtmlShowsTheTidiedFile() {
    TScratchApp app;
    auto w = app.NewWindow();
    OpenFile(app, *w, "Foo.java", kJavaSource);
    // The raw export is taken before converting, so the tidied output can be shown to differ from
    // it.
    const std::string raw = w->DCMemo->Core().ExportHtml();
    Run(*w, "ConvertToHTML");
    // The conversion writes its tidied result to data/tdy.html. The output editor must show
    // exactly that file's text and use the second parser.
    const std::string tidied = app.Read("data/tdy.html");
    QCOMPARE(w->DCMemo1->Text(), tidied);
    QVERIFY(tidied != raw);
    QVERIFY(tidied.find("<title>Foo.java</title>") != std::string::npos);
    QVERIFY(tidied.find("charset=\"utf-8\"") != std::string::npos);  // the tidier's doing
    QCOMPARE(w->DCMemo1->Parser(), static_cast<TSimpleParser*>(&w->SyntaxParser1));
    // No error file is left behind by the tidying step.
    QVERIFY(!app.Exists("data/err.txt"));
  }

  // With an empty input editor, neither export nor RTF conversion writes the working file or opens
  // any file dialog.
  void convertOfEmptyInputDoesNothing() {
    TScratchApp app;
    auto w = app.NewWindow();
    Run(*w, "ExportSingleFile");
    Run(*w, "ConvertToRTF");
    QVERIFY(!app.Exists("data/tdy.html"));
    QVERIFY(app.Dialogs.Filters.empty());
  }

  // Each row maps the stored option to the export path taken. Only "2" selects RTF; a missing,
  // other numeric or non-numeric value falls back to HTML.
  void defaultExportFormat_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("html");
    QTest::newRow("no Options.ini") << QString() << true;
    QTest::newRow("0") << "0" << true;
    QTest::newRow("12") << "12" << true;
    QTest::newRow("-1") << "-1" << true;
    QTest::newRow("not a number") << "RTF" << true;
    QTest::newRow("2 is RTF") << "2" << false;
  }
  void defaultExportFormat() {
    QFETCH(QString, stored);
    QFETCH(bool, html);
    TScratchApp app;
    // A null QString stands for having no Options.ini at all, which differs from a stored empty
    // value.
    if (!stored.isNull())
      app.Ini("data/Options.ini")
          .WriteString("General", "Default Export Format", stored.toStdString());
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    // The queued name "out" has no extension; the RTF path writes out.rtf, as the checks below
    // show.
    app.Dialogs.FileAnswers.push_back(app.QPath("out"));
    Run(*w, "ExportSingleFile");
    QCOMPARE(app.Exists("data/tdy.html"), html);
    QCOMPARE(app.Exists("out.rtf"), !html);
    // The content check runs only on the RTF path, where the file must open with the RTF header
    // word.
    if (!html) QVERIFY(app.Read("out.rtf").starts_with("{\\rtf1"));
  }

  // Save File adds ".java" only when the chosen name has no extension. A dot in a folder name does
  // not count, so "dir.d/Foo" still becomes "dir.d/Foo.java".
  void saveFileNaming_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "Foo"
                                  << "Foo.java";
    QTest::newRow("other extension") << "Foo.txt"
                                     << "Foo.txt";
    QTest::newRow("dot in the folder only") << "dir.d/Foo"
                                            << "dir.d/Foo.java";
  }
  void saveFileNaming() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    TScratchApp app;
    // The folder must exist for the save into "dir.d" to succeed.
    std::filesystem::create_directories(app.Path("dir.d"));
    auto w = app.NewWindow();
    w->DCMemo->setPlainText("class Pasted {}\n");
    // Two answers are queued: the first names the file, and the nullopt cancels the dialog opened
    // by the second Save File.
    app.Dialogs.FileAnswers = {app.QPath(chosen.toStdString()), std::nullopt};
    Run(*w, "SaveFile");
    QCOMPARE(app.Read(written.toStdString()), std::string("class Pasted {}\n"));
    QCOMPARE(app.Dialogs.Filters.back(), kJavaDocuments);
    // Pasted text keeps no name: the caption stays and the next Save File asks again.
    QCOMPARE(w->windowTitle(), QStringLiteral("Quillmark v1.0.0"));
    Run(*w, "SaveFile");
    // The second Save File opened a dialog again, making two filter requests in all, so the first
    // save gave the text no name.
    QCOMPARE(app.Dialogs.Filters.size(), std::size_t(2));
  }

  void saveFileKeepsTheLineEndsOfTheOpenedFile() {
    TScratchApp app;
    auto w = app.NewWindow();
    // The opened file uses CR LF endings and the inserted line ends in LF. The save writes every
    // line with CR LF, as the expected content shows.
    OpenFile(app, *w, "Crlf.java", "class A {\r\n}\r\n");
    w->DCMemo->moveCursor(QTextCursor::End);
    w->DCMemo->insertPlainText("// end\n");
    Run(*w, "SaveFile");
    QCOMPARE(app.Read("Crlf.java"), std::string("class A {\r\n}\r\n// end\r\n"));
    QVERIFY(!w->DCMemo->Modified());
  }

  // Save Output offers a filter chosen by the output editor's parser. HTML output gets the HTML
  // filter and ".html"; with the Java parser it gets the Java filter and ".java".
  void saveOutputOffersTheFilterOfItsText() {
    TScratchApp app;
    auto w = app.NewWindow();
    OpenFile(app, *w, "Foo.java", kJavaSource);
    // An empty output is converted to HTML first.
    app.Dialogs.FileAnswers = {app.QPath("page")};
    Run(*w, "SaveOutput");
    QCOMPARE(app.Dialogs.Filters.back(), kHtmlDocuments);
    QCOMPARE(app.Read("page.html"), w->DCMemo1->Text());
    // Indented Java in the output (the Java parser) is saved as Java.
    w->DCMemo1->SetParser(&w->SyntaxParser);
    app.Dialogs.FileAnswers = {app.QPath("Indented")};
    Run(*w, "SaveOutput");
    QCOMPARE(app.Dialogs.Filters.back(), kJavaDocuments);
    QVERIFY(app.Exists("Indented.java"));
    // Cancelled: nothing written.
    Run(*w, "SaveOutput");
    QCOMPARE(app.Dialogs.Filters.size(), std::size_t(4));
  }

  void previewOpensTheConvertedFile() {
    TScratchApp app;
    auto w = app.NewWindow();
    // With empty output, Preview opens nothing in the shell.
    Run(*w, "Preview");  // empty output: nothing
    QVERIFY(app.Dialogs.ShellOpened.empty());
    OpenFile(app, *w, "Foo.java", kJavaSource);
    Run(*w, "ConvertToHTML");
    Run(*w, "Preview");
    QCOMPARE(app.Dialogs.ShellOpened, std::vector<QString>{app.QPath("data/tdy.html")});
    // The output panel's preview page shows the same file, without scripts or network.
    w->Tab_Output->setCurrentIndex(1);
    QCOMPARE(w->EmbeddedWB->source(), QUrl::fromLocalFile(app.QPath("data/tdy.html")));
    QVERIFY(w->EmbeddedWB->toPlainText().contains("Foo"));
  }

  // Each row gives the starting text and modified flag, the scripted answers in order, and the
  // name to save under (none cancels the file dialog). It also gives the captions expected to be
  // asked and the text left after pasting.
  void pasteFromClipboard_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<std::vector<TMsgResult>>("answers");
    QTest::addColumn<std::optional<QString>>("saveAs");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("after");
    using R = TMsgResult;
    const QString clear = "Clear Content?", save = "Save this file?";
    QTest::newRow("empty input: no question")
        << "" << false << std::vector<R>{} << std::optional<QString>() << QStringList{} << "pasted";
    QTest::newRow("keep the text")
        << "old " << true << std::vector<R>{R::No} << std::optional<QString>() << QStringList{clear}
        << "old pasted";
    QTest::newRow("clear unmodified text")
        << "old " << false << std::vector<R>{R::Yes} << std::optional<QString>()
        << QStringList{clear} << "pasted";
    // Yes to clearing, then Cancel to the save question, stops the paste and leaves the old text.
    QTest::newRow("clear, then cancel the save")
        << "old " << true << std::vector<R>{R::Yes, R::Cancel} << std::optional<QString>()
        << QStringList{clear, save} << "old ";
    // With the modified text not saved, the save question is asked twice before the editor is
    // cleared and the clipboard pasted.
    QTest::newRow("clear without saving asks twice")
        << "old " << true << std::vector<R>{R::Yes, R::No, R::No} << std::optional<QString>()
        << QStringList{clear, save, save} << "pasted";
    QTest::newRow("clear after saving")
        << "old " << true << std::vector<R>{R::Yes, R::Yes} << std::optional<QString>("Saved")
        << QStringList{clear, save} << "pasted";
    // Saving was chosen but the file dialog returned nothing, so the text is neither cleared nor
    // replaced.
    QTest::newRow("save chosen but its dialog cancelled")
        << "old " << true << std::vector<R>{R::Yes, R::Yes} << std::optional<QString>()
        << QStringList{clear, save} << "old ";
  }
  void pasteFromClipboard() {
    QFETCH(QString, before);
    QFETCH(bool, modified);
    QFETCH(std::vector<TMsgResult>, answers);
    QFETCH(std::optional<QString>, saveAs);
    QFETCH(QStringList, asked);
    QFETCH(QString, after);
    TScratchApp app;
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(before);
    w->DCMemo->moveCursor(QTextCursor::End);
    w->DCMemo->SetModified(modified);
    QApplication::clipboard()->setText("pasted");
    // The scripted answers are taken in order, one per question. FileAnswers holds one entry: the
    // save name, or nullopt to cancel.
    app.Dialogs.MessageAnswers.assign(answers.begin(), answers.end());
    app.Dialogs.FileAnswers = {saveAs ? std::optional(app.QPath(saveAs->toStdString()))
                                      : std::nullopt};
    Run(*w, "PasteFromClipBoard");
    QCOMPARE(app.Dialogs.Captions(), asked);
    QCOMPARE(w->DCMemo->toPlainText(), after);
    if (!app.Dialogs.Messages.empty()) {
      const TMessageRequest& first = app.Dialogs.Messages.front();
      QCOMPARE(first.Text, QStringLiteral("Would you like to clear the editor content before?"));
      QCOMPARE(first.DefaultButton, TMsgResult::No);
      QCOMPARE(first.Buttons, TMsgButtons::YesNo);
    }
    // When a name was given, the saved file gets ".java" and holds the text as it was before the
    // paste.
    if (saveAs) QCOMPARE(QString::fromStdString(app.Read(saveAs->toStdString() + ".java")), before);
  }

  // Cancel keeps everything. No then closes without saving: both editors are emptied, name and
  // caption are reset, and the file on disk is untouched.
  void closeFileAsksAboutUnsavedText() {
    TScratchApp app;
    auto w = app.NewWindow();
    OpenFile(app, *w, "Foo.java", kJavaSource);
    Run(*w, "ConvertToHTML");
    w->DCMemo->insertPlainText("x");
    app.Dialogs.MessageAnswers = {TMsgResult::Cancel};
    Run(*w, "CloseThisFile");
    QVERIFY(!w->DCMemo->Empty());
    app.Dialogs.MessageAnswers = {TMsgResult::No};
    Run(*w, "CloseThisFile");
    QCOMPARE(app.Dialogs.Captions(), QStringList({"Save this file?", "Save this file?"}));
    QCOMPARE(app.Dialogs.Messages.front().Buttons, TMsgButtons::YesNoCancel);
    QVERIFY(w->DCMemo->Empty() && w->DCMemo1->Empty() && !w->DCMemo->Modified());
    QVERIFY(w->CurrentFileName.empty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Quillmark v1.0.0"));
    QCOMPARE(app.Read("Foo.java"), std::string(kJavaSource));  // No: the file is untouched
  }

  // The enabled state of the edit commands follows the focus; QTRY waits until the focus change
  // has been handled.
  void editGroupFollowsTheFocus() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo1->setFocus();
    QTRY_VERIFY(!w->Command("Undo")->isEnabled());
    QVERIFY(!w->Command("Replace")->isEnabled());
    QVERIFY(w->Command("CopyBtn")->isEnabled());
    w->DCMemo->setFocus();
    QTRY_VERIFY(w->Command("Undo")->isEnabled());
  }

  void readOnlyMessage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("message");
    // Commands that would change text are refused on the output editor with a message; Copy and
    // Select All run without one.
    for (const char* c : {"Undo", "Redo", "Cut", "Paste", "Delete", "Replace"})
      QTest::newRow(c) << c << true;
    for (const char* c : {"CopyBtn", "SelectAll"}) QTest::newRow(c) << c << false;
  }
  void readOnlyMessage() {
    QFETCH(QString, command);
    QFETCH(bool, message);
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo1->setPlainText("<html>");
    w->DCMemo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DCMemo1));
    // The edit group is disabled here; the handlers still refuse when run all the same.
    QMetaObject::invokeMethod(w.get(), [&] {
      const std::map<QString, void (TMainForm::*)()> handlers = {
          {"Undo", &TMainForm::UndoClick},       {"Redo", &TMainForm::RedoClick},
          {"Cut", &TMainForm::CutClick},         {"Paste", &TMainForm::PasteClick},
          {"Delete", &TMainForm::DeleteClick},   {"Replace", &TMainForm::ReplaceClick},
          {"CopyBtn", &TMainForm::CopyBtnClick}, {"SelectAll", &TMainForm::SelectAllClick}};
      (w.get()->*handlers.at(command))();
    });
    // Whatever the command, the output text stays unchanged.
    QCOMPARE(w->DCMemo1->toPlainText(), QStringLiteral("<html>"));
    if (!message) {
      QVERIFY(app.Dialogs.Messages.empty());
      return;
    }
    QCOMPARE(app.Dialogs.Captions(), QStringList{"Output is read-only!"});
    QCOMPARE(app.Dialogs.Messages.front().Icon, TMsgIcon::Information);
    QCOMPARE(
        app.Dialogs.Messages.front().Text,
        QStringLiteral("The Output Panel's editor is read-only.\r\n\r\nThe Quillmark is not an "
                       "IDE/Editor.\r\n\r\nAfter indenting your code (or converting it to html), "
                       "you should save it and then open it in your favorite IDE/editor."));
  }

  // With the input editor focused, the commands act on it. Select All then Cut empties it and Undo
  // restores it; Find Next selects "beta" and Delete removes that selection.
  void editingCommandsActOnTheInput() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText("alpha beta");
    w->DCMemo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->DCMemo));
    Run(*w, "SelectAll");
    Run(*w, "Cut");
    QCOMPARE(w->DCMemo->toPlainText(), QString());
    Run(*w, "Undo");
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("alpha beta"));
    w->DCMemo->moveCursor(QTextCursor::Start);
    w->DCMemo->Search().Text = "beta";
    Run(*w, "FindNext");
    QCOMPARE(w->DCMemo->textCursor().selectedText(), QStringLiteral("beta"));
    Run(*w, "Delete");
    QCOMPARE(w->DCMemo->toPlainText(), QStringLiteral("alpha "));
    QVERIFY(app.Dialogs.Messages.empty());
  }
};

// Registers the class under its name for the test runner, as the other test files do.
static const bool registered = RegisterTestClass<TestSingleFile>("TestSingleFile");
#include "test_single_file.moc"
