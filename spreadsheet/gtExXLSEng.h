// TgtExExcelEngine: the Excel engine with graphics. Pictures (bitmaps and metafiles, one
// background picture per worksheet), lines, rectangles, rounded rectangles, ovals, polygons
// and text boxes become OBJ records anchored to cells, written into the worksheet's cell stream
// when their item is rendered, so objects and cells keep the page's rendering order.
#pragma once

#include <vector>

#include "gtCstXLSEng.h"
#include "gtXLSObjects.h"

class TgtExExcelEngine : public TgtCustomExcelEngine {
 public:
  // Image items rendered by this engine object; never reset, so every object keeps its own id.
  std::uint32_t ObjectCounter() const { return objectCounter_; }

 protected:
  void DoBeginDoc() override;
  void DoBeginPage() override;
  void DoEndDoc() override;
  void RenderText(TgtTextItem& item) override;
  void RenderImage(TgtImageItem& item) override;
  void RenderShapeBitmap(const TBitmap& bitmap, double x, double y) override;
  void RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) override;
  void RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2) override;
  void RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2, double cornerWidth, double cornerHeight) override;
  void RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                     double y2) override;
  void RenderPolygon(const TgtPoints& points, int count, const TBrush* brush, const TPen& pen,
                     bool isPolygon) override;
  void RenderTextBox(TgtTextBoxItem& item) override;
  void WriteSheetBackground() override;

 private:
  // The cell anchor of a rectangle in page pixels (rows of the current worksheet).
  xls::TXlsAnchor Anchor(double left, double top, double right, double bottom);
  double ColumnWidthPx(int column) const;
  xls::TXlsShapeStyle Style(const TPen& pen, const TBrush* brush);
  void WritePicture(const TBitmap& bitmap, bool asMetafile, const xls::TXlsAnchor& a,
                    bool background);
  void WriteShape(std::uint16_t type, const TPen& pen, const TBrush* brush, double x1, double y1,
                  double x2, double y2, unsigned roundCorners);

  std::uint32_t objectCounter_ = 0;
  std::vector<double> rowHeights_;
  int lastTextRow_ = -1;
  double rowHeight_ = 0;
};
