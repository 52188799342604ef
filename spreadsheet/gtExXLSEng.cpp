// Drawing and picture objects of the Excel engine.
#include "gtExXLSEng.h"

#include <algorithm>
#include <cmath>

#include "gtUtils.h"

namespace {

// Pictures larger than this many pixels are scaled down: IMDATA lengths are 32-bit and the
// metafile's sizes 16-bit.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;
constexpr int kMaxPictureSide = 32767;
// Text boxes keep their record within the format's 65535 bytes.
constexpr std::size_t kMaxTextBoxText = 32000;

// Returns the source unchanged within the limits. Otherwise both sides are scaled by one factor:
// the square root of the pixel ratio, lowered further if a side would still exceed 32767. For
// example, 8192×8192 has a factor of 0.5, giving 4096×4096. Each side stays at least 1.
TBitmap Bounded(const TBitmap& source) {
  const std::int64_t pixels = std::int64_t{source.Width()} * source.Height();
  if (pixels <= kMaxPicturePixels && source.Width() <= kMaxPictureSide &&
      source.Height() <= kMaxPictureSide)
    return source;
  double scale = std::sqrt(static_cast<double>(kMaxPicturePixels) / static_cast<double>(pixels));
  scale = std::min({scale, static_cast<double>(kMaxPictureSide) / source.Width(),
                    static_cast<double>(kMaxPictureSide) / source.Height()});
  TBitmap smaller(std::max(1, static_cast<int>(source.Width() * scale)),
                  std::max(1, static_cast<int>(source.Height() * scale)));
  TBitmapCanvas canvas(smaller);
  canvas.StretchDraw({0, 0, smaller.Width(), smaller.Height()}, source, TStretchMode::smSmooth);
  return smaller;
}

}  // namespace

void TgtExExcelEngine::DoBeginDoc() {
  TgtCustomExcelEngine::DoBeginDoc();
  // rowHeights_ is cleared per document, not per page.
  rowHeights_.clear();
}

void TgtExExcelEngine::DoBeginPage() {
  TgtCustomExcelEngine::DoBeginPage();
  // Reset per page, so the first text of each page starts a new row entry.
  lastTextRow_ = -1;
}

void TgtExExcelEngine::DoEndDoc() {
  TgtCustomExcelEngine::DoEndDoc();
  rowHeights_.clear();
}

// Records row heights for Anchor. A row's height is pushed only when a text on a later row
// arrives. Rows skipped in between get CharHeight.
void TgtExExcelEngine::RenderText(TgtTextItem& item) {
  TgtCustomExcelEngine::RenderText(item);
  const auto* fm = dynamic_cast<const TgtFmTextItem*>(&item);
  const int r = fm ? fm->Row : 0;
  if (r == lastTextRow_) {
    // Further texts on the same row raise its height to that of "W" in their font. The first text
    // of a row leaves it at CharHeight.
    rowHeight_ = std::max<double>(rowHeight_, MeasureText(u"W", item.Font).Height);
    return;
  }
  if (lastTextRow_ != -1) rowHeights_.push_back(rowHeight_);
  // Rows without text between the last one and this: the standard height. Bounded so that an
  // absurd row number cannot grow the list without end.
  const int from = lastTextRow_ == -1 ? 0 : lastTextRow_ + 1;
  // For texts on rows 0 and 3, row 0's height is pushed and rows 1 and 2 get CharHeight. A row
  // number lower than the last adds no filler.
  for (int k = from; k < r && rowHeights_.size() < 1000000; ++k)
    rowHeights_.push_back(CharHeight());
  rowHeight_ = CharHeight();
  lastTextRow_ = r;
}

double TgtExExcelEngine::ColumnWidthPx(int column) const {
  // A ScaleX of 0 is treated as 1.
  const double scale = Formatting.ScaleX != 0 ? Formatting.ScaleX : 1.0;
  for (const auto& w : ColumnWidths())
    if (w.Column == column) return std::nearbyint(ColumnUnit() * w.Width / scale / 8.43);
  return std::nearbyint(ColumnUnit() / scale);
}

xls::TXlsAnchor TgtExExcelEngine::Anchor(double left, double top, double right, double bottom) {
  xls::TXlsAnchor a;
  xls::AnchorColumns(a, left, right - left, ColumnUnit(),
                     [this](int column) { return ColumnWidthPx(column); });
  // AnchorRows reports the furthest row the object reaches. maxRow_ keeps the highest, capped at
  // the format's last row.
  const int reached = xls::AnchorRows(a, top, bottom - top, RowUnit(), CharHeight(), rowHeights_);
  if (reached > maxRow_) maxRow_ = std::min(reached, xls::kMaxRow);
  // Rows are mapped like cells, so objects follow the current worksheet's row offset.
  a.TopRow = SheetRow(a.TopRow);
  a.BottomRow = SheetRow(a.BottomRow);
  return a;
}

xls::TXlsShapeStyle TgtExExcelEngine::Style(const TPen& pen, const TBrush* brush) {
  xls::TXlsShapeStyle s;
  // Palette references are offset by 8 and masked to one byte. Without a brush the shape has no
  // fill settings.
  s.WhiteColor = static_cast<unsigned>(ColorIndex(clWhite) + 8) & 0xFF;
  s.PenColor = static_cast<unsigned>(ColorIndex(pen.Color) + 8) & 0xFF;
  s.PenStyle = static_cast<unsigned>(pen.Style);
  s.PenWidth = static_cast<unsigned>(std::clamp(pen.Width, 0, 255));
  if (brush) {
    s.HasBrush = true;
    s.BrushColor = static_cast<unsigned>(ColorIndex(brush->Color) + 8) & 0xFF;
    s.FillPattern = xls::FillPattern(*brush);
  }
  return s;
}

void TgtExExcelEngine::WritePicture(const TBitmap& bitmap, bool asMetafile,
                                    const xls::TXlsAnchor& a, bool background) {
  // The source is checked before Bounded, so a zero-sized bitmap never reaches the scaling.
  if (bitmap.Empty()) return;  // nothing to show, and no valid picture to write
  const TBitmap picture = Bounded(bitmap);
  if (asMetafile)
    xls::WritePictureObject(CellStream(), objectCounter_, a, xls::kPictureMetafile,
                            xls::MetafilePictureData(picture), background);
  else
    xls::WritePictureObject(CellStream(), objectCounter_, a, xls::kPictureBitmap,
                            xls::BitmapPictureData(picture), background);
}

void TgtExExcelEngine::RenderImage(TgtImageItem& item) {
  // The counter advances even when the image is then skipped.
  ++objectCounter_;
  const auto& images = Images();
  if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(images.size()) ||
      !images[static_cast<std::size_t>(item.ImageIndex)])
    return;
  const TBitmap& bitmap = *images[static_cast<std::size_t>(item.ImageIndex)];
  // Every format other than BMP is written as a metafile picture.
  const bool asBitmap = item.ImageSettings.OutputImageFormat == TgtOutputImageFormat::ifBMP;
  WritePicture(bitmap, !asBitmap, Anchor(item.X, item.Y, item.X + item.Width, item.Y + item.Height),
               false);
}

void TgtExExcelEngine::RenderShapeBitmap(const TBitmap& bitmap, double x, double y) {
  // Anchored at the bitmap's own pixel size.
  WritePicture(bitmap, false, Anchor(x, y, x + bitmap.Width(), y + bitmap.Height()), false);
}

void TgtExExcelEngine::WriteSheetBackground() {
  if (!BackgroundImage || BackgroundImage->Empty()) return;
  // The background is copied into a 24-bit bitmap of the same size. The canvas is closed by its
  // scope before the picture is written.
  TBitmap picture(BackgroundImage->Width(), BackgroundImage->Height(), pf24bit);
  {
    TBitmapCanvas canvas(picture);
    canvas.Draw(0, 0, *BackgroundImage);
  }
  // Anchored at the sheet's origin with the background flag set. FinishWorksheet calls this, so it
  // follows the sheet's cells.
  WritePicture(picture, false, Anchor(0, 0, picture.Width(), picture.Height()), true);
}

void TgtExExcelEngine::WriteShape(std::uint16_t type, const TPen& pen, const TBrush* brush,
                                  double x1, double y1, double x2, double y2,
                                  unsigned roundCorners) {
  xls::TXlsShapeStyle s = Style(pen, brush);
  s.RoundCorners = roundCorners;
  xls::WriteShapeObject(CellStream(), objectCounter_, type, Anchor(x1, y1, x2, y2), s);
}

void TgtExExcelEngine::RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) {
  WriteShape(xls::otLine, pen, nullptr, x1, y1, x2, y2, 0);
}

void TgtExExcelEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1,
                                       double x2, double y2) {
  WriteShape(xls::otRectangle, pen, brush, x1, y1, x2, y2, 0);
}

void TgtExExcelEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1,
                                       double x2, double y2, double cornerWidth,
                                       double cornerHeight) {
  // The corner is the mean of its width and height, clamped and sent as 1 + 4 × corner. Corners of
  // 10 and 20 give 15, sent as 61.
  const double corner = std::clamp((cornerWidth + cornerHeight) / 2, 0.0, 16000.0);
  WriteShape(xls::otRectangle, pen, brush, x1, y1, x2, y2,
             1 + 4 * static_cast<unsigned>(std::nearbyint(corner)));
}

void TgtExExcelEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1,
                                     double x2, double y2) {
  WriteShape(xls::otOval, pen, brush, x1, y1, x2, y2, 0);
}

void TgtExExcelEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                     const TPen& pen, bool isPolygon) {
  // Uses no more points than both the vector and count allow. A negative count yields none.
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(0, count)));
  // A COORDLIST record holds at most 16383 points.
  if (n == 0 || n > 16000) return;
  double left = points[0].X, top = points[0].Y, right = points[0].X, bottom = points[0].Y;
  for (std::size_t i = 0; i < n; ++i) {
    left = std::min(left, points[i].X);
    top = std::min(top, points[i].Y);
    right = std::max(right, points[i].X);
    bottom = std::max(bottom, points[i].Y);
  }
  // The anchor's right and bottom edges are kept at or above 0.
  right = std::max(0.0, right);
  bottom = std::max(0.0, bottom);
  std::vector<std::pair<int, int>> relative;
  auto coordinate = [](double v) {
    return static_cast<int>(std::clamp(std::nearbyint(v), -32768.0, 32767.0));
  };
  for (std::size_t i = 0; i < n; ++i)
    relative.emplace_back(coordinate(points[i].X - left), coordinate(points[i].Y - top));
  // A polygon is closed by repeating its first point, so at most 16001 points are written.
  if (isPolygon) relative.push_back(relative.front());
  xls::WritePolygonObject(CellStream(), objectCounter_, Anchor(left, top, right, bottom),
                          Style(pen, brush), isPolygon, relative);
}

void TgtExExcelEngine::RenderTextBox(TgtTextBoxItem& item) {
  std::u16string joined;
  // Lines are trimmed and joined with no separator between them.
  for (const auto& line : item.Lines) joined += TrimText(line);
  std::string text = CellText(Substitute(joined));
  if (text.size() > kMaxTextBoxText) text.resize(kMaxTextBoxText);
  const xls::TXlsShapeStyle s = Style(item.Pen, &item.Brush);
  // Offset by 5 like cell fonts, since Fonts() begins at font 5 in the workbook.
  const unsigned font = static_cast<unsigned>(FontIndex(item.Font) + 5);
  xls::WriteTextBoxObject(CellStream(), objectCounter_,
                          Anchor(item.X, item.Y, item.X + item.BoxWidth, item.Y + item.BoxHeight),
                          s, text, item.HorizontalAlignment, item.VerticalAlignment, font);
}
