// Shapes, paths and clips as PDF page content: one table of exact operators per family, worked
// out by hand for a Letter page at 96 pixels per inch (x' = 0.75 x, y' = 792 - 0.75 y, a pen
// pixel is 0.75 points).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ShapeItems.h"

using namespace pdf_test;

namespace {

// (100, 100)-(200, 140): its lower-left corner and size in points.
const std::string kBox = "75.0000 687.0000 75.0000 30.0000 re";

}  // namespace

// Each case pairs a label, a lambda that builds the item list and the exact page content expected.
// Here both points map through x' = 0.75 x and y' = 792 - 0.75 y: (100, 100) becomes 75, 717 and
// (200, 100) becomes 150, 717. The shape takes the default pen, whose operators kBlackPen holds.
TEST(PdfShapes, LinesAndPens) {
  RunCases({
      {"solid",
       [] {
         return List(Shape(stLine, {{100, 100}, {200, 100}}));
       },
       "\r\nq " + kBlackPen + "75.0000 717.0000 m 150.0000 717.0000 l S\r\nQ"},
      {"zero-width dashed lines are still stroked",
       [] {
         // A width of 0 is written as 0.0000 w, yet the [16 8] dash array and the S stroke remain.
         // Red becomes 1 0 0 RG.
         return List(Shape(stLine, {{100, 100}, {200, 100}}, MakePen(clRed, 0, TPenStyle::psDash)));
       },
       "\r\nq [16 8]0 d 0.0000 w 1.0000 0.0000 0.0000 RG 75.0000 717.0000 m 150.0000 717.0000 l "
       "S\r\nQ"},
      {"dot",
       [] {
         // Width 4 pixels is 3 points, so 3.0000 w. The dot pattern is [3 4], and (0, 4) ends at
         // y' = 792 - 3 = 789.
         return List(Shape(stLine, {{0, 0}, {0, 4}}, MakePen(clBlack, 4, TPenStyle::psDot)));
       },
       "\r\nq [3 4]0 d 3.0000 w 0.0000 0.0000 0.0000 RG 0.0000 792.0000 m 0.0000 789.0000 l "
       "S\r\nQ"},
      {"dash dot dot",
       [] {
         // One pixel of pen is 0.75 points, and x = 4 ends at 3.0000.
         return List(Shape(stLine, {{0, 0}, {4, 0}}, MakePen(clBlack, 1, TPenStyle::psDashDotDot)));
       },
       "\r\nq [8 4 2 4 2 8]0 d 0.7500 w 0.0000 0.0000 0.0000 RG 0.0000 792.0000 m 3.0000 792.0000 "
       "l "
       "S\r\nQ"},
      {"inside frame: no dash prefix",
       [] {
         // Unlike the solid pen, which writes an empty "[]0 d", this style writes no dash operator
         // at all.
         return List(
             Shape(stLine, {{0, 0}, {4, 0}}, MakePen(clBlack, 1, TPenStyle::psInsideFrame)));
       },
       "\r\nq 0.7500 w 0.0000 0.0000 0.0000 RG 0.0000 792.0000 m 3.0000 792.0000 l S\r\nQ"},
      {"a clear pen draws no line",
       [] {
         // The expected text is empty: not even the q/Q pair is written for a clear pen.
         return List(Shape(stLine, {{0, 0}, {4, 0}}, MakePen(clBlack, 1, TPenStyle::psClear)));
       },
       ""},
  });
}

// The re operator takes the lower-left corner and the size. The lower edge y = 140 maps to 792 -
// 105 = 687, the width 100 to 75 points and the height 40 to 30 points.
TEST(PdfShapes, Rectangles) {
  RunCases({
      {"filled, clear pen",
       [] {
         // With a clear pen only the fill is written, with f and no stroke operators. Blue is 0 0
         // 1 rg.
         return List(Shape(stRectangle, {{100, 100}, {200, 140}},
                           MakePen(clBlack, 1, TPenStyle::psClear), MakeBrush(clBlue)));
       },
       "\r\nq\r\n0.0000 0.0000 1.0000 rg " + kBox + " f \r\nQ"},
      {"corners given the other way round",
       [] {
         // The corners are put in order first, so the reversed pair yields the same re as kBox.
         return List(Shape(stRectangle, {{200, 140}, {100, 100}},
                           MakePen(clBlack, 1, TPenStyle::psClear), MakeBrush(clBlue)));
       },
       "\r\nq\r\n0.0000 0.0000 1.0000 rg " + kBox + " f \r\nQ"},
      {"hatched with a visible pen",
       [] {
         // The hatch uses the pattern colour space CSP, set with cs, and the colour comes before
         // the /PH pattern name in scn: 128/255 = 0.5020. Next comes the fill, then the stroke
         // with the 2-pixel pen (1.5 points), closed by s.
         return List(Shape(stRectangle, {{100, 100}, {200, 140}}, MakePen(clBlack, 2),
                           MakeBrush(RGB(0, 128, 0), TBrushStyle::bsHorizontal)));
       },
       "\r\nq\r\n/CSP cs 0.0000 0.5020 0.0000 /PH scn n " + kBox +
           " f []0 d 1.5000 w 0.0000 0.0000 0.0000 RG " + kBox + " s\r\nQ"},
      {"outline only",
       [] {
         // With the default brush nothing is filled; s closes and strokes the box.
         return List(Shape(stRectangle, {{100, 100}, {200, 140}}));
       },
       "\r\nq\r\n" + kBlackPen + kBox + " s\r\nQ"},
      {"clear brush, zero-width pen: the outline",
       [] {
         // A clear brush gives no fill, and the zero-width pen still outlines the box at 0.0000 w.
         return List(Shape(stRectangle, {{100, 100}, {200, 140}}, MakePen(clBlack, 0),
                           MakeBrush(clRed, TBrushStyle::bsClear)));
       },
       "\r\nq\r\n[]0 d 0.0000 w 0.0000 0.0000 0.0000 RG " + kBox + " s\r\nQ"},
  });
}

// Three brushes share two hatch styles, because the vertical style is used twice.
TEST(PdfShapes, HatchPatternsAreRegisteredOncePerDocument) {
  Items v;
  for (auto style : {TBrushStyle::bsVertical, TBrushStyle::bsVertical, TBrushStyle::bsCross})
    v.push_back(Shape(stRectangle, {{0, 0}, {10, 10}}, MakePen(), MakeBrush(clBlack, style)));
  // The writer returns the whole file, so the resources and pattern objects can be searched as
  // text.
  const std::string file = TPageWriter{}.Write(std::move(v));
  // The first pattern used gets the number after the page's three objects.
  EXPECT_NE(file.find("/Pattern <</PV 9 0 R/PC 10 0 R>>"), std::string::npos);
  // The scn calls give RGB components together with a pattern name, which needs this pattern
  // colour space over DeviceRGB.
  EXPECT_NE(file.find("/ColorSpace <</CSP [/Pattern /DeviceRGB]>>"), std::string::npos);
  // A PaintType 2 tiling pattern is uncoloured, so this counts the pattern objects. Two means the
  // repeated vertical brush reused its first pattern.
  std::size_t count = 0;
  for (auto at = file.find("/PaintType 2"); at != std::string::npos;
       at = file.find("/PaintType 2", at + 1))
    ++count;
  EXPECT_EQ(count, 2u);
  // The vertical tile is one line at x = 2.5 from y 0 to 5, with cap 2 and join 2. Its 31 bytes
  // are counted from "2 J" through the final S.
  EXPECT_NE(file.find("/Length 31\r\n>>\r\nstream\r\n2 J 2 j 0.3 w 2.5 0 m 2.5 5 l S\r\nendstream"),
            std::string::npos);
}

TEST(PdfShapes, CurvedBoxes) {
  // The ellipse in (100, 100)-(200, 140): centre (150, 120), half-axes 50 and 20; the control
  // points lie 0.5522847498307935 of a half-axis from the extremes: 27.6142 and 11.0457 pixels.
  const std::string ellipse =
      "150.0000 702.0000 m 150.0000 710.2843 133.2107 717.0000 112.5000 717.0000 c "
      "91.7893 717.0000 75.0000 710.2843 75.0000 702.0000 c "
      "75.0000 693.7157 91.7893 687.0000 112.5000 687.0000 c "
      "133.2107 687.0000 150.0000 693.7157 150.0000 702.0000 c";
  // The round rectangle in the same box with a 20 x 20 corner ellipse: quarter circles of 10
  // pixels (7.5 points) joined by the straight edges.
  const std::string roundRect =
      "150.0000 694.5000 m 150.0000 709.5000 l 150.0000 713.6421 146.6421 717.0000 142.5000 "
      "717.0000 c 82.5000 717.0000 l 78.3579 717.0000 75.0000 713.6421 75.0000 709.5000 c "
      "75.0000 694.5000 l 75.0000 690.3579 78.3579 687.0000 82.5000 687.0000 c 142.5000 687.0000 "
      "l 146.6421 687.0000 150.0000 690.3579 150.0000 694.5000 c";
  // The ellipse starts at its right extreme (150, 702) and runs counter-clockwise through four c
  // pieces. The horizontal control offset is 27.6142 × 0.75 = 20.7107, giving 133.2107; the
  // vertical one is 11.0457 × 0.75 = 8.2843, giving 710.2843. The round rectangle starts 7.5
  // points above the bottom of its right edge, and its corner controls sit 7.5 × 0.5523 = 4.1421
  // points from the ends.
  RunCases({
      {"ellipse outline",
       [] {
         // The curve is closed and stroked by s, with no fill.
         return List(Shape(stEllipse, {{100, 100}, {200, 140}}));
       },
       "\r\nq\r\n" + kBlackPen + ellipse + " s\r\nQ"},
      {"ellipse filled, zero-width pen still strokes",
       [] {
         // The path is written twice: first filled with f, then stroked with s using the
         // zero-width pen.
         return List(Shape(stEllipse, {{100, 100}, {200, 140}}, MakePen(clBlack, 0), kRed));
       },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg " + ellipse +
           " f []0 d 0.0000 w 0.0000 0.0000 0.0000 RG " + ellipse + " s\r\nQ"},
      {"round rectangle with a zero-width pen is only filled",
       [] {
         // Here the same zero-width pen gives only the fill, with no second copy of the path.
         return List(Shape(stRoundRect, {{100, 100}, {200, 140}, {20, 20}}, MakePen(clBlack, 0),
                           MakeBrush(clWhite)));
       },
       "\r\nq\r\n1.0000 1.0000 1.0000 rg " + roundRect + " f \r\nQ"},
      {"round rectangle outlined",
       [] {
         // With no brush, only s is written after the path.
         return List(Shape(stRoundRect, {{100, 100}, {200, 140}, {20, 20}}));
       },
       "\r\nq\r\n" + kBlackPen + roundRect + " s\r\nQ"},
  });
}

TEST(PdfShapes, ArcsChordsAndPies) {
  // The circle in (100, 100)-(200, 200), radius 50 pixels. From the point to its right to the
  // point above it is a quarter turn counter-clockwise: one piece, control factor
  // 4/3 (1 - cos 45) / sin 45 = 0.5523.
  const std::string quarter =
      "150.0000 679.5000 m 150.0000 700.2107 133.2107 717.0000 112.5000 717.0000 c";
  // From the right to the left: two quarter pieces over the top.
  const std::string half = quarter + " 91.7893 717.0000 75.0000 700.2107 75.0000 679.5000 c";
  // The box is the bounding square of the circle, centre (150, 150).
  const TgtPoints box = {{100, 100}, {200, 200}};
  // The lambda appends the start and end points as the third and fourth points after the box.
  const auto with = [box](TgtPoint s, TgtPoint e) {
    TgtPoints p = box;
    p.push_back(s);
    p.push_back(e);
    return p;
  };
  RunCases({
      {"arc",
       [&] {
         // (200, 150) is the right extreme, which maps to (150, 679.5), and (150, 100) is the top.
         // The arc is stroked with S and not closed.
         return List(Shape(stArc, with({200, 150}, {150, 100})));
       },
       "\r\nq\r\n" + kBlackPen + quarter + " S\r\nQ"},
      {"arc points off the ellipse only give the rays",
       [&] {
         // Only the direction from the centre counts: (400, 150) lies on the ray to the right and
         // (150, -300) on the ray straight up, so this is the same quarter as above.
         return List(Shape(stArc, with({400, 150}, {150, -300})));
       },
       "\r\nq\r\n" + kBlackPen + quarter + " S\r\nQ"},
      {"arc with a zero-width pen",
       [&] {
         // With a zero-width pen an arc writes nothing, because it has no fill to fall back on.
         return List(Shape(stArc, with({200, 150}, {150, 100}), MakePen(clBlack, 0)));
       },
       ""},
      {"chord",
       [&] {
         // From the right extreme to the left one counter-clockwise is the upper half. The path is
         // filled with f, then stroked and closed with s along the chord.
         return List(Shape(stChord, with({200, 150}, {100, 150}), MakePen(), kRed));
       },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg " + half + " f " + kBlackPen + half + " s\r\nQ"},
      {"pie",
       [&] {
         // The pie adds a line to the centre, which maps to (112.5, 679.5), and the clear pen
         // leaves only the fill.
         return List(Shape(stPie, with({200, 150}, {150, 100}),
                           MakePen(clBlack, 1, TPenStyle::psClear), kRed));
       },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg " + quarter + " 112.5000 679.5000 l f \r\nQ"},
  });
  // Start and end on the same ray: the whole ellipse, in four pieces.
  const std::string full = Body(List(Shape(stArc, with({200, 150}, {200, 150}))));
  // Start and end on one ray give a whole turn, which is split into four quarter pieces.
  std::size_t pieces = 0;
  for (auto at = full.find(" c"); at != std::string::npos; at = full.find(" c", at + 1)) ++pieces;
  EXPECT_EQ(pieces, 4u) << full;
}

TEST(PdfShapes, PointLists) {
  const TgtPoints triangle = {{100, 100}, {200, 100}, {150, 140}};
  // The apex (150, 140) maps to 112.5, 792 - 105 = 687.
  const std::string tri = "75.0000 717.0000 m 150.0000 717.0000 l 112.5000 687.0000 l";
  const TgtPoints bezier = {{100, 100}, {120, 80}, {180, 80}, {200, 100}};
  // In the polygon cases the operator follows pen and brush: b fills, closes and strokes, f only
  // fills, s closes and strokes, and the polyline's S strokes without closing.
  RunCases({
      {"polygon filled and outlined, closed",
       [&] { return List(Shape(stPolygon, triangle, MakePen(), kRed)); },
       "\r\nq\r\n" + kBlackPen + "1.0000 0.0000 0.0000 rg " + tri + " b\r\nQ"},
      {"polygon filled only",
       [&] { return List(Shape(stPolygon, triangle, MakePen(clBlack, 0), kRed)); },
       "\r\nq\r\n1.0000 0.0000 0.0000 rg " + tri + " f\r\nQ"},
      {"polygon outlined only", [&] { return List(Shape(stPolygon, triangle)); },
       "\r\nq\r\n" + kBlackPen + tri + " s\r\nQ"},
      {"polygon hatched",
       [&] {
         // The hatched fill with a clear pen writes the pattern selection and then f, with no pen
         // operators.
         return List(Shape(stPolygon, triangle, MakePen(clBlack, 1, TPenStyle::psClear),
                           MakeBrush(clBlack, TBrushStyle::bsBDiagonal)));
       },
       "\r\nq\r\n/CSP cs 0.0000 0.0000 0.0000 /PBD scn n " + tri + " f\r\nQ"},
      {"polyline", [&] { return List(Shape(stPolyline, triangle, MakePen(), kRed)); },
       "\r\nq\r\n" + kBlackPen + tri + " S\r\nQ"},
      {"poly-Bézier", [&] { return List(Shape(stPolyBezier, bezier)); },
       "\r\nq\r\n" + kBlackPen +
           "75.0000 717.0000 m 90.0000 732.0000 135.0000 732.0000 150.0000 717.0000 c S\r\nQ"},
      {"poly-Bézier: points beyond whole triples are dropped",
       [&] {
         // The six points are one start point and five more. One whole triple is drawn, and the
         // two leftover points add nothing.
         TgtPoints p = bezier;
         p.push_back({300, 300});
         p.push_back({400, 400});
         return List(Shape(stPolyBezier, p));
       },
       "\r\nq\r\n" + kBlackPen +
           "75.0000 717.0000 m 90.0000 732.0000 135.0000 732.0000 150.0000 717.0000 c S\r\nQ"},
      {"poly-Bézier of three points writes nothing",
       [&] {
         // After the start point only two remain, which is no whole triple, so the text is empty.
         return List(Shape(stPolyBezier, {{1, 1}, {2, 2}, {3, 3}}));
       },
       ""},
      {"poly-polygon, alternate rule, hatched",
       [] {
         // The output splits the five points as 3 and then 2, the second and third entries of
         // Counts. Each polygon opens with m, and (8, 8) maps to 6, 786.
         auto pp = std::make_unique<TgtPolyPolygonItem>();
         pp->Brush = MakeBrush(clBlack, TBrushStyle::bsVertical);
         pp->PolygonCount = 2;
         pp->Counts = {5, 3, 2};
         pp->Points = {{0, 0}, {100, 0}, {0, 100}, {8, 8}, {16, 8}};
         // The alternate rule gives f*, the even-odd fill.
         pp->Alternate = true;
         return List(std::move(pp));
       },
       "\r\nq\r\n/CSP cs 0.0000 0.0000 0.0000 /PV scn n\r\n0.0000 792.0000 m \r\n75.0000 792.0000 "
       "l \r\n0.0000 717.0000 l \r\n6.0000 786.0000 m \r\n12.0000 786.0000 l \r\nf*\r\nQ"},
      {"poly-polygon, solid, winding rule",
       [] {
         // Without Alternate the fill is f, the nonzero winding rule. A solid brush sets its
         // colour with rg instead of a pattern.
         auto pp = std::make_unique<TgtPolyPolygonItem>();
         pp->Brush = MakeBrush(clWhite);
         pp->PolygonCount = 1;
         pp->Counts = {2, 2};
         pp->Points = {{0, 0}, {100, 0}};
         return List(std::move(pp));
       },
       "\r\nq\r\n1.0000 1.0000 1.0000 rg\r\n0.0000 792.0000 m \r\n75.0000 792.0000 l \r\nf\r\nQ"},
      {"poly-shape of polylines: stroked with the first pen",
       [] {
         // Both polylines go into one path with one S. The first pen sets the stroke (red, 2
         // pixels = 1.5), and the blue 9-pixel pen is not used.
         auto ps = std::make_unique<TgtPolyShapeItem>();
         ps->Shapes.push_back(Shape(stPolyline, {{0, 0}, {100, 0}}, MakePen(clRed, 2)));
         ps->Shapes.push_back(Shape(stPolyline, {{0, 100}, {100, 100}}, MakePen(clBlue, 9)));
         return List(std::move(ps));
       },
       "\r\nq\r\n[]0 d 1.5000 w 1.0000 0.0000 0.0000 RG 0.0000 792.0000 m 75.0000 792.0000 l "
       "0.0000 717.0000 m 75.0000 717.0000 l S\r\nQ"},
      {"poly-shape of polygons: closed, filled and stroked",
       [] {
         // Each polygon is closed by an explicit line back to its start (0, 792) and painted with
         // B, fill and stroke.
         auto ps = std::make_unique<TgtPolyShapeItem>();
         ps->Shapes.push_back(Shape(stPolygon, {{0, 0}, {100, 0}, {0, 100}}, MakePen(), kRed));
         return List(std::move(ps));
       },
       "\r\nq\r\n" + kBlackPen +
           "1.0000 0.0000 0.0000 rg 0.0000 792.0000 m 75.0000 792.0000 l 0.0000 717.0000 l "
           "0.0000 792.0000 l B\r\nQ"},
  });
}
