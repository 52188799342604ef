// Document exports of the Single File page: the intermediate RTF, the engine kept per format,
// the text rectangle from Options.ini, and the error path.
#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

class TestExport : public QObject {
  Q_OBJECT

 private slots:
  // The file dialog is answered with "Report.txt", yet the output is "Report.pdf": the engine's
  // extension replaces the typed one, and no file with the typed name is written. The export goes
  // through an intermediate "print.rtf" under data/Printer. Once the PDF is written that file is
  // removed, but the folder stays.
  void pdfTakesTheEngineExtension() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    app.Dialogs.FileAnswers = {app.QPath("Report.txt")};
    Run(*w, "ConvertToPDF");
    QCOMPARE(app.Dialogs.Filters,
             std::vector<QString>{"PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*"});
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(app.Read("Report.pdf").starts_with("%PDF-"));
    QVERIFY(!app.Exists("Report.txt"));
    QVERIFY(app.Exists("data/Printer"));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    QCOMPARE(w->RichEdit.TextLength(), 1);  // cleared: only the final paragraph mark
    // Defaults without Options.ini: no setup dialog, the file is not opened.
    QVERIFY(!w->Engines.at("pdf")->Preferences.ShowSetupDialog);
    QVERIFY(!w->Engines.at("pdf")->Preferences.OpenAfterCreate);
    // With no Options.ini, the PDF engine measures in pixels. pageSizeComesFromOptions relies on
    // this when it sets the page height as a plain number.
    QCOMPARE(w->Engines.at("pdf")->MeasurementUnit(), TgtUnitType::muPixels);
  }

  // Two file answers are queued, one for each run of ConvertToPDF. The engine pointer taken after
  // the first run is compared after the second, so both exports must share one engine.
  void oneEngineForTheRun() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    app.Dialogs.FileAnswers = {app.QPath("First"), app.QPath("Second")};
    Run(*w, "ConvertToPDF");
    TgtCustomDocumentEngine* first = w->Engines.at("pdf").get();
    // A setting changed between two exports reaches the second one.
    app.Ini("data/Options.ini").WriteBool("General", "Open After Export", true);
    app.Ini("data/Options.ini").WriteBool("General", "Show Setup Dialog", true);
    bool openAfterCreate = false;
    // The hook runs before the document begins, so it sees the preferences read from Options.ini
    // for this run. It records OpenAfterCreate and then switches it off, so no viewer starts.
    w->Engines.at("pdf")->OnBeforeBeginDoc = [&](TgtCustomDocumentEngine& e) {
      openAfterCreate = e.Preferences.OpenAfterCreate;
      e.Preferences.OpenAfterCreate = false;  // the test opens nothing on the desktop
    };
    // Options.ini now asks for the setup dialog. Accepting it lets the second export go on and
    // write "Second.pdf".
    AnswerNextDialog([](QDialog&) {}, true);  // the setup dialog
    Run(*w, "ConvertToPDF");
    QCOMPARE(w->Engines.at("pdf").get(), first);
    QVERIFY(openAfterCreate);
    QVERIFY(w->Engines.at("pdf")->Preferences.ShowSetupDialog);
    QVERIFY(app.Exists("First.pdf") && app.Exists("Second.pdf"));
  }

  void pageSizeComesFromOptions() {
    TScratchApp app;
    // Each export runs in a fresh window of the same app. The second window reads Options.ini
    // after the page height has been written.
    const std::string pdfDefault = [&] {
      auto w = app.NewWindow();
      w->DCMemo->setPlainText(kJavaSource);
      app.Dialogs.FileAnswers = {app.QPath("Default")};
      Run(*w, "ConvertToPDF");
      return app.Read("Default.pdf");
    }();
    // A page height of 60 is too short for kJavaSource on one page. The default height fits it on
    // one page.
    app.Ini("data/Options.ini").WriteInteger("General", "PDF Page Height", 60);
    const std::string pdfShort = [&] {
      auto w = app.NewWindow();
      w->DCMemo->setPlainText(kJavaSource);
      app.Dialogs.FileAnswers = {app.QPath("Short")};
      Run(*w, "ConvertToPDF");
      return app.Read("Short.pdf");
    }();
    // The page tree's count: "/Type/Pages/Count N".
    auto pageCount = [](const std::string& pdf) {
      const std::size_t at = pdf.find("/Type/Pages/Count ");
      // 18 is the length of "/Type/Pages/Count ". stoul reads the digits that follow and stops at
      // the first non-digit. If the marker is missing the count is 0, so both checks below fail.
      return at == std::string::npos ? std::size_t(0)
                                     : std::size_t(std::stoul(pdf.substr(at + 18)));
    };
    QCOMPARE(pageCount(pdfDefault), std::size_t(1));
    QVERIFY(pageCount(pdfShort) > 1);
  }

  void nothingAskedOrWrittenWithoutInputOrName() {
    TScratchApp app;
    auto w = app.NewWindow();
    // With an empty editor the command returns before any file dialog, so no filter is recorded.
    Run(*w, "ConvertToPDF");
    QVERIFY(app.Dialogs.Filters.empty());
    w->DCMemo->setPlainText(kJavaSource);
    Run(*w, "ConvertToPDF");  // the dialog is cancelled
    QCOMPARE(app.Dialogs.Filters.size(), std::size_t(1));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    // A cancelled name stops the command before the engine is made and before the RTF is written.
    QVERIFY(!w->Engines.contains("pdf"));
  }

  void engineErrorEndsTheCommandWithAMessage() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    // The first name points into a folder that does not exist, so the engine fails. The second
    // name is used by the next run.
    app.Dialogs.FileAnswers = {app.QPath("missing/folder/Report"), app.QPath("Report")};
    Run(*w, "ConvertToPDF");
    QCOMPARE(app.Dialogs.Messages.size(), std::size_t(1));
    QCOMPARE(app.Dialogs.Messages.front().Icon, TMsgIcon::Error);
    QVERIFY(app.Exists("data/Printer/print.rtf"));  // left for the next export
    // The second run writes where the first could not, and it removes the print.rtf that the
    // failed run left behind.
    Run(*w, "ConvertToPDF");
    QVERIFY(app.Exists("Report.pdf"));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }
};

// The test class is registered during static initialisation, under its own name.
static const bool registered = RegisterTestClass<TestExport>("TestExport");
#include "test_export.moc"
