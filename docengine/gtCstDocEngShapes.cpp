// The base shape hooks: each shape is drawn on a transparent bitmap exactly as large as its
// bounding box and handed to RenderShapeBitmap. Writers that draw shapes natively override the
// hooks.
#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "gtCstDocEng.h"

namespace {

// A colour for the transparent background that no part of the shape uses.
TColor KeyColor(const TPen& pen, const TBrush* brush) {
  // Candidates are tried in order, and the pen and the brush can each rule out at most one, so
  // with three candidates the loop always returns one of them.
  for (TColor key : {RGB(0xFF, 0x00, 0xFF), RGB(0x00, 0xFE, 0x01), RGB(0x01, 0x02, 0xFD)}) {
    if (ColorToRGB(pen.Color) == key) continue;
    if (brush && ColorToRGB(brush->Color) == key) continue;
    return key;
  }
  return RGB(0x12, 0x34, 0x56);
}

}  // namespace

void TgtCustomDocumentEngine::RasteriseShape(const TPen& pen, const TBrush* brush, double x1,
                                             double y1, double x2, double y2,
                                             const TCanvasPath& path) {
  // The corners may come in either order. The box is their minimum corner plus the rounded
  // absolute extents, each at least one pixel, so a horizontal line from (10,5) to (60,5) gets a
  // 50 by 1 bitmap.
  const double left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::max(1, static_cast<int>(std::lround(std::fabs(x2 - x1))));
  const int height = std::max(1, static_cast<int>(std::lround(std::fabs(y2 - y1))));
  // The product is taken in 64 bits so that a huge width times height cannot overflow int before
  // the comparison; a shape over either limit is dropped with no output.
  if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels || width > kMaxBitmapSide ||
      height > kMaxBitmapSide)
    return;  // nothing a page can show
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(width, height);
  // The bitmap is first filled with a colour that neither the pen nor the brush uses, so that
  // colour can later be declared transparent and only the drawn shape shows.
  const TColor key = KeyColor(pen, brush);
  {
    // The canvas is scoped to this block so it is destroyed before the bitmap's transparency is
    // set and the bitmap is handed on.
    TBitmapCanvas canvas(bitmap);
    canvas.FillRect({0, 0, width, height}, key);
    canvas.DrawPath(path, pen, brush, left, top);
  }
  // Fixed mode makes the chosen key colour the transparent one.
  bitmap.SetTransparent(true);
  bitmap.SetTransparentMode(TTransparentMode::tmFixed);
  bitmap.SetTransparentColor(key);
  RenderShapeBitmap(bitmap, left, top);
}

void TgtCustomDocumentEngine::RenderLine(const TPen& pen, double x1, double y1, double x2,
                                         double y2) {
  TCanvasPath path;
  path.MoveTo(x1, y1);
  path.LineTo(x2, y2);
  // A line has no interior, so no brush is passed; its bitmap covers the box spanned by the two
  // endpoints.
  RasteriseShape(pen, nullptr, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2) {
  TCanvasPath path;
  path.Rectangle(x1, y1, x2 - x1, y2 - y1);
  RasteriseShape(pen, brush, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2, double cornerWidth,
                                              double cornerHeight) {
  const double l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2),
               b = std::max(y1, y2);
  // Radii are half the corner sizes, capped at half the box: a 100 by 40 box with corners 30 by 60
  // gives rx 15 and ry 20. A zero radius in either direction falls back to a square-cornered
  // rectangle.
  const double rx = std::min(std::fabs(cornerWidth) / 2, (r - l) / 2);
  const double ry = std::min(std::fabs(cornerHeight) / 2, (b - t) / 2);
  TCanvasPath path;
  if (rx <= 0 || ry <= 0) {
    path.Rectangle(l, t, r - l, b - t);
  } else {
    // Corners as quarter ellipses.
    path.NewSubPath();
    // The quarter arcs are added in the order top-right, bottom-right, bottom-left, top-left, and
    // ClosePath closes the outline back to the first arc.
    path.EllipticArc(r - rx, t + ry, rx, ry, -M_PI / 2, 0);
    path.EllipticArc(r - rx, b - ry, rx, ry, 0, M_PI / 2);
    path.EllipticArc(l + rx, b - ry, rx, ry, M_PI / 2, M_PI);
    path.EllipticArc(l + rx, t + ry, rx, ry, M_PI, 3 * M_PI / 2);
    path.ClosePath();
  }
  RasteriseShape(pen, brush, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1,
                                            double y1, double x2, double y2) {
  TCanvasPath path;
  // The centre is the box's midpoint and the radii are its half sizes, swept over a full turn
  // starting at angle 0.
  path.EllipticArc((x1 + x2) / 2, (y1 + y2) / 2, std::fabs(x2 - x1) / 2, std::fabs(y2 - y1) / 2, 0,
                   2 * M_PI);
  RasteriseShape(pen, brush, x1, y1, x2, y2, path);
}

namespace {

// The first n points (at most the list's size) as a path, and their bounding box.
TCanvasPath PointPath(const TgtPoints& points, int n, bool close, bool curves, double& l, double& t,
                      double& r, double& b) {
  TCanvasPath path;
  // The box starts at zero and is reset to the first point when i == 0, so it covers exactly the
  // first n points. Callers pass n of at least 2, which also keeps points[0] valid.
  l = t = r = b = 0;
  for (int i = 0; i < n; ++i) {
    const auto& p = points[static_cast<std::size_t>(i)];
    if (i == 0 || p.X < l) l = p.X;
    if (i == 0 || p.Y < t) t = p.Y;
    if (i == 0 || p.X > r) r = p.X;
    if (i == 0 || p.Y > b) b = p.Y;
  }
  path.MoveTo(points[0].X, points[0].Y);
  if (curves) {
    // After the start point, each cubic segment takes two control points and an end point.
    // Trailing points that do not fill a group of three are dropped, so n = 6 gives one curve and
    // n = 7 gives two.
    for (int i = 1; i + 2 < n; i += 3) {
      const auto& c1 = points[static_cast<std::size_t>(i)];
      const auto& c2 = points[static_cast<std::size_t>(i + 1)];
      const auto& e = points[static_cast<std::size_t>(i + 2)];
      path.CurveTo(c1.X, c1.Y, c2.X, c2.Y, e.X, e.Y);
    }
  } else {
    for (int i = 1; i < n; ++i)
      path.LineTo(points[static_cast<std::size_t>(i)].X, points[static_cast<std::size_t>(i)].Y);
  }
  if (close) path.ClosePath();
  return path;
}

}  // namespace

void TgtCustomDocumentEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                            const TPen& pen, bool isPolygon) {
  // count is clamped to the list's size, and fewer than two points draw nothing.
  const int n = std::min(count, static_cast<int>(points.size()));
  if (n < 2) return;
  double l, t, r, b;
  const TCanvasPath path = PointPath(points, n, isPolygon, false, l, t, r, b);
  // A polyline is neither closed nor filled; only a polygon gets the brush. The points' bounding
  // box stands in for the two corners.
  RasteriseShape(pen, isPolygon ? brush : nullptr, l, t, r, b, path);
}

void TgtCustomDocumentEngine::RenderPolyShape(TgtPolyShapeItem& item, bool isPolygon) {
  // Each sub-shape becomes its own bitmap through RenderPolygon.
  for (auto& shape : item.Shapes)
    RenderPolygon(shape->Points, shape->PointCount, shape->Brush.get(), shape->Pen, isPolygon);
}

namespace {

// The arc of the ellipse in the box from the ray through the start point to the ray through the
// end point, drawn counter-clockwise on the page (y grows downwards).
void ArcPath(TCanvasPath& path, double x1, double y1, double x2, double y2, double xs, double ys,
             double xe, double ye) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  // A flat box adds nothing to the path.
  if (rx <= 0 || ry <= 0) return;
  // Dividing by the radii maps each point onto the unit circle, so atan2 yields the parametric
  // angle of the point where the ray meets the ellipse; on a circle this equals the geometric
  // angle.
  const double a1 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a2 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  path.EllipticArc(cx, cy, rx, ry, a1, a2, true);
}

}  // namespace

void TgtCustomDocumentEngine::RenderArc(const TPen& pen, double x1, double y1, double x2, double y2,
                                        double xs, double ys, double xe, double ye) {
  TCanvasPath path;
  ArcPath(path, x1, y1, x2, y2, xs, ys, xe, ye);
  RasteriseShape(pen, nullptr, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1,
                                        double x2, double y2, double xs, double ys, double xe,
                                        double ye) {
  TCanvasPath path;
  // Starting at the centre makes ClosePath draw the second radius, which gives a wedge; with a
  // flat box the path holds only this start point.
  path.MoveTo((x1 + x2) / 2, (y1 + y2) / 2);
  ArcPath(path, x1, y1, x2, y2, xs, ys, xe, ye);
  path.ClosePath();
  RasteriseShape(pen, brush, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderChord(const TPen& pen, const TBrush* brush, double x1,
                                          double y1, double x2, double y2, double xs, double ys,
                                          double xe, double ye) {
  TCanvasPath path;
  ArcPath(path, x1, y1, x2, y2, xs, ys, xe, ye);
  // Closing joins the arc's two ends with a straight chord.
  path.ClosePath();
  RasteriseShape(pen, brush, x1, y1, x2, y2, path);
}

void TgtCustomDocumentEngine::RenderPolyBezier(const TgtPoints& points, int count,
                                               const TPen& pen) {
  const int n = std::min(count, static_cast<int>(points.size()));
  // Four points are the minimum: one start point and one three-point segment.
  if (n < 4) return;
  double l, t, r, b;
  const TCanvasPath path = PointPath(points, n, false, true, l, t, r, b);
  RasteriseShape(pen, nullptr, l, t, r, b, path);
}
