// The configuration editor: a configuration shown as a grid, its code examples, editing a value,
// saving and reopening, the question on Cancel, and files the shipped ones do not look like.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "AppFixture.h"
#include "CodeIndent.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

namespace {

// Opens Code Formatting Options and runs `work` in it; the work closes the dialog itself or it
// is cancelled.
void EditDefault(TMainForm& w, std::function<void(TCodeIndentDlg&)> work) {
  // The next modal dialog is taken to be the formatter dialog, and false closes it with Cancel if
  // the work left it open.
  AnswerNextDialog([work](QDialog& d) { work(static_cast<TCodeIndentDlg&>(d)); }, false);
  Run(w, "ConfigureSourceCodeFormatter");
}

// Walks every row of the tree at any depth and counts all but category rows; for example, 2
// categories holding 3 options each give 6.
int OptionRows(QTreeWidget* grid) {
  int rows = 0;
  for (QTreeWidgetItemIterator it(grid); *it; ++it)
    if (TCodeIndentDlg::RowKind(*it) != TGridRowKind::Category) ++rows;
  return rows;
}

}  // namespace

class TestCodeIndentDialog : public QObject {
  Q_OBJECT

 private slots:
  void showsTheDefaultConfigurationAsAGrid() {
    TScratchApp app;
    auto w = app.NewWindow();
    const TIniFile standard = app.Ini("data/config/java/standard.ini");
    bool ran = false;
    EditDefault(*w, [&](TCodeIndentDlg& d) {
      ran = true;
      QCOMPARE(d.windowTitle(), QStringLiteral("Code Formatting Options"));
      QCOMPARE(d.Edit->text(), QStringLiteral("standard"));
      QVERIFY(!d.Edit->isEnabled());
      QVERIFY(d.OKBtn->isEnabled());
      // Every option in the shipped file has a category, so the top-level rows are exactly the
      // [Categories] keys.
      QCOMPARE(d.cxVerticalGrid->topLevelItemCount(),
               int(standard.ReadSection("Categories").size()));
      QCOMPARE(d.cxVerticalGrid->topLevelItem(0)->text(0), QStringLiteral("Brace style"));
      // Each option row stands for one section name, and the list keeps the file's section order,
      // which starts with "style".
      QCOMPARE(OptionRows(d.cxVerticalGrid), int(d.SectionNames.size()));
      QCOMPARE(d.SectionNames.front(), std::string("style"));

      QTreeWidgetItem* switches = d.OptionRow("indent-switches");
      QVERIFY(switches);
      QCOMPARE(TCodeIndentDlg::RowKind(switches), TGridRowKind::Boolean);
      QCOMPARE(switches->parent()->text(0), QStringLiteral("Indentation"));
      QCOMPARE(switches->text(0), QStringLiteral("Indent case labels inside a switch"));
      // A Boolean row's value is read back as the file's text, "1", not as a checked state.
      QCOMPARE(d.RowValue(switches), QStringLiteral("1"));
      QCOMPARE(d.RowValue(d.OptionRow("style")), QStringLiteral("java"));

      // The focused option's example, one line per "\n" of the file.
      d.cxVerticalGrid->setCurrentItem(switches);
      // Each "\n" in the stored example becomes a real line break in the read-only example editor.
      QCOMPARE(d.DCMemo->Text(), std::string("switch (day) {\n    case MONDAY:\n        start();\n"
                                             "        break;\n    default:\n        rest();\n}"));
      QVERIFY(d.DCMemo->isReadOnly());
      // A width of 0 means the example shows no line numbers.
      QCOMPARE(d.DCMemo->LineNumberAreaWidth(), 0);
      QVERIFY(!d.Modified);
      d.CancelBtn->click();  // nothing changed: no question
    });
    // Without this flag a dialog that never opened would let the test pass, because none of the
    // checks in the lambda would run.
    QVERIFY(ran);
    QVERIFY(app.Dialogs.Messages.empty());
  }

  void anEditedValueIsSavedAndComesBack() {
    TScratchApp app;
    auto w = app.NewWindow();
    // The file as it was, kept so the saved file can be compared with it line by line.
    const std::string before = app.Read("data/config/java/standard.ini");
    EditDefault(*w, [&](TCodeIndentDlg& d) {
      d.SetRowValue(d.OptionRow("indent-switches"), QStringLiteral("0"));
      d.SetRowValue(d.OptionRow("style"), QStringLiteral("allman"));
      QVERIFY(d.Modified);
      d.OKBtn->click();
    });
    const TIniFile standard = app.Ini("data/config/java/standard.ini");
    QCOMPARE(standard.ReadString("indent-switches", "Value", "?"), std::string("0"));
    QCOMPARE(standard.ReadString("style", "Value", "?"), std::string("allman"));
    // The default and the description are still there, so saving rewrites only the Value keys.
    QCOMPARE(standard.ReadString("indent-switches", "Default Value", "?"), std::string("0"));
    QCOMPARE(standard.ReadString("indent-switches", "Description", "?"),
             std::string("Indent case labels inside a switch"));
    // Nothing but those two lines changed.
    const QStringList was = QString::fromStdString(before).split(u'\n');
    const QStringList now =
        QString::fromStdString(app.Read("data/config/java/standard.ini")).split(u'\n');
    // An equal line count lets the two versions be compared index by index; 2 changed lines are
    // the two Value lines.
    QCOMPARE(now.size(), was.size());
    int changed = 0;
    for (int i = 0; i < was.size(); ++i) changed += was[i] != now[i];
    QCOMPARE(changed, 2);

    // A second opening reads the saved file again, so the edited values must come back from disk.
    EditDefault(*w, [&](TCodeIndentDlg& d) {
      QCOMPARE(d.RowValue(d.OptionRow("indent-switches")), QStringLiteral("0"));
      QCOMPARE(d.RowValue(d.OptionRow("style")), QStringLiteral("allman"));
      d.CancelBtn->click();
    });
    // Saving under an existing name does not list it twice.
    QCOMPARE(w->IndentConfigurations().count(QStringLiteral("standard")), 1);
  }

  // Only Yes saves; No and Cancel both leave the file as it was, and every row must still see the
  // dialog close.
  void cancelAfterAChangeAsks_data() {
    QTest::addColumn<TMsgResult>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("yes") << TMsgResult::Yes << true;
    QTest::newRow("no") << TMsgResult::No << false;
    QTest::newRow("cancel") << TMsgResult::Cancel << false;
  }

  void cancelAfterAChangeAsks() {
    QFETCH(TMsgResult, answer);
    QFETCH(bool, saved);
    TScratchApp app;
    auto w = app.NewWindow();
    // The queued answer is given to the save question that Cancel raises.
    app.Dialogs.MessageAnswers = {answer};
    bool closed = false;
    EditDefault(*w, [&](TCodeIndentDlg& d) {
      d.SetRowValue(d.OptionRow("indent"), QStringLiteral("tab=8"));
      d.CancelBtn->click();
      // Read inside the lambda, right after the click, while the dialog would still be visible if
      // Cancel had left it open.
      closed = !d.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(app.Dialogs.Captions(), QStringList{QStringLiteral("Save Current Configuration?")});
    QCOMPARE(app.Dialogs.Messages[0].Text,
             QStringLiteral("This configuration has been modified, would you like to save it?"));
    QCOMPARE(app.Dialogs.Messages[0].Buttons, TMsgButtons::YesNoCancel);
    // "spaces=4" is the value the shipped file has for indent, so it tells that nothing was saved.
    QCOMPARE(app.Ini("data/config/java/standard.ini").ReadString("indent", "Value", ""),
             std::string(saved ? "tab=8" : "spaces=4"));
  }

  // Values that do not fit their editor, options without a category row, and a category
  // without a caption: saving keeps every value and every category number.
  void oddFilesLoseNothing() {
    // width is a plain number; shape claims numeric but holds text; loose has a Category that is
    // not a number; flag has an empty Value and a default; category 1 has no caption.
    TScratchApp app;
    app.Write("data/config/java/odd.ini",
              "[Categories]\n0=First\n1=\n2=Third\n"
              "[width]\nCategory=2\nEditor Type=numeric\nValue=12\nDescription=Width\n"
              "[shape]\nCategory=2\nEditor Type=numeric\nValue=spaces=4\nDescription=Shape\n"
              "[loose]\nCategory=x\nEditor Type=text\nValue=keep me\nDescription=Loose\n"
              "[flag]\nCategory=0\nEditor Type=Boolean\nValue=\nDefault Value=1\n"
              "Description=Flag\n");
    auto w = app.NewWindow();
    AnswerNextDialog(
        [&](QDialog& dialog) {
          auto& d = static_cast<TCodeIndentDlg&>(dialog);
          QCOMPARE(d.Edit->text(), QStringLiteral("odd"));
          // A value that does not parse as a number turns its row into a text row instead of
          // losing the value.
          QCOMPARE(TCodeIndentDlg::RowKind(d.OptionRow("width")), TGridRowKind::Numeric);
          QCOMPARE(TCodeIndentDlg::RowKind(d.OptionRow("shape")), TGridRowKind::Text);
          QCOMPARE(TCodeIndentDlg::RowKind(d.OptionRow("flag")), TGridRowKind::Boolean);
          QCOMPARE(d.RowValue(d.OptionRow("flag")), QStringLiteral("1"));  // the default
          // A Category that is not a number puts the option on the top level, with no category row
          // above it.
          QVERIFY(!d.OptionRow("loose")->parent());
          QCOMPARE(d.OptionRow("width")->parent()->text(0), QStringLiteral("Third"));
          d.SetRowValue(d.OptionRow("width"), QStringLiteral("14"));
          d.OKBtn->click();
        },
        false);
    // Built directly rather than through the command, so that the configuration it shows can be
    // chosen; the answer is queued before exec because exec blocks until the dialog closes.
    TCodeIndentDlg dialog(*w);
    // Resolves to data/config/java/odd.ini, the file written above and read back below.
    dialog.LoadConfiguration("odd");  // a bare name
    dialog.exec();
    const TIniFile odd = app.Ini("data/config/java/odd.ini");
    QCOMPARE(odd.ReadString("width", "Value", ""), std::string("14"));
    QCOMPARE(odd.ReadString("shape", "Value", ""), std::string("spaces=4"));
    QCOMPARE(odd.ReadString("loose", "Value", ""), std::string("keep me"));
    // The default shown for the empty value is written as the stored value on OK.
    QCOMPARE(odd.ReadString("flag", "Value", ""), std::string("1"));
    QCOMPARE(odd.ReadString("Categories", "2", ""), std::string("Third"));
    // The category without a caption keeps its key with an empty value, which the "?" fallback
    // would reveal if the key were missing.
    QCOMPARE(odd.ReadString("Categories", "1", "?"), std::string(""));
    // Saving adds no category for the option that had none.
    QVERIFY(!odd.ValueExists("Categories", "Loose"));
  }

  void aNameThatLeavesTheConfigurationFolderIsRefused() {
    TScratchApp app;
    auto w = app.NewWindow();
    bool stillOpen = false;
    AnswerNextDialog(
        [&](QDialog& dialog) {
          auto& d = static_cast<TCodeIndentDlg&>(dialog);
          d.Edit->setText(QStringLiteral("../escaped"));
          d.OKBtn->click();
          // A refused name must leave the dialog open instead of closing it.
          stillOpen = d.isVisible();
          d.SetRowValue(d.OptionRow("style"), QStringLiteral("gnu"));  // Cancel asks now
          // The warning has already been shown by now; this No is for the save question that the
          // closing Cancel raises.
          app.Dialogs.MessageAnswers = {TMsgResult::No};
        },
        false);
    TCodeIndentDlg dialog(*w);
    dialog.LoadConfiguration("standard");
    // Unlocking enables the name field and empties it, and OK stays disabled while the name is
    // empty.
    dialog.UnlockName();
    QVERIFY(dialog.Edit->isEnabled());
    QVERIFY(dialog.Edit->text().isEmpty());
    QVERIFY(!dialog.OKBtn->isEnabled());
    dialog.exec();
    QVERIFY(stillOpen);
    // "../escaped" from the java folder would land one level up, in data/config.
    QVERIFY(!app.Exists("data/config/escaped.ini"));
    // The first message is the warning that refused the name.
    QCOMPARE(app.Dialogs.Messages.front().Icon, TMsgIcon::Warning);
  }
};

// Runs at static initialization, before main reads the class list.
static const bool registered = RegisterTestClass<TestCodeIndentDialog>("TestCodeIndentDialog");
#include "test_code_indent.moc"
