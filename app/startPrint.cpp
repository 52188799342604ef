// Printing the code of the focused editor: it goes out as RTF to data/Printer/print.rtf, the
// hidden rich-text control loads it, and the component printer's link lays it out into pages for
// page setup, the preview or the printer.
#include <filesystem>
#include <system_error>

#include "DCMemoEdit.h"
#include "public_unit.h"
#include "start.h"

void TMainForm::PageSetupClick() {
  RunPrintCommand([this] { ComponentPrinter->PageSetup(*dialogs_); });
}

void TMainForm::PrintPreviewClick() {
  RunPrintCommand([this] { ComponentPrinter->Preview(*dialogs_, *RichEditLink); });
}

void TMainForm::PrintClick() {
  RunPrintCommand([this] { ComponentPrinter->Print(*dialogs_, *RichEditLink); });
}

void TMainForm::RunPrintCommand(const std::function<void()>& work) {
  if (ActivePageIndex() != kSingleFilePage) return;
  std::filesystem::create_directories(PrinterFolder());
  const std::string rtf = PrintRtfFile();
  // The file goes however the command ends.
  struct TRemoveFile {
    const std::string& path;
    ~TRemoveFile() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  };
  const TDCMemoEdit* focused = FocusedEditor();
  if (focused == DCMemo1) {
    TRemoveFile remove{rtf};
    DCMemo1->Core().SaveToRtfFile(rtf);
    RichEdit.LoadFromFile(rtf);
    SetupPrintingUI();
    work();
    return;
  }
  if (focused == DCMemo) DCMemo->Core().SaveToRtfFile(rtf);
  // Without a focused editor a print.rtf left by an export that failed is printed.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(rtf, ec)) return;
  TRemoveFile remove{rtf};
  RichEdit.LoadFromFile(rtf);
  SetupPrintingUI();
  work();
}

void TMainForm::SetupPrintingUI() {
  if (!PrintStyleManager) PrintStyleManager = std::make_unique<TPrintStyleManager>();
  if (!ComponentPrinter) {
    ComponentPrinter = std::make_unique<TComponentPrinter>();
    ComponentPrinter->PreviewMaximized = true;
    if (!RichEditLink) {
      RichEditLink = &ComponentPrinter->CreateLink(RichEdit);
      RichEditLink->StyleManager = PrintStyleManager.get();
      RichEditLink->Active = true;
      ComponentPrinter->CurrentLink = RichEditLink;
    }
  }
  PrintStyleManager->LookAndFeel = PrintLookAndFeelFor(BarManagerStyle());
  PrintStyleManager->NativeStyle = PrintNativeStyleFor(BarManagerStyle());
}
