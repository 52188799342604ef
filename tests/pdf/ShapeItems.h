// Page items as the metafile processor makes them, for the PDF shape tests: shapes, paths, clips,
// and a page that holds one of every kind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "PdfTestUtil.h"

namespace pdf_test {

inline TPen MakePen(TColor color = clBlack, int width = 1, TPenStyle style = TPenStyle::psSolid) {
  return TPen{color, style, width};
}

inline TBrush MakeBrush(TColor color, TBrushStyle style = TBrushStyle::bsSolid) {
  TBrush b;
  b.Color = color;
  b.Style = style;
  return b;
}

inline std::unique_ptr<TgtShapeItem> Shape(std::uint8_t type, TgtPoints points,
                                           TPen pen = MakePen(),
                                           std::optional<TBrush> brush = std::nullopt) {
  auto s = std::make_unique<TgtShapeItem>();
  s->ShapeType = type;
  s->PointCount = static_cast<int>(points.size());
  s->Points = std::move(points);
  s->Pen = pen;
  if (brush) s->Brush = std::make_unique<TBrush>(*brush);
  return s;
}

inline std::unique_ptr<TgtPathItem> PathOp(std::uint8_t op, std::optional<TPen> pen = std::nullopt,
                                           std::optional<TBrush> brush = std::nullopt,
                                           bool alternate = false, int clipMode = 0) {
  auto p = std::make_unique<TgtPathItem>();
  p->Operation = op;
  if (pen) p->Pen = std::make_unique<TPen>(*pen);
  if (brush) p->Brush = std::make_unique<TBrush>(*brush);
  p->Alternate = alternate;
  p->ClipMode = clipMode;
  return p;
}

inline std::unique_ptr<TgtClipItem> Clip(int mode, std::vector<TRect> rects) {
  auto c = std::make_unique<TgtClipItem>();
  c->CombineMode = mode;
  c->Count = static_cast<int>(rects.size());
  c->Rects = std::move(rects);
  return c;
}

inline std::unique_ptr<TgtClipItem> ClipReset() {
  auto c = std::make_unique<TgtClipItem>();
  c->ResetClip = true;
  return c;
}

// The items of one page, written by a fresh engine into memory.
struct TPageWriter {
  bool Compress = false;
  std::string Write(std::vector<std::unique_ptr<TgtDocumentItem>> items) const {
    TgtPDFEngine e;
    Prepare(e);
    e.Compression.Enabled = Compress;
    std::ostringstream out;
    WriteIntoMemory(e, out);
    e.BeginDoc();
    for (auto& item : items) e.CurrentItems().push_back(std::move(item));
    e.EndDoc();
    e.UserStream = nullptr;
    return out.str();
  }
};

// One item of every kind that reaches the PDF page: shapes with solid, hatched and clear
// brushes and dashed pens, a path filled and one made the clip, clip regions set and reset.
inline std::vector<std::unique_ptr<TgtDocumentItem>> EveryShape() {
  std::vector<std::unique_ptr<TgtDocumentItem>> v;
  const TBrush red = MakeBrush(RGB(255, 0, 0));
  const TBrush hatched = MakeBrush(RGB(0, 0, 255), TBrushStyle::bsDiagCross);
  v.push_back(Shape(stLine, {{50, 50}, {300, 60}}, MakePen(clBlack, 3, TPenStyle::psDashDot)));
  v.push_back(Shape(stRectangle, {{50, 80}, {150, 140}}, MakePen(), hatched));
  v.push_back(Shape(stRoundRect, {{170, 80}, {270, 140}, {30, 20}}, MakePen(clBlue, 2), red));
  v.push_back(Shape(stEllipse, {{290, 80}, {400, 140}}, MakePen(clBlack, 0), red));
  v.push_back(Shape(stPolygon, {{50, 160}, {150, 160}, {100, 220}}, MakePen(), hatched));
  v.push_back(
      Shape(stPolyline, {{170, 160}, {220, 220}, {270, 160}}, MakePen(clRed, 2, TPenStyle::psDot)));
  v.push_back(Shape(stArc, {{290, 160}, {400, 220}, {400, 190}, {345, 160}}));
  v.push_back(Shape(stChord, {{50, 240}, {150, 300}, {150, 270}, {50, 270}}, MakePen(), red));
  v.push_back(Shape(stPie, {{170, 240}, {270, 300}, {270, 270}, {220, 300}}, MakePen(), hatched));
  v.push_back(Shape(stPolyBezier, {{290, 240}, {320, 300}, {370, 240}, {400, 300}}));
  auto pp = std::make_unique<TgtPolyPolygonItem>();
  pp->Brush = MakeBrush(clGreen);
  pp->PolygonCount = 2;
  pp->Counts = {6, 3, 3};
  pp->Points = {{50, 320}, {150, 320}, {100, 380}, {60, 330}, {140, 330}, {100, 370}};
  pp->Alternate = true;
  v.push_back(std::move(pp));
  auto ps = std::make_unique<TgtPolyShapeItem>();
  ps->Shapes.push_back(Shape(stPolyline, {{170, 320}, {270, 320}}));
  ps->Shapes.push_back(Shape(stPolyline, {{170, 380}, {270, 380}}));
  v.push_back(std::move(ps));
  v.push_back(PathOp(TgtPathItem::opBegin));
  v.push_back(Shape(stRectangle, {{290, 320}, {400, 380}}));
  v.push_back(PathOp(TgtPathItem::opEnd));
  v.push_back(PathOp(TgtPathItem::opStrokeAndFill, MakePen(), red, true));
  v.push_back(Clip(1, {{50, 400}, {200, 500}}));
  v.push_back(Shape(stEllipse, {{40, 390}, {210, 510}}, MakePen(), hatched));
  v.push_back(ClipReset());
  v.push_back(PathOp(TgtPathItem::opBegin));
  v.push_back(Shape(stEllipse, {{250, 400}, {400, 500}}));
  v.push_back(Shape(stPolyBezier, {{250, 450}, {300, 380}, {350, 520}, {400, 450}}));
  v.push_back(PathOp(TgtPathItem::opEnd));
  v.push_back(PathOp(TgtPathItem::opSelectClip, std::nullopt, std::nullopt, false, 5));
  v.push_back(Shape(stRectangle, {{240, 390}, {410, 510}}, MakePen(), red));
  v.push_back(std::make_unique<TgtEOFItem>());
  return v;
}

using Items = std::vector<std::unique_ptr<TgtDocumentItem>>;

template <typename... T>
Items List(T... items) {
  Items v;
  (v.push_back(std::move(items)), ...);
  return v;
}

// The first page's content stream of a file written uncompressed.
inline std::string FirstContent(const std::string& file) {
  const auto header = file.find("7 0 obj\r\n");
  const auto start = file.find("stream\r\n", header) + 8;
  return file.substr(start, file.find("\r\nendstream", start) - start);
}

// What the items wrote: the content between the page's background and its closing "Q". The
// page's own metafile follows the items and ends with its end-of-metafile item, which ends the
// clips still active (" Q ").
inline std::string Body(Items items) {
  const std::string content = FirstContent(TPageWriter{}.Write(std::move(items)));
  const std::string bg = "re f \r\n\r\nQ", end = "\r\nQ\r\n";
  const auto from = content.find(bg) + bg.size();
  EXPECT_EQ(content.substr(content.size() - end.size()), end);
  return content.substr(from, content.size() - end.size() - from);
}

// A table row: items and the exact body they write.
struct TBodyCase {
  const char* Name;
  std::function<Items()> Make;
  std::string Expected;
};

inline void RunCases(const std::vector<TBodyCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(Body(c.Make()), c.Expected) << c.Name;
}

inline const std::string kBlackPen = "[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG ";
inline const TBrush kRed = MakeBrush(RGB(255, 0, 0));

}  // namespace pdf_test
