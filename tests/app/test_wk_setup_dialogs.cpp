// "Lotus Setup" and "Quattro Pro Setup": the spreadsheet dialog over the Lotus and Quattro Pro
// engines, with the sections each format has a use for; what OK and Cancel store; and Convert To
// Lotus and Convert To QuattroPro with "Show Setup Dialog" on, answered in the real dialog.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "AppFixture.h"
#include "DialogControls.h"
#include "EngineSetup.h"
#include "SetupDialogDriver.h"
#include "TestClasses.h"
#include "gtLotusEngineDlg.h"
#include "gtQuattroProEngineDlg.h"

class TestWkSetupDialogs : public QObject {
  Q_OBJECT

 private slots:
  // Lotus gets only the Preferences and Formatting sections, with no Background section, while its
  // Formatting section has the spacing and scale fields.
  void lotusDialogHasTheBaseSectionsAndFormatting() {
    TScriptedDialogs dialogs;
    TgtLotusEngine engine;
    TgtLotusEngineDlg dialog(engine, dialogs);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Lotus Setup"));
    QCOMPARE(dialog.Sections(), (QStringList{"Preferences", "Formatting"}));
    QVERIFY(Button<QCheckBox>(&dialog, "Auto Format Cells"));
    for (const char* caption : {"Column Spacing:", "Row Spacing:", "Scale X:", "Scale Y:"})
      QVERIFY2(Field<QLineEdit>(&dialog, caption), caption);
  }

  // Quattro Pro adds a Background section, but only the colour button is enabled in it; the image
  // buttons, the display type and the preview stay disabled.
  void quattroProDialogOffersTheBackgroundColourOnly() {
    TScriptedDialogs dialogs;
    TgtQuattroProEngine engine;
    TgtQuattroProEngineDlg dialog(engine, dialogs);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QString("Quattro Pro Setup"));
    QCOMPARE(dialog.Sections(), (QStringList{"Preferences", "Background", "Formatting"}));
    QVERIFY(dialog.findChild<QPushButton*>("BackgroundColor")->isEnabled());
    for (const char* caption : {"Select Image", "Clear"})
      QVERIFY2(!Button<QPushButton>(&dialog, caption)->isEnabled(), caption);
    QVERIFY(!Field<QComboBox>(&dialog, "Background Display Type:")->isEnabled());
    QVERIFY(!Group(&dialog, "Preview")->isEnabled());
  }

  void quattroProShowsAndStoresTheBackgroundColour() {
    TScriptedDialogs dialogs;
    TgtQuattroProEngine engine;
    // Each channel gets a different value, so a swapped colour order would fail the comparison.
    engine.BackgroundColor = RGB(9, 8, 7);
    engine.Formatting.RowSpacing = 2;
    TgtQuattroProEngineDlg dialog(engine, dialogs);
    dialog.show();
    QCOMPARE(dialog.BackgroundColor(), RGB(9, 8, 7));
    QCOMPARE(Field<QLineEdit>(&dialog, "Row Spacing:")->text(), QString("2"));
    dialog.SetBackgroundColor(RGB(1, 2, 3));
    Field<QLineEdit>(&dialog, "Row Spacing:")->setText("0");
    // Accepting copies the dialog's values into the engine. The empty Messages list shows that a
    // row spacing of 0 is taken without complaint.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialogs.Messages.empty());
    QCOMPARE(engine.BackgroundColor, RGB(1, 2, 3));
    QCOMPARE(engine.Formatting.RowSpacing, 0);
  }

  void cancelStoresNothingAndOkStoresTheChanges() {
    TScriptedDialogs dialogs;
    TgtLotusEngine lotus;
    TgtQuattroProEngine quattro;
    // One loop drives both engines through their common spreadsheet base class, so OK and Cancel
    // are checked the same way for each.
    for (TgtCustomSpreadSheetEngine* engine :
         std::initializer_list<TgtCustomSpreadSheetEngine*>{&lotus, &quattro}) {
      const std::string before = DialogSettings(*engine);
      // AnswerNextDialog scripts the next dialog that opens: ChangeEveryControl alters every
      // control, then false presses Cancel and true presses OK.
      AnswerNextDialog(ChangeEveryControl, false);
      QCOMPARE(ShowEngineSetupDialog(*engine, dialogs, nullptr), kSetupDialogCancelled);
      QCOMPARE(DialogSettings(*engine), before);
      AnswerNextDialog(ChangeEveryControl, true);
      QCOMPARE(ShowEngineSetupDialog(*engine, dialogs, nullptr), kSetupDialogOK);
      QVERIFY(dialogs.Messages.empty());
      QVERIFY(DialogSettings(*engine) != before);
      // ChangeEveryControl leaves Row Spacing at 3, which OK stores.
      QCOMPARE(engine->Formatting.RowSpacing, 3);
    }
  }

  // ConvertWithSetupDialog runs the command with "Show Setup Dialog" on, hands the real dialog to
  // the callback, and then presses OK when the last argument is true.
  void convertToLotusShowsTheDialogAndWritesTheWorksheet() {
    TScratchApp app;
    QString title;
    ConvertWithSetupDialog(
        app, "ConvertToLotus", "Out.wk1", [&](QDialog& d) { title = d.windowTitle(); }, true);
    QCOMPARE(title, QString("Lotus Setup"));
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(app.Read("Out.wk1").starts_with(std::string("\x00\x00\x02\x00\x04\x04", 6)));
  }

  void convertToQuattroProWritesTheChosenBackgroundColour() {
    TScratchApp app;
    QString title;
    ConvertWithSetupDialog(
        app, "ConvertToQuattroPro", "Out.wb1",
        [&](QDialog& d) {
          title = d.windowTitle();
          // The colour is set on the open dialog before OK, so it travels through the engine into
          // the written notebook.
          qobject_cast<TgtDocumentDlg*>(&d)->SetBackgroundColor(RGB(0x12, 0x34, 0x56));
        },
        true);
    QCOMPARE(title, QString("Quattro Pro Setup"));
    QVERIFY(app.Dialogs.Messages.empty());
    const std::string notebook = app.Read("Out.wb1");
    QVERIFY(notebook.starts_with(std::string("\x00\x00\x02\x00\x01\x10", 6)));
    // The palette holds the background colour as red, green, blue and a zero byte.
    QVERIFY(notebook.find(std::string("\x12\x34\x56\x00", 4)) != std::string::npos);
  }

  // Answering Cancel leaves no output file and no message, and the engine for "wb1" reports
  // esCancelled.
  void cancelledConversionToQuattroProWritesNothing() {
    TScratchApp app;
    auto w = ConvertWithSetupDialog(app, "ConvertToQuattroPro", "Cancelled.wb1", ChangeEveryControl,
                                    false);
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(!app.Exists("Cancelled.wb1"));
    QCOMPARE(w->Engines.at("wb1")->Status(), esCancelled);
  }
};

// The static initializer registers the class under its name before main runs.
static const bool registered = RegisterTestClass<TestWkSetupDialogs>("TestWkSetupDialogs");
#include "test_wk_setup_dialogs.moc"
