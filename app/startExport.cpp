// Converting the input to page formats: the code goes out as RTF to data/Printer/print.rtf, the
// hidden rich-text control loads it, and the format's engine (one per format, made on first use
// and kept) lays it out into pages and writes its file.
#include <filesystem>
#include <system_error>

#include "DCMemoEdit.h"
#include "DocumentExport.h"
#include "Hourglass.h"
#include "public_unit.h"
#include "start.h"

TgtCustomDocumentEngine& TMainForm::DocumentEngine(const TExportFormat& format) {
  auto it = Engines.find(format.Name);
  if (it == Engines.end()) it = Engines.emplace(format.Name, MakeEngine(format)).first;
  return *it->second;
}

void TMainForm::ConvertToDocumentClick(const TExportFormat& format) {
  if (ActivePageIndex() != kSingleFilePage) return ExportFileList(format);
  THourglass hourglass;
  ExportToDocument(format);
}

void TMainForm::ExportToDocument(const TExportFormat& format) {
  if (DCMemo->Empty()) return;
  QString name;
  if (!dialogs_->SaveDlg(QString(), QString::fromStdString(format.SaveFilter()), name) ||
      name.isEmpty())
    return;

  std::filesystem::create_directories(PrinterFolder());
  const std::string rtf = PrintRtfFile();
  DCMemo->Core().SaveToRtfFile(rtf);
  RichEdit.LoadFromFile(rtf);
  // On an error the rich text and print.rtf stay until the next export.
  RenderDocument(RichEdit, DocumentEngine(format), name.toStdString(), ReadDocumentExportOptions());
  RichEdit.Clear();
  std::error_code ec;
  std::filesystem::remove(rtf, ec);
}
