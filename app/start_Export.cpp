// Converting the input to page formats: the code goes out as RTF to data/Printer/print.rtf, the
// hidden rich-text control loads it, and the format's engine (one per format, made on first use
// and kept) lays it out into pages and writes its file.
#include <QAction>
#include <filesystem>
#include <system_error>

#include "DCMemoEdit.h"
#include "DocumentExport.h"
#include "Hourglass.h"
#include "gtPDFEng.h"
#include "public_unit.h"
#include "start.h"

namespace {
std::unique_ptr<TgtCustomDocumentEngine> CreatePDFEngine() {
  return std::make_unique<TgtPDFEngine>();
}
}  // namespace

// A format without an engine in this build has no Create: its command stays disabled.
const TMainForm::TExportFormatRow TMainForm::kExportFormats[8] = {
    {"ConvertToPDF", "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*", &TMainForm::PDFEngine,
     &CreatePDFEngine},
    {"ConvertToLotus", "Lotus Documents (*.wk1)|*.wk1|All Files (*.*)|*.*", &TMainForm::LotusEngine,
     nullptr},
    {"ConvertToBitmap", "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*", &TMainForm::BMPEngine,
     nullptr},
    {"ConvertToPNG", "PNG Images (*.png)|*.png|All Files (*.*)|*.*", &TMainForm::PNGEngine,
     nullptr},
    {"ConvertToJPG", "JPG Images (*.jpg;*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*",
     &TMainForm::JPEGEngine, nullptr},
    {"ConvertToSVG", "SVG Documents (*.svg)|*.svg|All Files (*.*)|*.*", &TMainForm::SVGEngine,
     nullptr},
    {"ConvertToQuattroPro", "QuattroPro Documents (*.wb1)|*.wb1|All Files (*.*)|*.*",
     &TMainForm::QuattroProEngine, nullptr},
    {"ConvertToExcel", "Excel Documents (*.xls)|*.xls|All Files (*.*)|*.*", &TMainForm::ExcelEngine,
     nullptr},
};

void TMainForm::ConvertToDocumentClick(const TExportFormatRow& format) {
  THourglass hourglass;
  // On the Multiple Files page the command runs the batch, which this build does not have; the
  // command is disabled there.
  if (ActivePageIndex() != 0) return;
  ExportToDocument(format);
}

void TMainForm::ExportToDocument(const TExportFormatRow& format) {
  if (DCMemo->Empty() || !format.Create) return;
  QString name;
  if (!dialogs_->SaveDlg(QString(), QString::fromLatin1(format.Filter), name) || name.isEmpty())
    return;

  std::filesystem::create_directories(PrinterFolder());
  const std::string rtf = PrintRtfFile();
  DCMemo->Core().SaveToRtfFile(rtf);
  RichEdit.LoadFromFile(rtf);

  std::unique_ptr<TgtCustomDocumentEngine>& engine = this->*format.Engine;
  if (!engine) {
    engine = format.Create();
    engine->SetMeasurementUnit(TgtUnitType::muPixels);
  }
  const TDocumentExportOptions options = ReadDocumentExportOptions();
  engine->Preferences.ShowSetupDialog = options.ShowSetupDialog;
  engine->Preferences.OpenAfterCreate = options.OpenAfterExport;

  try {
    engine->SetFileName(name.toStdString());
    engine->BeginDoc();
    engine->RenderRichText(RichEdit, 0, kExportTextLeft, kExportTextTop, options.PageWidth,
                           options.PageHeight, -1, clWhite);
    engine->EndDoc();
  } catch (...) {
    // The rich text and print.rtf stay until the next export. A document left open would make
    // the kept engine refuse every later export.
    AbortDocument(*engine);
    throw;
  }
  RichEdit.Clear();
  std::error_code ec;
  std::filesystem::remove(rtf, ec);
}
