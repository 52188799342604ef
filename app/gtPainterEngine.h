// TgtPainterEngine: a page engine whose pages go to a QPainter (a printer, or a print preview).
// The pages are laid out as every document engine lays them out, and each page's items are
// drawn in page pixels (ScreenPPI) through the painter, so a printed page shows the lines, fonts
// and page breaks of the PDF page. The caller maps page pixels to the device with the painter's
// transform.
#pragma once

#include <QFont>
#include <functional>

#include "gtCstDocEng.h"

class QPainter;

class TgtPainterEngine : public TgtCustomDocumentEngine {
 public:
  TgtPainterEngine();

  // Where the next document's pages go: the painter (begun on its device) and what starts a
  // new sheet, called before every page after the first. Both must outlive the document.
  void SetTarget(QPainter* painter, std::function<void()> newSheet);
  // The pages drawn since SetTarget.
  int SheetsDrawn() const { return sheets_; }

 protected:
  void DoBeginPage() override;
  void RenderText(TgtTextItem& item) override;

 private:
  QPainter* painter_ = nullptr;
  std::function<void()> newSheet_;
  int sheets_ = 0;
};
