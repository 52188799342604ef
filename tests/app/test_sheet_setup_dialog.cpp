// "Excel Setup": the spreadsheet dialog over an Excel engine: its pages and narrowed controls,
// what it shows and stores, fields that do not convert, Cancel, and Convert To Excel with
// "Show Setup Dialog" on, answered in the real dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>

#include "AppFixture.h"
#include "DialogControls.h"
#include "EngineSetup.h"
#include "SetupDialogDriver.h"
#include "TestClasses.h"
#include "gtExcelEngineDlg.h"
#include "gtXLSEng.h"

namespace {
// The print-gridlines record the workbook writer writes: type 0x002B, four data bytes, the flag
// 1 and a zero word.
const std::string kPrintGridLinesOn("\x2B\x00\x04\x00\x01\x00\x00\x00", 8);
}  // namespace

class TestSheetSetupDialog : public QObject {
  Q_OBJECT

 private slots:
  // Checks how the dialog is built once shown: its title, its four sections in order, and which
  // controls exist, are narrowed or are disabled for a workbook. "Active HyperLinks" must be
  // absent, not merely unchecked.
  void excelDialogHasTheSpreadsheetPages() {
    TScriptedDialogs dialogs;
    TgtExcelEngine engine;
    TgtExcelEngineDlg dialog(engine, dialogs);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Excel Setup"));
    QCOMPARE(dialog.Sections(),
             (QStringList{"Preferences", "Content", "Background", "Formatting"}));
    QVERIFY(Button<QCheckBox>(&dialog, "Auto Format Cells"));
    QVERIFY(!Button<QCheckBox>(&dialog, "Active HyperLinks"));
    // A workbook holds pictures as bitmaps or metafiles, and has no document information or
    // picture placement.
    QCOMPARE(Entries(Field<QComboBox>(&dialog, "Output Image Format:")),
             (QStringList{"BMP", "Metafile"}));
    QVERIFY(!Group(&dialog, "Document Information")->isEnabled());
    QVERIFY(!Field<QComboBox>(&dialog, "Background Display Type:")->isEnabled());
    // Each Formatting field and option box must be found by its caption; QVERIFY2 reports the
    // caption that was not found.
    for (const char* caption :
         {"Column Spacing:", "Row Spacing:", "Scale X:", "Scale Y:", "Pages Per WorkSheet:"})
      QVERIFY2(Field<QLineEdit>(&dialog, caption), caption);
    for (const char* caption : {"Page Margins", "Print Grid Lines"})
      QVERIFY2(Button<QCheckBox>(&dialog, caption), caption);

    // The image settings follow the "Image" box.
    QWidget* imageSettings = Field<QComboBox>(&dialog, "Output Image Format:")->parentWidget();
    QCheckBox* image = Button<QCheckBox>(&dialog, "Image");
    // A default engine renders images, so the box starts checked. Switching it off and on shows
    // that enabling follows each change, not just the state at show time.
    QVERIFY(image->isChecked() && imageSettings->isEnabled());
    image->setChecked(false);
    QVERIFY(!imageSettings->isEnabled());
    image->setChecked(true);
    QVERIFY(imageSettings->isEnabled());
  }

  // Round trip: on show, the engine's values are loaded into the controls; on accept, the edited
  // controls are written back to the engine.
  void showsTheEngineAndOkStoresTheControls() {
    TScriptedDialogs dialogs;
    TgtExcelEngine engine;
    engine.SheetPreferences().AutoFormatCells = false;
    // The four Formatting values are column spacing, row spacing, scale X and scale Y, in that
    // order. The text checks below read them back as 2, 5, 1.25 and 0.5.
    engine.Formatting = {2, 5, 1.25f, 0.5f};
    engine.ExcelPreferences().PagesPerWorksheet = 3;
    engine.ExcelPreferences().PrintGridLines = true;
    // Only text is rendered, so "Image" shows unchecked and the format combo is disabled, yet the
    // combo still shows the engine's current format.
    engine.ItemsToRender = irText;
    engine.BackgroundColor = RGB(9, 8, 7);
    TgtExcelEngineDlg dialog(engine, dialogs);
    dialog.show();
    QVERIFY(!Button<QCheckBox>(&dialog, "Auto Format Cells")->isChecked());
    QCOMPARE(Field<QLineEdit>(&dialog, "Column Spacing:")->text(), QString("2"));
    QCOMPARE(Field<QLineEdit>(&dialog, "Row Spacing:")->text(), QString("5"));
    QCOMPARE(Field<QLineEdit>(&dialog, "Scale X:")->text(), QString("1.25"));
    QCOMPARE(Field<QLineEdit>(&dialog, "Scale Y:")->text(), QString("0.5"));
    QCOMPARE(Field<QLineEdit>(&dialog, "Pages Per WorkSheet:")->text(), QString("3"));
    QVERIFY(Button<QCheckBox>(&dialog, "Print Grid Lines")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Page Margins")->isChecked());
    QVERIFY(!Button<QCheckBox>(&dialog, "Image")->isChecked());
    QVERIFY(!Field<QComboBox>(&dialog, "Output Image Format:")->isEnabled());
    QCOMPARE(Field<QComboBox>(&dialog, "Output Image Format:")->currentText(), QString("Metafile"));
    QCOMPARE(dialog.BackgroundColor(), RGB(9, 8, 7));

    Button<QCheckBox>(&dialog, "Auto Format Cells")->setChecked(true);
    // Each new value sits at the edge of its accepted range. -1 is the lowest column spacing,
    // 65536 the highest row spacing and 0 the lowest page count, as the range messages in the data
    // rows below state.
    Field<QLineEdit>(&dialog, "Column Spacing:")->setText("-1");
    Field<QLineEdit>(&dialog, "Row Spacing:")->setText("65536");
    Field<QLineEdit>(&dialog, "Scale X:")->setText("1.1");
    Field<QLineEdit>(&dialog, "Pages Per WorkSheet:")->setText("0");
    Button<QCheckBox>(&dialog, "Page Margins")->setChecked(true);
    Button<QCheckBox>(&dialog, "Print Grid Lines")->setChecked(false);
    Button<QCheckBox>(&dialog, "Image")->setChecked(true);
    Choose(Field<QComboBox>(&dialog, "Output Image Format:"), "BMP");
    // With every field in range, accept raises no message, stores every control and closes as
    // Accepted.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialogs.Messages.empty());
    QVERIFY(engine.SheetPreferences().AutoFormatCells);
    // Column spacing is held as a 16-bit signed value, so -1 is cast to std::int16_t to match its
    // type.
    QCOMPARE(engine.Formatting.ColumnSpacing, std::int16_t(-1));
    QCOMPARE(engine.Formatting.RowSpacing, 65536);
    QCOMPARE(engine.Formatting.ScaleX, 1.1f);
    // Scale Y was not edited, so it keeps the 0.5 loaded from the engine.
    QCOMPARE(engine.Formatting.ScaleY, 0.5f);
    QCOMPARE(engine.ExcelPreferences().PagesPerWorksheet, 0);
    QVERIFY(engine.ExcelPreferences().PageMargins);
    QVERIFY(!engine.ExcelPreferences().PrintGridLines);
    // Checking "Image" adds the image bit to the text bit rather than replacing it.
    QCOMPARE(engine.ItemsToRender, std::uint8_t(irText | irImage));
    QCOMPARE(engine.ImageSettings.OutputImageFormat, TgtOutputImageFormat::ifBMP);
  }

  // Each row names a field, the text to put in it and the one message accept must raise. The rows
  // cover values out of range and text that is not a number at all.
  void aFieldThatDoesNotConvertStoresNothing_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("column spacing too large") << "Column Spacing:"
                                              << "257"
                                              << "Column Spacing takes -1 to 256";
    QTest::newRow("column spacing empty") << "Column Spacing:"
                                          << ""
                                          << "'' is not a valid integer value";
    // -2 is one below the lowest row spacing and fails the range check. A lone "-" fails
    // conversion first, so it gets the "not a valid integer" message instead.
    QTest::newRow("row spacing below -1") << "Row Spacing:"
                                          << "-2"
                                          << "Row Spacing takes -1 to 65536";
    QTest::newRow("row spacing a dash") << "Row Spacing:"
                                        << "-"
                                        << "'-' is not a valid integer value";
    QTest::newRow("scale a point") << "Scale X:"
                                   << "."
                                   << "'.' is not a valid floating point value";
    QTest::newRow("scale zero") << "Scale Y:"
                                << "0"
                                << "Scale Y takes numbers above 0 and up to 16";
    // 2147483648 is one above the largest 32-bit signed int, the top of the stated range.
    QTest::newRow("pages per worksheet too large") << "Pages Per WorkSheet:"
                                                   << "2147483648"
                                                   << "Pages Per WorkSheet takes 0 to 2147483647";
  }

  void aFieldThatDoesNotConvertStoresNothing() {
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, message);
    TScriptedDialogs dialogs;
    TgtExcelEngine engine;
    // The snapshot is taken before the dialog exists. Comparing against it proves that a failed
    // accept stores no field at all, including the valid ones.
    const std::string before = DialogSettings(engine);
    TgtExcelEngineDlg dialog(engine, dialogs);
    dialog.show();
    // Valid edits are made to other controls first, so that a partial store would change the
    // snapshot.
    Button<QCheckBox>(&dialog, "Auto Format Cells")->setChecked(false);
    Button<QCheckBox>(&dialog, "Print Grid Lines")->setChecked(true);
    Field<QLineEdit>(&dialog, "Column Spacing:")->setText("4");
    Field<QLineEdit>(&dialog, caption)->setText(text);
    dialog.accept();
    QCOMPARE(dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(dialogs.Messages[0].Text, message);
    // The dialog stays open and moves to the Formatting section, which holds every field tested
    // here.
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.CurrentSection(), QString("Formatting"));
    QCOMPARE(DialogSettings(engine), before);
  }

  // Typed keys pass through each field's filter, and a character that would not leave a valid
  // entry is dropped.
  void spacingFieldsTakeOnlyWholeNumbers() {
    TScriptedDialogs dialogs;
    TgtExcelEngine engine;
    TgtExcelEngineDlg dialog(engine, dialogs);
    dialog.show();
    const struct {
      const char* Caption;
      const char* Typed;
      const char* Shown;
    } cases[] = {
        {"Column Spacing:", "-12a", "-12"},
        {"Row Spacing:", "3.5", "35"},
        {"Scale X:", "1.2.5", "1.25"},
        {"Pages Per WorkSheet:", "-7", "7"},
    };
    for (const auto& c : cases) {
      QLineEdit* edit = Field<QLineEdit>(&dialog, c.Caption);
      // The field is cleared so the typed keys replace its text instead of being added to it.
      edit->clear();
      QTest::keyClicks(edit, c.Typed);
      QCOMPARE(edit->text(), QString(c.Shown));
    }
  }

  void cancelStoresNothingAndOkStoresTheChanges() {
    TScriptedDialogs dialogs;
    TgtExcelEngine engine;
    const std::string before = DialogSettings(engine);
    // The next modal dialog is scripted: ChangeEveryControl edits it, then false cancels it and
    // true confirms it.
    AnswerNextDialog(ChangeEveryControl, false);
    // Through the modal entry point, a cancel returns kSetupDialogCancelled and leaves the
    // engine's snapshot unchanged.
    QCOMPARE(ShowEngineSetupDialog(engine, dialogs, nullptr), kSetupDialogCancelled);
    QCOMPARE(DialogSettings(engine), before);
    AnswerNextDialog(ChangeEveryControl, true);
    QCOMPARE(ShowEngineSetupDialog(engine, dialogs, nullptr), kSetupDialogOK);
    QVERIFY(dialogs.Messages.empty());
    QVERIFY(DialogSettings(engine) != before);
    // One concrete stored value from the scripted changes: 3 pages per worksheet.
    QCOMPARE(engine.ExcelPreferences().PagesPerWorksheet, 3);
  }

  // End to end: the conversion command opens the real dialog, the lambda edits it and true
  // confirms it. The written workbook is then searched for the record the chosen option produces.
  void convertToExcelShowsTheDialogAndWritesWhatWasChosen() {
    TScratchApp app;
    QString title;
    ConvertWithSetupDialog(
        app, "ConvertToExcel", "Out.xls",
        [&](QDialog& d) {
          title = d.windowTitle();
          Button<QCheckBox>(&d, "Print Grid Lines")->setChecked(true);
        },
        true);
    QCOMPARE(title, QString("Excel Setup"));
    QVERIFY(app.Dialogs.Messages.empty());
    const std::string book = app.Read("Out.xls");
    // The output must begin with the fixed eight-byte header. It must also contain the
    // print-gridlines record with its flag set, which appears because the box was checked in the
    // dialog.
    QVERIFY(book.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    QVERIFY(book.find(kPrintGridLinesOn) != std::string::npos);
  }

  // A cancelled dialog stops the conversion: no file is written, and the engine reports cancelled
  // with no document open.
  void cancelledConversionToExcelWritesNothing() {
    TScratchApp app;
    auto w =
        ConvertWithSetupDialog(app, "ConvertToExcel", "Cancelled.xls", ChangeEveryControl, false);
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(!app.Exists("Cancelled.xls"));
    QCOMPARE(w->Engines.at("xls")->Status(), esCancelled);
    QVERIFY(!w->Engines.at("xls")->DocumentOpen());
  }
};

// Registration runs during static initialisation, so the test runner can find this class by name.
static const bool registered = RegisterTestClass<TestSheetSetupDialog>("TestSheetSetupDialog");
#include "test_sheet_setup_dialog.moc"
