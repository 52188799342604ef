// Shapes as page content: lines, rectangles, round rectangles, ellipses, polygons and polylines,
// arcs, chords, pies, poly-Béziers, poly-polygons and poly-shapes, with the pen and brush they
// are drawn with.
//
// Operators are built as text: a shape's geometry is its operators joined by single spaces, and
// the painting operator follows it after one space. A shape that cannot be drawn (a coordinate
// that is not finite or lies far off any page, a pen wider than any page, too few points, an
// ellipse of no size) is left out of the page; the rest of the page is written as usual.
#include <algorithm>
#include <cmath>

#include "gtCstPDFEng.h"
#include "gtCstPDFEngShapes_p.h"

namespace pdf_shapes {

bool Drawable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

bool Drawable(const TgtPoints& points, int n) {
  for (int i = 0; i < n; ++i) {
    const auto& p = points[static_cast<std::size_t>(i)];
    if (!Drawable(p.X) || !Drawable(p.Y)) return false;
  }
  return true;
}

bool Strokes(const TPen& pen, bool zeroWidthStrokes) {
  if (pen.Style == TPenStyle::psClear) return false;
  return pen.Width > 0 || zeroWidthStrokes;
}

bool PenDrawable(const TPen& pen) { return pen.Width <= kMaxPenWidth; }

bool Fills(const TBrush* brush) { return brush && brush->Style != TBrushStyle::bsClear; }

const char* DashPrefix(TPenStyle style) {
  switch (style) {
    case TPenStyle::psSolid: return "[]0 d ";
    case TPenStyle::psDash: return "[16 8]0 d ";
    case TPenStyle::psDot: return "[3 4]0 d ";
    case TPenStyle::psDashDot: return "[8 4 2 4]0 d ";
    case TPenStyle::psDashDotDot: return "[8 4 2 4 2 8]0 d ";
    default: return "";
  }
}

std::vector<TArcSegment> ArcSegments(double cx, double cy, double rx, double ry, double start,
                                     double sweep, double factor) {
  std::vector<TArcSegment> out;
  const auto at = [&](double t) { return TgtPoint{cx + rx * std::cos(t), cy - ry * std::sin(t)}; };
  // The tangent at t, as long as the radii: control points lie a fraction of it away.
  const auto tangent = [&](double t) { return TgtPoint{-rx * std::sin(t), -ry * std::cos(t)}; };
  double done = 0;
  while (sweep - done > 1e-9) {
    const double piece = std::min(90.0, sweep - done);
    const double t1 = (start + done) * M_PI / 180, t2 = (start + done + piece) * M_PI / 180;
    double k = factor;
    if (k <= 0) {
      const double half = (t2 - t1) / 2;
      k = 4.0 / 3.0 * (1 - std::cos(half)) / std::sin(half);
    }
    const TgtPoint p0 = at(t1), p3 = at(t2), d0 = tangent(t1), d3 = tangent(t2);
    out.push_back({{p0.X + k * d0.X, p0.Y + k * d0.Y}, {p3.X - k * d3.X, p3.Y - k * d3.Y}, p3});
    done += piece;
  }
  return out;
}

double PointAngle(double cx, double cy, double rx, double ry, double x, double y) {
  // The parameter of the ellipse point on the ray from the centre through (x, y), counter-
  // clockwise from the right as the page shows it (item y grows downwards).
  double a = std::atan2((cy - y) * rx, (x - cx) * ry) * 180 / M_PI;
  if (a < 0) a += 360;
  return a;
}

}  // namespace pdf_shapes

using namespace pdf_shapes;

// ---- building blocks --------------------------------------------------------------------------

std::string TgtCustomPDFEngine::UserPoint(double x, double y) const {
  std::string s;
  AppendPDFNumber(s, MapX(x));
  s += ' ';
  AppendPDFNumber(s, MapY(y));
  return s;
}

std::string TgtCustomPDFEngine::StrokeSetup(const TPen& pen) const {
  const double width = std::max(0, pen.Width) * 72.0 / ScreenPPI();
  return DashPrefix(pen.Style) + FormatPDFNumber(width) + " w " + FormatPDFColor(pen.Color) +
         " RG ";
}

void TgtCustomPDFEngine::WriteShape(const std::string& operators) {
  if (operators.empty()) return;
  if (drawing_.ClipActive)
    pageContent_ += "\r\n" + operators + "\r\n";
  else
    pageContent_ += "\r\nq\r\n" + operators + "\r\nQ";
}

void TgtCustomPDFEngine::StartPathAt(double x, double y) {
  if (!drawing_.FirstPointPending) return;
  drawing_.FirstPointPending = false;
  drawing_.PathStart = {x, y};
  drawing_.PathLast = {x, y};
  drawing_.PathText += UserPoint(x, y) + " m ";
}

namespace {

// The operators of a shape that is filled and stroked separately over the same geometry.
std::string FillThenStroke(const std::string& fill, const std::string& stroke,
                           const std::string& geometry, const char* fillOp, const char* strokeOp) {
  std::string ops;
  if (!fill.empty()) ops += fill + geometry + fillOp;
  if (!stroke.empty()) ops += stroke + geometry + strokeOp;
  return ops;
}

}  // namespace

// ---- lines and boxes --------------------------------------------------------------------------

void TgtCustomPDFEngine::RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) {
  if (!Drawable(x1) || !Drawable(y1) || !Drawable(x2) || !Drawable(y2) || !PenDrawable(pen)) return;
  if (Collecting()) {
    StartPathAt(x1, y1);
    drawing_.PathText += UserPoint(x2, y2) + " l ";
    drawing_.PathLast = {x2, y2};
    return;
  }
  if (!Strokes(pen, true)) return;
  const std::string ops = StrokeSetup(pen) + UserPoint(x1, y1) + " m " + UserPoint(x2, y2) + " l S";
  // Lines open their level with a blank rather than a line break.
  if (drawing_.ClipActive)
    pageContent_ += "\r\n" + ops + "\r\n";
  else
    pageContent_ += "\r\nq " + ops + "\r\nQ";
}

void TgtCustomPDFEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1,
                                         double x2, double y2) {
  if (!Drawable(x1) || !Drawable(y1) || !Drawable(x2) || !Drawable(y2) || !PenDrawable(pen)) return;
  const double left = std::min(x1, x2), bottom = std::max(y1, y2);
  const std::string geometry = UserPoint(left, bottom) + " " +
                               FormatPDFNumber(MapWidth(std::fabs(x2 - x1))) + " " +
                               FormatPDFNumber(MapHeight(std::fabs(y2 - y1))) + " re";
  if (Collecting()) {
    StartPathAt(x1, y1);
    drawing_.PathText += geometry + " ";
    drawing_.PathLast = {left, bottom};  // where "re" leaves the current point
    return;
  }
  WriteShape(FillThenStroke(Fills(brush) ? BrushFill(*brush) : "",
                            Strokes(pen, true) ? StrokeSetup(pen) : "", geometry, " f ", " s"));
}

namespace {

// "x1 y1 x2 y2 x3 y3 c" for each segment, or "x1 y1 x3 y3 y" when the second control point is the
// end point; each preceded by a space.
template <typename PointText>
void AppendSegments(std::string& out, const std::vector<TArcSegment>& segments,
                    const PointText& point) {
  for (const auto& s : segments) {
    if (s.Control2 == s.End)
      out += " " + point(s.Control1) + " " + point(s.End) + " y";
    else
      out += " " + point(s.Control1) + " " + point(s.Control2) + " " + point(s.End) + " c";
  }
}

}  // namespace

void TgtCustomPDFEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1,
                                         double x2, double y2, double cornerWidth,
                                         double cornerHeight) {
  if (!Drawable(x1) || !Drawable(y1) || !Drawable(x2) || !Drawable(y2) || !Drawable(cornerWidth) ||
      !Drawable(cornerHeight) || !PenDrawable(pen))
    return;
  const double l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2),
               b = std::max(y1, y2);
  const double rx = std::min(std::fabs(cornerWidth) / 2, (r - l) / 2);
  const double ry = std::min(std::fabs(cornerHeight) / 2, (b - t) / 2);
  const auto point = [this](const TgtPoint& p) { return UserPoint(p.X, p.Y); };
  // Counter-clockwise from the right edge's lower end: each edge, then the corner after it.
  std::string geometry = UserPoint(r, b - ry) + " m " + UserPoint(r, t + ry) + " l";
  const auto corner = [&](double cx, double cy, double start) {
    if (rx > 0 && ry > 0)
      AppendSegments(geometry, ArcSegments(cx, cy, rx, ry, start, 90, kQuarterFactor), point);
  };
  corner(r - rx, t + ry, 0);
  geometry += " " + UserPoint(l + rx, t) + " l";
  corner(l + rx, t + ry, 90);
  geometry += " " + UserPoint(l, b - ry) + " l";
  corner(l + rx, b - ry, 180);
  geometry += " " + UserPoint(r - rx, b) + " l";
  corner(r - rx, b - ry, 270);
  WriteShape(FillThenStroke(Fills(brush) ? BrushFill(*brush) : "",
                            Strokes(pen, false) ? StrokeSetup(pen) : "", geometry, " f ", " s"));
}

void TgtCustomPDFEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1,
                                       double x2, double y2) {
  if (!Drawable(x1) || !Drawable(y1) || !Drawable(x2) || !Drawable(y2) || !PenDrawable(pen)) return;
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  if (rx <= 0 || ry <= 0) return;
  std::string geometry = UserPoint(cx + rx, cy) + " m";
  AppendSegments(geometry, ArcSegments(cx, cy, rx, ry, 0, 360, kQuarterFactor),
                 [this](const TgtPoint& p) { return UserPoint(p.X, p.Y); });
  WriteShape(FillThenStroke(Fills(brush) ? BrushFill(*brush) : "",
                            Strokes(pen, true) ? StrokeSetup(pen) : "", geometry, " f ", " s"));
}

// ---- point lists ------------------------------------------------------------------------------

void TgtCustomPDFEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                       const TPen& pen, bool isPolygon) {
  const int n = std::min(count, static_cast<int>(points.size()));
  if (n < 2 || !Drawable(points, n) || !PenDrawable(pen)) return;
  const auto at = [&](int i) { return points[static_cast<std::size_t>(i)]; };
  if (Collecting()) {
    // A polygon is a figure of its own; a polyline continues the figure being collected.
    if (isPolygon) drawing_.FirstPointPending = true;
    const bool continues = !drawing_.FirstPointPending;
    StartPathAt(at(0).X, at(0).Y);
    for (int i = continues ? 0 : 1; i < n; ++i)
      drawing_.PathText += UserPoint(at(i).X, at(i).Y) + " l ";
    if (isPolygon) drawing_.PathText += "h ";
    drawing_.PathLast = isPolygon ? at(0) : at(n - 1);
    return;
  }
  std::string geometry = UserPoint(at(0).X, at(0).Y) + " m";
  for (int i = 1; i < n; ++i) geometry += " " + UserPoint(at(i).X, at(i).Y) + " l";
  if (!isPolygon) {
    if (Strokes(pen, true)) WriteShape(StrokeSetup(pen) + geometry + " S");
    return;
  }
  // The outline is closed: a polygon's last point joins its first.
  const bool fill = Fills(brush), stroke = Strokes(pen, false);
  if (fill && stroke)
    WriteShape(StrokeSetup(pen) + BrushFill(*brush) + geometry + " b");
  else if (fill)
    WriteShape(BrushFill(*brush) + geometry + " f");
  else if (stroke)
    WriteShape(StrokeSetup(pen) + geometry + " s");
}

void TgtCustomPDFEngine::RenderPolyShape(TgtPolyShapeItem& item, bool isPolygon) {
  if (item.Shapes.empty() || !item.Shapes.front()) return;
  const TgtShapeItem& first = *item.Shapes.front();
  if (!PenDrawable(first.Pen)) return;
  std::string geometry;
  for (const auto& shape : item.Shapes) {
    if (!shape) continue;
    const int n = std::min(shape->PointCount, static_cast<int>(shape->Points.size()));
    if (n < 2 || !Drawable(shape->Points, n)) continue;
    const auto& p = shape->Points;
    if (!geometry.empty()) geometry += " ";
    geometry += UserPoint(p[0].X, p[0].Y) + " m";
    for (int i = 1; i < n; ++i)
      geometry += " " +
                  UserPoint(p[static_cast<std::size_t>(i)].X, p[static_cast<std::size_t>(i)].Y) +
                  " l";
    if (isPolygon) geometry += " " + UserPoint(p[0].X, p[0].Y) + " l";
  }
  if (geometry.empty()) return;
  const bool fill = isPolygon && Fills(first.Brush.get()), stroke = Strokes(first.Pen, !isPolygon);
  if (fill && stroke)
    WriteShape(StrokeSetup(first.Pen) + BrushFill(*first.Brush) + geometry + " B");
  else if (fill)
    WriteShape(BrushFill(*first.Brush) + geometry + " f");
  else if (stroke)
    WriteShape(StrokeSetup(first.Pen) + geometry + " S");
}

void TgtCustomPDFEngine::RenderPolyBezier(const TgtPoints& points, int count, const TPen& pen) {
  const int n = std::min(count, static_cast<int>(points.size()));
  if (n < 1 || !Drawable(points, n) || !PenDrawable(pen)) return;
  const auto point = [&](int i) {
    return UserPoint(points[static_cast<std::size_t>(i)].X, points[static_cast<std::size_t>(i)].Y);
  };
  std::string curves;
  for (int i = 1; i + 2 < n; i += 3)
    curves += " " + point(i) + " " + point(i + 1) + " " + point(i + 2) + " c";
  if (Collecting()) {
    // The first point is where the curves start: the collected figure's current point, or the
    // start of a figure of its own when the path is elsewhere (the move to it makes no item).
    if (!drawing_.FirstPointPending && !(points[0] == drawing_.PathLast))
      drawing_.PathText += UserPoint(points[0].X, points[0].Y) + " m ";
    StartPathAt(points[0].X, points[0].Y);
    if (!curves.empty()) drawing_.PathText += curves.substr(1) + " ";
    if (n >= 4) drawing_.PathLast = points[static_cast<std::size_t>(1 + (n - 1) / 3 * 3 - 1)];
    return;
  }
  if (n <= 3 || !Strokes(pen, false)) return;
  WriteShape(StrokeSetup(pen) + point(0) + " m" + curves + " S");
}

void TgtCustomPDFEngine::RenderPolyPolygon(TgtPolyPolygonItem& item) {
  if (!Fills(&item.Brush)) return;
  std::string geometry;
  std::size_t next = 0;
  const std::size_t polygons =
      std::min<std::size_t>(item.Counts.empty() ? 0 : item.Counts.size() - 1,
                            static_cast<std::size_t>(std::max(0, item.PolygonCount)));
  for (std::size_t k = 0; k < polygons; ++k) {
    const int count = item.Counts[k + 1];
    if (count < 0 || static_cast<std::size_t>(count) > item.Points.size() - next) break;
    const std::size_t end = next + static_cast<std::size_t>(count);
    bool drawable = count >= 2;
    for (std::size_t i = next; i < end && drawable; ++i)
      drawable = Drawable(item.Points[i].X) && Drawable(item.Points[i].Y);
    for (std::size_t i = next; i < end && drawable; ++i)
      geometry +=
          UserPoint(item.Points[i].X, item.Points[i].Y) + (i == next ? " m \r\n" : " l \r\n");
    next = end;
  }
  if (geometry.empty()) return;
  std::string fill;
  if (item.Brush.Style == TBrushStyle::bsSolid)
    fill = FormatPDFColor(item.Brush.Color) + " rg\r\n";
  else
    fill = "/CSP cs " + FormatPDFColor(item.Brush.Color) + " /" + UsePattern(item.Brush.Style) +
           " scn n\r\n";
  WriteShape(fill + geometry + (item.Alternate ? "f*" : "f"));
}

// ---- arcs -------------------------------------------------------------------------------------

namespace {

struct TArcBox {
  double Cx, Cy, Rx, Ry, Start, Sweep;
};

// The box and the two points as the ellipse, its start angle and its counter-clockwise sweep; a
// start and end on the same ray draw the whole ellipse. False when nothing can be drawn.
bool ArcBox(double x1, double y1, double x2, double y2, double xs, double ys, double xe, double ye,
            TArcBox& box) {
  for (double v : {x1, y1, x2, y2, xs, ys, xe, ye})
    if (!Drawable(v)) return false;
  box.Cx = (x1 + x2) / 2;
  box.Cy = (y1 + y2) / 2;
  box.Rx = std::fabs(x2 - x1) / 2;
  box.Ry = std::fabs(y2 - y1) / 2;
  if (box.Rx <= 0 || box.Ry <= 0) return false;
  box.Start = PointAngle(box.Cx, box.Cy, box.Rx, box.Ry, xs, ys);
  double end = PointAngle(box.Cx, box.Cy, box.Rx, box.Ry, xe, ye);
  while (end <= box.Start) end += 360;
  box.Sweep = end - box.Start;
  return true;
}

// "x y m" at the arc's start, then its cubic pieces.
template <typename PointText>
std::string ArcGeometry(const TArcBox& a, const PointText& point) {
  const double t = a.Start * M_PI / 180;
  std::string geometry =
      point(TgtPoint{a.Cx + a.Rx * std::cos(t), a.Cy - a.Ry * std::sin(t)}) + " m";
  AppendSegments(geometry, ArcSegments(a.Cx, a.Cy, a.Rx, a.Ry, a.Start, a.Sweep), point);
  return geometry;
}

}  // namespace

void TgtCustomPDFEngine::RenderArc(const TPen& pen, double x1, double y1, double x2, double y2,
                                   double xs, double ys, double xe, double ye) {
  TArcBox a;
  if (!ArcBox(x1, y1, x2, y2, xs, ys, xe, ye, a) || !PenDrawable(pen) || !Strokes(pen, false))
    return;
  const auto point = [this](const TgtPoint& p) { return UserPoint(p.X, p.Y); };
  WriteShape(StrokeSetup(pen) + ArcGeometry(a, point) + " S");
}

void TgtCustomPDFEngine::RenderChord(const TPen& pen, const TBrush* brush, double x1, double y1,
                                     double x2, double y2, double xs, double ys, double xe,
                                     double ye) {
  TArcBox a;
  if (!ArcBox(x1, y1, x2, y2, xs, ys, xe, ye, a) || !PenDrawable(pen)) return;
  const auto point = [this](const TgtPoint& p) { return UserPoint(p.X, p.Y); };
  // Filling and "s" both close the arc with the chord.
  WriteShape(FillThenStroke(Fills(brush) ? BrushFill(*brush) : "",
                            Strokes(pen, false) ? StrokeSetup(pen) : "", ArcGeometry(a, point),
                            " f ", " s"));
}

void TgtCustomPDFEngine::RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1,
                                   double x2, double y2, double xs, double ys, double xe,
                                   double ye) {
  TArcBox a;
  if (!ArcBox(x1, y1, x2, y2, xs, ys, xe, ye, a) || !PenDrawable(pen)) return;
  const auto point = [this](const TgtPoint& p) { return UserPoint(p.X, p.Y); };
  WriteShape(FillThenStroke(
      Fills(brush) ? BrushFill(*brush) : "", Strokes(pen, false) ? StrokeSetup(pen) : "",
      ArcGeometry(a, point) + " " + UserPoint(a.Cx, a.Cy) + " l", " f ", " s"));
}
