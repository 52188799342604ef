/*
 * Draws a rich-text control's pages on a printer and routes the printing dialogs to that drawing.
 * Paint fits the export text rectangle into the printable area and hands a scaled painter to the
 * painter engine. The component printer owns the QPrinter and the links; Page Setup, Preview and
 * Print go through the application dialogs and reach Paint.
 */
#include "RichEditLink.h"

#include <QPainter>
#include <algorithm>
#include <exception>

#include "AppDialogs.h"
#include "DocumentExport.h"
#include "Graphics.h"
#include "RichEdit.h"

// Enhanced and Office11 leave the switch and fall through to lfOffice11.
TPrintLookAndFeel PrintLookAndFeelFor(TBarManagerStyle style) {
  switch (style) {
    case TBarManagerStyle::bmsStandard: return TPrintLookAndFeel::lfFlat;
    case TBarManagerStyle::bmsFlat: return TPrintLookAndFeel::lfStandard;
    case TBarManagerStyle::bmsXP: return TPrintLookAndFeel::lfUltraFlat;
    case TBarManagerStyle::bmsEnhanced:
    case TBarManagerStyle::bmsOffice11: break;
  }
  return TPrintLookAndFeel::lfOffice11;
}

bool PrintNativeStyleFor(TBarManagerStyle style) { return style == TBarManagerStyle::bmsXP; }

int TRichEditLink::Paint(QPrinter& printer) {
  // Cleared first, so a printer that will not start, or a render that throws, leaves PageCount at
  // 0.
  pageCount_ = 0;
  QPainter painter;
  if (!painter.begin(&printer)) return 0;
  const TDocumentExportOptions options = ReadDocumentExportOptions();
  // The painter's origin is the top-left corner of the printable area (inside the margins of
  // Page Setup); the text rectangle's own top-left corner goes there.
  const double textWidth = options.PageWidth - kExportTextLeft;
  const double textHeight = options.PageHeight - kExportTextTop;
  const QRectF printable = printer.pageLayout().paintRectPixels(printer.resolution());
  const double devicePerPixel = printer.resolution() / static_cast<double>(ScreenPPI());
  // For example, 600 dpi and 96 screen pixels per inch give 6.25 units per pixel: a 700-pixel text
  // width is 4375 units, and a 4000-unit printable width gives fit 0.914 and scale about 5.71.
  // Since fit never exceeds 1, text is never enlarged.
  const double fit = std::min({1.0, printable.width() / (textWidth * devicePerPixel),
                               printable.height() / (textHeight * devicePerPixel)});
  // A fit of 0 or below, as with an empty printable area, falls back to the true size.
  const double scale = devicePerPixel * (fit > 0 ? fit : 1.0);
  painter.scale(scale, scale);
  painter.translate(-kExportTextLeft, -kExportTextTop);

  engine_.SetMeasurementUnit(TgtUnitType::muPixels);
  // The engine draws on this stack painter and calls back for each further sheet, so the target is
  // cleared on both exits.
  engine_.SetTarget(&painter, [&printer] { printer.newPage(); });
  try {
    engine_.BeginDoc();
    engine_.RenderRichText(component_, 0, kExportTextLeft, kExportTextTop, options.PageWidth,
                           options.PageHeight, -1, clWhite);
    engine_.EndDoc();
  } catch (...) {
    AbortDocument(engine_);
    engine_.SetTarget(nullptr, nullptr);
    painter.end();
    throw;
  }
  pageCount_ = engine_.SheetsDrawn();
  engine_.SetTarget(nullptr, nullptr);
  painter.end();
  return pageCount_;
}

TComponentPrinter::TComponentPrinter() : printer_(QPrinter::HighResolution) {}

TRichEditLink& TComponentPrinter::CreateLink(TRichEdit& component) {
  // The links sit behind unique_ptr, so a reference handed out stays valid as the vector grows.
  links_.push_back(std::make_unique<TRichEditLink>(component));
  return *links_.back();
}

void TComponentPrinter::PageSetup(TAppDialogs& dialogs) { dialogs.PageSetupDlg(printer_); }

void TComponentPrinter::Preview(TAppDialogs& dialogs, TRichEditLink& link) {
  // The preview asks for its pages from inside its own event handling, which an exception
  // must not cross: the first error is kept and raised once the preview has closed.
  std::exception_ptr error;
  dialogs.PrintPreviewDlg(printer_, PreviewMaximized, [&link, &error](QPrinter& printer) {
    try {
      link.Paint(printer);
    } catch (...) {
      // Only the first error is kept; errors from later pages are dropped.
      if (!error) error = std::current_exception();
    }
  });
  if (error) std::rethrow_exception(error);
}

void TComponentPrinter::Print(TAppDialogs& dialogs, TRichEditLink& link) {
  if (dialogs.PrintDlg(printer_)) link.Paint(printer_);
}
