// Printing the focused editor: the shared steps of the three commands, the printing objects made
// once, the pages on a printer that writes a PDF, and the preview paginated as the PDF export.
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <cstdlib>

#include "AppFixture.h"
#include "DCMemoEdit.h"
#include "TestClasses.h"

namespace {

bool HavePdftotext() {
  // `command -v` exits with 0 only when pdftotext is on the PATH.
  if (std::system("command -v pdftotext >/dev/null 2>&1") == 0) return true;
  const char* ci = std::getenv("CI");
  // With CI=true a missing tool stops the run instead of quietly skipping the comparison.
  if (ci && std::string(ci) == "true") qFatal("pdftotext is not installed, and CI=true");
  return false;
}

// A text without its spaces, line breaks and page breaks.
QString WithoutSpaces(QString text) {
  // The printed text and the editor wrap differently, so all whitespace is dropped before they are
  // compared: "int a;\n" and "int\na ;" both become "inta;".
  return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

// Builds a Java class of exactly `count` lines: the header, count - 2 field lines and the closing
// brace. For example, Lines(4) gives the header, field1, field2 and "}". With a count below 3 only
// the two outer lines are left.
std::string Lines(int count) {
  std::string text = "public class Long {\n";
  for (int i = 1; i <= count - 2; ++i)
    text += "  int field" + std::to_string(i) + " = " + std::to_string(i) + "; // line\n";
  return text + "}\n";
}

// The page tree's count: "/Type/Pages/Count N".
int PdfPageCount(const std::string& pdf) {
  const std::size_t at = pdf.find("/Type/Pages/Count ");
  // 18 is the length of "/Type/Pages/Count ". stoi reads the digits after it and stops at the
  // first character that is not a digit. Only the first match is read, and 0 means none was found.
  return at == std::string::npos ? 0 : std::stoi(pdf.substr(at + 18));
}

}  // namespace

class TestPrinting : public QObject {
  Q_OBJECT

 private slots:
  void nothingOnTheMultipleFilesPage() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText(kJavaSource);
    w->DCMemo->setFocus();
    // The editor has text and focus, yet on this page every route below must do nothing.
    w->cxPageControl->setCurrentIndex(kMultipleFilesPage);
    // Both the named commands and the click handlers are tried, and no printer, dialog or RTF file
    // may result.
    for (const char* command : {"PageSetup", "PrintPreview", "Print", "Design"}) Run(*w, command);
    w->PageSetupClick();
    w->PrintPreviewClick();
    w->PrintClick();
    QVERIFY(app.Dialogs.PageSetupPrinters.empty());
    QVERIFY(app.Dialogs.PreviewPrinters.empty());
    QVERIFY(app.Dialogs.PrintPrinters.empty());
    QVERIFY(!w->ComponentPrinter);
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
  }

  void nothingWithoutAFocusedEditorOrLeftoverFile() {
    TScratchApp app;
    auto w = app.NewWindow();
    w->DCMemo->setPlainText(kJavaSource);
    // The window is never shown and the editor never given focus, so the preview finds no editor
    // to print.
    Run(*w, "PrintPreview");
    QVERIFY(app.Dialogs.PreviewPrinters.empty());
    QVERIFY(!w->ComponentPrinter);
  }

  void printingTheOutputEditorAfterHtmlGivesTheTidiedSource() {
    if (!HavePdftotext()) QSKIP("pdftotext is not installed");
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText(kJavaSource);
    // The HTML conversion fills the output editor, DCMemo1, which is then the one given focus and
    // printed.
    Run(*w, "ConvertToHTML");
    QVERIFY(!w->DCMemo1->Empty());
    w->DCMemo1->setFocus();
    const QString pdf = app.QPath("Printed.pdf");
    // The print dialog's answer sends the job to a PDF file instead of a physical printer.
    app.Dialogs.PrintAnswer = [&](QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
    };
    Run(*w, "Print");
    QCOMPARE(app.Dialogs.PrintPrinters.size(), std::size_t(1));
    QVERIFY(app.Dialogs.Messages.empty());
    QVERIFY(app.Read("Printed.pdf").starts_with("%PDF-"));
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdf, "-"});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const QString expected = WithoutSpaces(QString::fromStdString(w->DCMemo1->Text()));
    // This confirms the printed editor holds the HTML output and not the Java source.
    QVERIFY(expected.contains(QStringLiteral("<html>")));
    // A line wider than the page wraps, inside a word when it has no blank: only the characters
    // and their order count.
    QCOMPARE(WithoutSpaces(text), expected);
  }

  void twoPreviewsReuseThePrintingObjects() {
    TScratchApp app;
    // The Windows XP look and feel must come out as lfUltraFlat with NativeStyle on, as checked
    // below.
    app.Ini("data/Options.ini").WriteString("Layout", "Look And Feel", "Windows XP");
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText(kJavaSource);
    w->DCMemo->setFocus();
    Run(*w, "PrintPreview");
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    TComponentPrinter* printer = w->ComponentPrinter.get();
    TRichEditLink* link = w->RichEditLink;
    QVERIFY(printer && link);
    Run(*w, "Design");  // the bold Print button previews too
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    // The second preview reuses the same printer and link instead of making new ones.
    QCOMPARE(w->ComponentPrinter.get(), printer);
    QCOMPARE(w->RichEditLink, link);
    QCOMPARE(printer->CurrentLink, link);
    QVERIFY(link->Active);
    QCOMPARE(link->StyleManager, w->PrintStyleManager.get());
    QCOMPARE(w->PrintStyleManager->LookAndFeel, TPrintLookAndFeel::lfUltraFlat);
    QVERIFY(w->PrintStyleManager->NativeStyle);
    QCOMPARE(app.Dialogs.PreviewPrinters.size(), std::size_t(2));
    QCOMPARE(app.Dialogs.PreviewPrinters[0], &printer->Printer());
    QCOMPARE(app.Dialogs.PreviewPrinters[1], &printer->Printer());
    QCOMPARE(app.Dialogs.PreviewsMaximized, std::vector<bool>({true, true}));
    // Each preview opens maximised and, for this short source, shows one page.
    QCOMPARE(app.Dialogs.PreviewPages, std::vector<int>({1, 1}));
    // The rich edit keeps what was printed.
    QVERIFY(w->RichEdit.TextLength() > 1);
  }

  void emptyInputPrintsAnEmptyPage() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setFocus();
    Run(*w, "PrintPreview");
    // An empty editor still previews as one page.
    QCOMPARE(app.Dialogs.PreviewPages, std::vector<int>({1}));
  }

  void previewHasThePagesOfThePdfExport() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText(QString::fromStdString(Lines(300)));
    // This answers the save dialog, so the PDF is written as Long.pdf in the scratch directory.
    app.Dialogs.FileAnswers = {app.QPath("Long")};
    Run(*w, "ConvertToPDF");
    const int pdfPages = PdfPageCount(app.Read("Long.pdf"));
    // 300 lines must fill more than one page; otherwise matching page counts would prove little.
    QVERIFY(pdfPages > 1);
    w->DCMemo->setFocus();
    Run(*w, "PrintPreview");
    // The preview has to paginate exactly like the PDF export of the same text.
    QCOMPARE(app.Dialogs.PreviewPages, std::vector<int>({pdfPages}));
    QCOMPARE(w->RichEditLink->PageCount(), pdfPages);
  }

  void pageSetupStaysForThePreview() {
    TScratchApp app;
    auto w = app.NewWindow();
    ShowActive(*w);
    w->DCMemo->setPlainText(kJavaSource);
    w->DCMemo->setFocus();
    // The page setup's answer turns the page to landscape. The preview must then use that same
    // printer object and keep the orientation.
    app.Dialogs.PageSetupAnswer = [](QPrinter& printer) {
      printer.setPageOrientation(QPageLayout::Landscape);
    };
    Run(*w, "PageSetup");
    QVERIFY(!app.Exists("data/Printer/print.rtf"));
    QCOMPARE(app.Dialogs.PageSetupPrinters.size(), std::size_t(1));
    Run(*w, "PrintPreview");
    QCOMPARE(app.Dialogs.PreviewPrinters.front(), app.Dialogs.PageSetupPrinters.front());
    QCOMPARE(app.Dialogs.PreviewPrinters.front()->pageLayout().orientation(),
             QPageLayout::Landscape);
  }
};

static const bool registered = RegisterTestClass<TestPrinting>("TestPrinting");
#include "test_printing.moc"
