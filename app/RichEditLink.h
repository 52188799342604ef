// The printing objects of the main window: the style manager (the look of the printing
// dialogs), the component printer (the printer with the page settings chosen in Page Setup,
// kept while the program runs) and its report link for the hidden rich-text control, which
// draws the control's text on the printer in pages laid out as the document exports lay them.
#pragma once

#include <QPrinter>
#include <memory>
#include <vector>

#include "LookAndFeel.h"
#include "gtPainterEngine.h"

class TAppDialogs;
class TRichEdit;

// The look-and-feel kinds of the printing dialogs.
enum class TPrintLookAndFeel { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };

struct TPrintStyleManager {
  TPrintLookAndFeel LookAndFeel = TPrintLookAndFeel::lfOffice11;
  bool NativeStyle = false;
};

// The printing dialogs' look for a toolbar style, and whether they take the native style.
TPrintLookAndFeel PrintLookAndFeelFor(TBarManagerStyle style);
bool PrintNativeStyleFor(TBarManagerStyle style);

class TRichEditLink {
 public:
  explicit TRichEditLink(TRichEdit& component) : component_(component) {}
  TRichEdit& Component() const { return component_; }
  TPrintStyleManager* StyleManager = nullptr;
  bool Active = false;

  // Lays the control's text out into pages and draws them on the printer: the text rectangle
  // of the PDF export ("PDF Page Width" and "PDF Page Height" of Options.ini) placed at the
  // printer's margins, at its true size unless that would not fit the printable area. Returns
  // the number of pages drawn (0 when the printer could not be started).
  int Paint(QPrinter& printer);
  // The pages of the last Paint.
  int PageCount() const { return pageCount_; }

 private:
  TRichEdit& component_;
  TgtPainterEngine engine_;
  int pageCount_ = 0;
};

class TComponentPrinter {
 public:
  TComponentPrinter();

  // The printer and its page settings.
  QPrinter& Printer() { return printer_; }
  bool PreviewMaximized = false;  // how the preview window opens
  TRichEditLink* CurrentLink = nullptr;

  // Creates a report link for a control; the printer keeps it.
  TRichEditLink& CreateLink(TRichEdit& component);

  // The page setup dialog; accepted settings stay on the printer.
  void PageSetup(TAppDialogs& dialogs);
  // The link's pages in a modal preview.
  void Preview(TAppDialogs& dialogs, TRichEditLink& link);
  // The print dialog, then the link's pages on the printer chosen.
  void Print(TAppDialogs& dialogs, TRichEditLink& link);

 private:
  QPrinter printer_;
  std::vector<std::unique_ptr<TRichEditLink>> links_;
};
