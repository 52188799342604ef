// Metafile paths, clip regions and the end of a page metafile as PDF page content, and what the
// engine does with items it cannot draw. Coordinates as in test_shapes.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ShapeItems.h"

using namespace pdf_test;

namespace {

// A pen and a brush with clear styles, so a paint operation that uses them writes no stroke or
// fill set-up, as the cases below show.
const TPen kNoPen = MakePen(clBlack, 1, TPenStyle::psClear);
const TBrush kNoBrush = MakeBrush(clWhite, TBrushStyle::bsClear);
// The rectangle (100, 100)-(200, 140) as a collected path.
const std::string kBoxPath = "75.0000 717.0000 m 75.0000 687.0000 75.0000 30.0000 re ";
// Two lines from (100, 100) over (200, 100) to (200, 140).
const std::string kCorner = "75.0000 717.0000 m 150.0000 717.0000 l 150.0000 687.0000 l ";

// Inside a path this becomes kBoxPath: (100, 100) maps to (75, 792 - 75 = 717), the 100 x 40 size
// becomes 75 x 30 points, and re starts from the lower corner at 717 - 30 = 687.
std::unique_ptr<TgtShapeItem> Box() { return Shape(stRectangle, {{100, 100}, {200, 140}}); }

// Builds begin, two lines, an optional close-figure and end, then appends paint as the item that
// consumes the collected path; the two lines give kCorner.
Items CornerPath(std::unique_ptr<TgtPathItem> paint, bool close) {
  Items v = List(PathOp(TgtPathItem::opBegin), Shape(stLine, {{100, 100}, {200, 100}}),
                 Shape(stLine, {{200, 100}, {200, 140}}));
  if (close) v.push_back(PathOp(TgtPathItem::opCloseFigure));
  v.push_back(PathOp(TgtPathItem::opEnd));
  v.push_back(std::move(paint));
  return v;
}

}  // namespace

TEST(PdfPaths, PaintOperations) {
  using P = TgtPathItem;
  // Each case has a name, a lambda that builds the items, and the page content expected from them.
  RunCases({
      {"fill, alternate rule: colour set-up first",
       [] {
         // The final true selects the alternate rule, so the fill is written as f* rather than f.
         return List(PathOp(P::opBegin), Box(), PathOp(P::opEnd),
                     PathOp(P::opFill, kNoPen, kRed, true));
       },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg\r\n" + kBoxPath + "h f*\r\nQ"},
      {"fill, winding rule, with a pen",
       [] { return CornerPath(PathOp(P::opFill, MakePen(), kRed), false); },
       "\r\nq\r\n" + kBlackPen + "1.0000 0.0000 0.0000 rg\r\n" + kCorner + "h f\r\nQ"},
      {"stroke, open figure",
       [] { return CornerPath(PathOp(P::opStroke, MakePen(), kRed), false); },
       "\r\nq\r\n" + kBlackPen + "1.0000 0.0000 0.0000 rg\r\n" + kCorner + "S\r\nQ"},
      {"stroke, closed figure",
       [] { return CornerPath(PathOp(P::opStroke, MakePen(), kNoBrush), true); },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n" + kCorner + "s\r\nQ"},
      {"stroke and fill, open",
       [] { return CornerPath(PathOp(P::opStrokeAndFill, MakePen(), kRed), false); },
       "\r\nq\r\n" + kBlackPen + "1.0000 0.0000 0.0000 rg\r\n" + kCorner + "B\r\nQ"},
      {"stroke and fill, closed, alternate",
       [] { return CornerPath(PathOp(P::opStrokeAndFill, MakePen(), kRed, true), true); },
       "\r\nq\r\n" + kBlackPen + "1.0000 0.0000 0.0000 rg\r\n" + kCorner + "b*\r\nQ"},
      {"stroke and fill without a pen, open",
       [] { return CornerPath(PathOp(P::opStrokeAndFill, kNoPen, kRed), false); },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg\r\n" + kCorner + "F\r\nQ"},
      {"stroke and fill without a brush, closed",
       [] { return CornerPath(PathOp(P::opStrokeAndFill, MakePen(), kNoBrush), true); },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n" + kCorner + "s\r\nQ"},
      {"fill without a brush ends the path unpainted",
       [] { return CornerPath(PathOp(P::opFill, MakePen(), kNoBrush), false); },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n" + kCorner + "n\r\nQ"},
      {"aborted path",
       [] {
         // Abort throws away the collected rectangle, so only its n is written and the later fill
         // finds no path to paint.
         return List(PathOp(P::opBegin), Box(), PathOp(P::opAbort),
                     PathOp(P::opFill, kNoPen, kRed));
       },
       " n \r\n"},
      {"shapes outside a path paint; shapes without a path form paint inside one",
       [] {
         // The zero-size ellipse adds nothing, the Bézier opens its own figure at (75, 717), and
         // the polygon adds a figure closed with h; one S strokes everything collected.
         return List(PathOp(P::opBegin), Shape(stEllipse, {{0, 0}, {0, 0}}),
                     Shape(stPolyBezier, {{100, 100}, {120, 80}, {180, 80}, {200, 100}}),
                     Shape(stPolygon, {{0, 0}, {8, 0}, {0, 8}}), PathOp(P::opEnd),
                     PathOp(P::opStroke, MakePen(), kNoBrush));
       },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n75.0000 717.0000 m 90.0000 732.0000 "
       "135.0000 732.0000 150.0000 717.0000 c 0.0000 792.0000 m 6.0000 792.0000 l 0.0000 786.0000 "
       "l h S\r\nQ"},
      {"Béziers continue the figure from its current point, or start one of their own",
       [] {
         // The second Bézier starts at (12, 0), where the first one ends, so no m is written for
         // it; the third starts at (40, 40) and so opens a figure with m at (30, 762).
         return List(PathOp(P::opBegin), Shape(stPolyBezier, {{0, 0}, {4, 0}, {8, 0}, {12, 0}}),
                     Shape(stPolyBezier, {{12, 0}, {12, 4}, {12, 8}, {12, 12}}),
                     Shape(stPolyBezier, {{40, 40}, {44, 40}, {48, 40}, {52, 40}}),
                     PathOp(P::opEnd), PathOp(P::opStroke, MakePen(), kNoBrush));
       },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n0.0000 792.0000 m 3.0000 792.0000 "
       "6.0000 792.0000 9.0000 792.0000 c 9.0000 789.0000 9.0000 786.0000 9.0000 783.0000 c "
       "30.0000 762.0000 m 33.0000 762.0000 36.0000 762.0000 39.0000 762.0000 c S\r\nQ"},
      {"poly-draw points by type",
       [] {
         auto pd = std::make_unique<TgtPolyDrawItem>();
         pd->Points = {{0, 0}, {8, 0}, {8, 8}, {16, 8}, {16, 16}, {0, 8}, {4, 4}};
         // Expected output: type 6 gives m, type 2 gives l, the three points typed 4 give one c,
         // type 99 gives nothing, and the stroke ends with s, the closing form, rather than S.
         pd->Types = {6, 2, 4, 4, 4 | 1, 99, 2};
         pd->Count = 7;
         return List(PathOp(P::opBegin), std::move(pd), PathOp(P::opEnd),
                     PathOp(P::opStroke, MakePen(), kNoBrush));
       },
       "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG\r\n0.0000 792.0000 m \r\n6.0000 792.0000 "
       "l \r\n6.0000 786.0000 12.0000 786.0000 12.0000 780.0000 c 3.0000 789.0000 l \r\ns\r\nQ"},
      {"poly-draw outside a path writes nothing",
       [] {
         auto pd = std::make_unique<TgtPolyDrawItem>();
         pd->Points = {{0, 0}, {8, 0}};
         pd->Types = {6, 2};
         pd->Count = 2;
         // With no opBegin before it, the poly-draw item is dropped and the page gets no content.
         return List(std::move(pd));
       },
       ""},
  });
}

TEST(PdfPaths, ClipPaths) {
  using P = TgtPathItem;
  // Wraps CornerPath with a select-clip that has no pen or brush; in the cases below mode 5
  // replaces the clip, mode 1 intersects, and mode 2 sets nothing.
  const auto clipPath = [](int mode, bool close = false) {
    Items v = CornerPath(PathOp(P::opSelectClip, std::nullopt, std::nullopt, false, mode), close);
    return v;
  };
  RunCases({
      {"copy: a level of its own, closed by the end of the metafile",
       [&] {
         Items v = clipPath(5);
         // A line drawn after the clip is written with its own q/Q, inside the clip's level.
         v.push_back(Shape(stLine, {{0, 0}, {8, 0}}));
         // The end-of-metafile item closes the clip's level, which gives the final " Q ".
         v.push_back(std::make_unique<TgtEOFItem>());
         return v;
       },
       "\r\n q \r\n" + kCorner + "W* n \r\n" + "\r\n" + kBlackPen +
           "0.0000 792.0000 m 6.0000 792.0000 l S\r\n Q "},
      {"a closed figure gets a line back to its start", [&] { return clipPath(1, true); },
       "\r\n q \r\n" + kCorner + "75.0000 717.0000 l W* n \r\n Q "},
      {"a second copy replaces the first",
       [&] {
         Items v = clipPath(5);
         // For the second copy, Q closes the first level before a new q opens, so the depth stays
         // at one.
         for (auto& item : clipPath(5)) v.push_back(std::move(item));
         return v;
       },
       "\r\n q \r\n" + kCorner + "W* n \r\n" + "\r\n Q q \r\n" + kCorner + "W* n \r\n Q "},
      {"intersections nest",
       [&] {
         Items v = clipPath(5);
         // An intersection after a copy opens a second level inside the first, and both are closed
         // as Q Q.
         for (auto& item : clipPath(1)) v.push_back(std::move(item));
         return v;
       },
       "\r\n q \r\n" + kCorner + "W* n \r\n" + "\r\n q \r\n" + kCorner + "W* n \r\n Q Q "},
      {"other modes and empty paths set no clip",
       [&] {
         Items v = clipPath(2);
         // Mode 2 writes nothing, and this select-clip has no collected path, so the whole case
         // produces no content.
         v.push_back(PathOp(P::opSelectClip, std::nullopt, std::nullopt, false, 5));
         return v;
       },
       ""},
  });
}

TEST(PdfPaths, ClipRegions) {
  // (10, 20)-(30, 40) and (50, 60)-(70, 80), each as a closed path, one point per line.
  const std::string two =
      "7.5000 777.0000 m \r\n22.5000 777.0000 l \r\n22.5000 762.0000 l \r\n7.5000 762.0000 l "
      "\r\n7.5000 777.0000 l \r\n37.5000 747.0000 m \r\n52.5000 747.0000 l \r\n52.5000 732.0000 l "
      "\r\n37.5000 732.0000 l \r\n37.5000 747.0000 l \r\n";
  // Each rectangle is written as five points with the first repeated, for example (10, 20) becomes
  // (7.5, 792 - 15 = 777).
  const std::vector<TRect> rects = {{10, 20, 30, 40}, {50, 60, 70, 80}};
  const std::vector<TRect> one = {{10, 20, 30, 40}};
  const std::string line = kBlackPen + "0.0000 792.0000 m 6.0000 792.0000 l S";
  // Cases that expect one rectangle take the part of two before its second figure, which starts at
  // "37.5".
  RunCases({
      {"two rectangles, then a reset", [&] { return List(Clip(1, rects), ClipReset()); },
       " q " + two + " W* n \r\n Q \r\n"},
      {"shapes under a clip are not wrapped",
       [&] {
         // The clipped line is written without q/Q of its own; after the reset, the same line gets
         // its usual q/Q wrapping.
         return List(Clip(5, one), Shape(stLine, {{0, 0}, {8, 0}}), ClipReset(),
                     Shape(stLine, {{0, 0}, {8, 0}}));
       },
       " q " + two.substr(0, two.find("37.5")) + " W* n \r\n\r\n" + line + "\r\n Q \r\n\r\nq " +
           line + "\r\nQ"},
      {"a reset without a clip writes nothing", [] { return List(ClipReset()); }, ""},
      {"while a clip is active: copy and one-rectangle intersections write nothing",
       [&] { return List(Clip(5, rects), Clip(5, one), Clip(1, one)); },
       " q " + two + " W* n \r\n Q "},
      {"while a clip is active: two rectangles intersected nest a level",
       [&] { return List(Clip(1, one), Clip(1, rects), ClipReset()); },
       " q " + two.substr(0, two.find("37.5")) + " W* n \r\n q " + two + " W* n \r\n Q Q \r\n"},
      {"other modes write a blank", [&] { return List(Clip(3, rects)); }, " "},
      {"the end of the metafile ends the clip",
       [&] { return List(Clip(1, one), std::make_unique<TgtEOFItem>(), ClipReset()); },
       " q " + two.substr(0, two.find("37.5")) + " W* n \r\n Q "},
  });
}

TEST(PdfPaths, BrokenItemsAreLeftOut) {
  // Items with NaN or infinite coordinates must be dropped whole, writing nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using P = TgtPathItem;
  RunCases({
      {"not a number",
       [&] {
         return List(Shape(stLine, {{nan, 0}, {8, 0}}));
       },
       ""},
      {"infinite",
       [&] {
         return List(Shape(stRectangle, {{0, 0}, {inf, 8}}, MakePen(), kRed));
       },
       ""},
      {"far off any page",
       [] {
         // Finite but far beyond any page, so the ellipse is dropped.
         return List(Shape(stEllipse, {{0, 0}, {1e300, 8}}));
       },
       ""},
      {"a pen wider than any page",
       [] {
         // A pen width of 2^30 is treated like an out-of-range coordinate.
         return List(Shape(stLine, {{0, 0}, {8, 0}}, MakePen(clBlack, 1 << 30)));
       },
       ""},
      {"a line without its end",
       [] {
         // The line, arc, ellipse and polygon cases each lack the points or extent their shape
         // needs, so nothing is written.
         return List(Shape(stLine, {{0, 0}}));
       },
       ""},
      {"an arc without its points",
       [] {
         return List(Shape(stArc, {{0, 0}, {8, 8}}));
       },
       ""},
      {"an ellipse of no height",
       [] {
         return List(Shape(stEllipse, {{0, 0}, {8, 0}}));
       },
       ""},
      {"a polygon of one point",
       [] {
         return List(Shape(stPolygon, {{0, 0}}, MakePen(), kRed));
       },
       ""},
      {"a point count beyond the points",
       [] {
         auto s = Shape(stPolyline, {{0, 0}, {8, 0}});
         // Only the two points present are drawn; the count of 1000 does not read past them.
         s->PointCount = 1000;
         return List(std::move(s));
       },
       "\r\nq\r\n" + kBlackPen + "0.0000 792.0000 m 6.0000 792.0000 l S\r\nQ"},
      {"poly-polygon counts beyond the points",
       [] {
         auto pp = std::make_unique<TgtPolyPolygonItem>();
         pp->Brush = MakeBrush(clWhite);
         pp->PolygonCount = 5;
         // Counts and PolygonCount disagree with the three points; only one figure, (0, 0) to (8,
         // 0), reaches the output, filled with white.
         pp->Counts = {9, 2, 100, -1};
         pp->Points = {{0, 0}, {8, 0}, {0, 8}};
         return List(std::move(pp));
       },
       "\r\nq\r\n1.0000 1.0000 1.0000 rg\r\n0.0000 792.0000 m \r\n6.0000 792.0000 l \r\nf\r\nQ"},
      {"painting without a path", [] { return List(PathOp(P::opFill, MakePen(), kRed)); }, ""},
      {"a clip path without a path",
       [] { return List(PathOp(P::opSelectClip, std::nullopt, std::nullopt, false, 5)); }, ""},
      {"an unclosed path at the end of the page", [] { return List(PathOp(P::opBegin), Box()); },
       ""},
      {"a clip of no rectangles", [] { return List(Clip(1, {})); }, ""},
  });
}

TEST(PdfPaths, ClipLevelsAreBoundedAndBalanced) {
  Items v;
  // Each clip of two rectangles would nest another level, yet the output has 24 q and 24 Q, so
  // nesting stops well short of 100 and every q is still closed.
  for (int i = 0; i < 100; ++i) v.push_back(Clip(1, {{0, 0, 8, 8}, {2, 2, 4, 4}}));
  const std::string body = Body(std::move(v));
  // The counts are taken over the page body only, where q and Q appear only as operators.
  std::size_t q = 0, Q = 0;
  for (char c : body) {
    q += c == 'q';
    Q += c == 'Q';
  }
  EXPECT_EQ(q, 24u);
  EXPECT_EQ(Q, 24u);
}

// A path begun and a clip set on the first page must not reach the second page.
TEST(PdfPaths, DrawingStateStartsAfreshOnEachPage) {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  e.CurrentItems().push_back(PathOp(TgtPathItem::opBegin));
  e.CurrentItems().push_back(Clip(1, {{0, 0, 8, 8}}));
  e.NewPage();
  // Were the path still collecting, the line would add to it; were the clip active, the line
  // would not be wrapped.
  e.CurrentItems().push_back(Shape(stLine, {{0, 0}, {8, 0}}));
  e.EndDoc();
  const std::string file = out.str();
  // On the second page the line is a separate stroke in its own q/Q, so neither the open path nor
  // the clip carried over.
  EXPECT_NE(file.find("re f \r\n\r\nQ\r\nq " + kBlackPen +
                      "0.0000 792.0000 m 6.0000 792.0000 l S\r\nQ\r\nQ\r\n"),
            std::string::npos);
  // The first page's clip level is closed before the page's own closing Q.
  EXPECT_NE(file.find(" W* n \r\n Q \r\nQ\r\n"), std::string::npos);
}
