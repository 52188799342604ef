/*
 * Draws GDI-style shapes, bitmaps and glyph runs onto a page bitmap through a TBitmapCanvas,
 * turning page pixels into bitmap pixels by multiplying by scaleX_ and scaleY_. Each shape method
 * builds a TCanvasPath in bitmap coordinates and passes it to Draw, which skips empty paths and
 * scales the pen width by the mean of the two scales. Outlines are inset by half the pen width so
 * they stay inside the shape's box. Odd-width lines move half a pixel onto pixel centres. Text
 * maps the cell's own coordinates through one rotate-and-scale transform shared by the background,
 * the glyphs and the bars.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Fonts.h"
#include "gtPagePainter_p.h"

namespace {

// Widths below 1, including 0, count as 1.
double PenWidth(const TPen& pen) { return std::max(1, pen.Width); }

// A thin line lies on whole pixels when its path runs through pixel centres.
double Centre(int v, const TPen& pen) { return v + (pen.Width % 2 == 0 ? 0.0 : 0.5); }

// A pen that draws nothing, used where only the inside is filled.
TPen ClearPen() {
  TPen none;
  none.Style = TPenStyle::psClear;
  return none;
}

// Only the colour is set; every other brush field keeps its default.
TBrush SolidBrush(TColor color) {
  TBrush brush;
  brush.Color = color;
  return brush;
}

}  // namespace

// canvas_ draws straight into page, which is why page must outlive the painter.
TgtPagePainter::TgtPagePainter(TBitmap& page, double scaleX, double scaleY)
    : scaleX_(scaleX), scaleY_(scaleY), canvas_(page) {}

TgtPagePainter::~TgtPagePainter() = default;

TPen TgtPagePainter::Scaled(const TPen& pen) const {
  TPen scaled = pen;
  scaled.Width =
      std::max(1, static_cast<int>(std::lround(PenWidth(pen) * (scaleX_ + scaleY_) / 2)));
  return scaled;
}

void TgtPagePainter::Draw(const TCanvasPath& path, const TPen& pen, const TBrush* brush) {
  // brush may be null, in which case only the outline is drawn.
  if (!path.Empty()) canvas_.DrawPath(path, Scaled(pen), brush);
}

void TgtPagePainter::FillRect(double left, double top, double right, double bottom, TColor color) {
  const auto device = [](double v) { return static_cast<int>(std::lround(v)); };
  // Corners are scaled and then rounded to whole bitmap pixels; at scale 1.5 a left edge of 3
  // becomes 4.5 and rounds to 5.
  canvas_.FillRect({device(DX(left)), device(DY(top)), device(DX(right)), device(DY(bottom))},
                   color);
}

void TgtPagePainter::DrawBitmap(const TBitmap& bitmap, double left, double top, double width,
                                double height) {
  // An empty bitmap or a non-positive size draws nothing.
  if (bitmap.Empty() || width <= 0 || height <= 0) return;
  const auto device = [](double v) { return static_cast<int>(std::lround(v)); };
  const TBitmapRect dest{device(DX(left)), device(DY(top)), device(DX(left + width)),
                         device(DY(top + height))};
  canvas_.StretchDraw(dest, bitmap, TStretchMode::smNearest);
}

void TgtPagePainter::Line(const TPen& pen, int x1, int y1, int x2, int y2) {
  // MoveTo/LineTo covers the pixels from the first point up to, not including, the last.
  TCanvasPath path;
  // Horizontal and vertical lines centre only the cross axis, so the endpoints along the line stay
  // on pixel edges and the last pixel stays excluded.
  if (y1 == y2) {
    path.MoveTo(DX(x1), DY(Centre(y1, pen)));
    path.LineTo(DX(x2), DY(Centre(y2, pen)));
  } else if (x1 == x2) {
    path.MoveTo(DX(Centre(x1, pen)), DY(y1));
    path.LineTo(DX(Centre(x2, pen)), DY(y2));
  } else {
    path.MoveTo(DX(Centre(x1, pen)), DY(Centre(y1, pen)));
    path.LineTo(DX(Centre(x2, pen)), DY(Centre(y2, pen)));
  }
  Draw(path, pen, nullptr);
}

void TgtPagePainter::Rectangle(const TPen& pen, const TBrush* brush, int x1, int y1, int x2,
                               int y2) {
  // Normalising the corners makes reversed points give the same rectangle.
  const int l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2), b = std::max(y1, y2);
  TCanvasPath inside;
  inside.Rectangle(DX(l), DY(t), DX(r) - DX(l), DY(b) - DY(t));
  // The fill covers the whole box with no pen, and the outline is drawn over it afterwards.
  Draw(inside, ClearPen(), brush);
  if (pen.Style == TPenStyle::psClear) return;
  // The outline lies inside the rectangle, on its outermost pixels.
  const double inset = PenWidth(pen) / 2;
  TCanvasPath outline;
  // The max keeps a pen wider than the box from giving a negative size.
  outline.Rectangle(DX(l + inset), DY(t + inset), DX(std::max(0.0, r - l - 2 * inset)),
                    DY(std::max(0.0, b - t - 2 * inset)));
  Draw(outline, pen, nullptr);
}

void TgtPagePainter::RoundRect(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2,
                               int cornerWidth, int cornerHeight) {
  const double inset = PenWidth(pen) / 2;
  const double l = std::min(x1, x2) + inset, t = std::min(y1, y2) + inset;
  const double r = std::max(x1, x2) - inset, b = std::max(y1, y2) - inset;
  // A box no wider or taller than the pen draws nothing, not even its fill.
  if (r <= l || b <= t) return;
  // Radii are half the corner sizes, capped at half the inset box; a corner width of 20 in a box
  // 10 wide gives rx 5.
  const double rx = std::min(std::abs(cornerWidth) / 2.0, (r - l) / 2);
  const double ry = std::min(std::abs(cornerHeight) / 2.0, (b - t) / 2);
  TCanvasPath path;
  // A zero corner size gives a plain rectangle.
  if (rx <= 0 || ry <= 0) {
    path.Rectangle(DX(l), DY(t), DX(r - l), DY(b - t));
  } else {
    // Each corner a quarter of an ellipse, clockwise from the top right.
    const double quarter = std::numbers::pi / 2;
    const struct {
      double cx, cy, from;
    } corners[] = {{r - rx, t + ry, -quarter},
                   {r - rx, b - ry, 0},
                   {l + rx, b - ry, quarter},
                   {l + rx, t + ry, 2 * quarter}};
    path.NewSubPath();
    for (const auto& c : corners)
      path.EllipticArc(DX(c.cx), DY(c.cy), DX(rx), DY(ry), c.from, c.from + quarter);
    path.ClosePath();
  }
  Draw(path, pen, brush);
}

void TgtPagePainter::Ellipse(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2) {
  const double inset = PenWidth(pen) / 2;
  // The pen width comes off each size; x from 0 to 10 with a width-3 pen gives w = 7, and a size
  // of 0 or less draws nothing.
  const double w = std::abs(x2 - x1) - 2 * inset, h = std::abs(y2 - y1) - 2 * inset;
  if (w <= 0 || h <= 0) return;
  TCanvasPath path;
  path.NewSubPath();
  path.EllipticArc(DX((x1 + x2) / 2.0), DY((y1 + y2) / 2.0), DX(w / 2), DY(h / 2), 0,
                   2 * std::numbers::pi);
  path.ClosePath();
  Draw(path, pen, brush);
}

void TgtPagePainter::Polygon(const TPen& pen, const TBrush* brush,
                             const std::vector<TgtIntPoint>& points, bool closed) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  TCanvasPath path;
  path.MoveTo(DX(Centre(points[0].X, pen)), DY(Centre(points[0].Y, pen)));
  for (std::size_t i = 1; i < points.size(); ++i)
    path.LineTo(DX(Centre(points[i].X, pen)), DY(Centre(points[i].Y, pen)));
  if (closed) path.ClosePath();
  // Open polylines are never filled, whatever the brush.
  Draw(path, pen, closed ? brush : nullptr);
}

void TgtPagePainter::Arc(ArcKind kind, const TPen& pen, const TBrush* brush, int x1, int y1, int x2,
                         int y2, int xs, int ys, int xe, int ye) {
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  // Dividing by the radii gives the angle of the point scaled onto the unit circle, so the start
  // and end points need only lie on the wanted rays, not on the ellipse.
  const double a1 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a2 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  TCanvasPath path;
  // A pie starts at the centre, so closing the path returns to it along the second radius.
  if (kind == ArcKind::Pie)
    path.MoveTo(DX(cx), DY(cy));
  else
    path.NewSubPath();
  // Counter-clockwise on the page, where y grows downwards.
  path.EllipticArc(DX(cx), DY(cy), DX(rx), DY(ry), a1, a2, true);
  // Pies and chords close and fill; a plain arc stays open and unfilled.
  if (kind != ArcKind::Arc) path.ClosePath();
  Draw(path, pen, kind == ArcKind::Arc ? nullptr : brush);
}

void TgtPagePainter::PolyBezier(const TPen& pen, const std::vector<TgtIntPoint>& points) {
  // One cubic needs a start point and three more; after the last full triple, leftover points are
  // ignored, so with 6 points the last two are unused.
  if (points.size() < 4) return;
  auto x = [&](std::size_t i) { return DX(Centre(points[i].X, pen)); };
  auto y = [&](std::size_t i) { return DY(Centre(points[i].Y, pen)); };
  TCanvasPath path;
  path.MoveTo(x(0), y(0));
  for (std::size_t i = 1; i + 2 < points.size(); i += 3)
    path.CurveTo(x(i), y(i), x(i + 1), y(i + 1), x(i + 2), y(i + 2));
  Draw(path, pen, nullptr);
}

void TgtPagePainter::Text(const TgtGlyphRun& run, double x, double y, double angle,
                          const TBrush* background, const TRect* clip) {
  // Without a face nothing is drawn, not even the background.
  if (!run.Face) return;
  // The cell's own coordinates (u along the baseline, v down) to bitmap pixels.
  const double a = clip != nullptr ? 0 : angle * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  TCanvasTransform cell;
  cell.XX = scaleX_ * c;
  cell.XY = scaleX_ * s;
  cell.X0 = scaleX_ * x;
  // The u axis maps to (c, -s): with y growing downwards, a positive angle turns the text
  // counter-clockwise on the page.
  cell.YX = -scaleY_ * s;
  cell.YY = scaleY_ * c;
  cell.Y0 = scaleY_ * y;
  // A rectangle of the cell (u0..u1, v0..v1), within the clip when there is one.
  auto fill = [&](double u0, double v0, double u1, double v1, const TBrush& brush) {
    if (clip != nullptr) {
      // The clip is taken relative to (x, y) in cell units; this matches page offsets only because
      // clipped text is never turned.
      u0 = std::max(u0, clip->Left - x);
      u1 = std::min(u1, clip->Right - x);
      v0 = std::max(v0, clip->Top - y);
      v1 = std::min(v1, clip->Bottom - y);
      // A clip that misses the rectangle leaves it undrawn.
      if (u1 <= u0 || v1 <= v0) return;
    }
    const auto px = [&](double u, double v) { return cell.XX * u + cell.XY * v + cell.X0; };
    const auto py = [&](double u, double v) { return cell.YX * u + cell.YY * v + cell.Y0; };
    TCanvasPath path;
    path.MoveTo(px(u0, v0), py(u0, v0));
    path.LineTo(px(u1, v0), py(u1, v0));
    path.LineTo(px(u1, v1), py(u1, v1));
    path.LineTo(px(u0, v1), py(u0, v1));
    path.ClosePath();
    canvas_.DrawPath(path, ClearPen(), &brush);
  };
  // The background covers the whole cell, Width by Height.
  if (background != nullptr) fill(0, 0, run.Width, run.Height, *background);

  TCanvasGlyphs glyphs;
  glyphs.FontFile = run.Face->FilePath();
  glyphs.FaceIndex = run.Face->FaceIndex();
  glyphs.Size = run.EmPixels;
  glyphs.SyntheticBold = run.SyntheticBold;
  glyphs.SyntheticItalic = run.SyntheticItalic;
  glyphs.Color = run.Color;
  glyphs.Glyphs = run.Glyphs;
  glyphs.X = run.Offsets;
  TCanvasTransform baseline = cell;  // the baseline lies Ascent below the cell's top
  // The origin moves Ascent along the v axis; unturned, that adds scaleY_ times Ascent to Y0.
  baseline.X0 += cell.XY * run.Ascent;
  baseline.Y0 += cell.YY * run.Ascent;
  TBitmapRect deviceClip;
  // The clip is rounded to whole bitmap pixels; it is used only when a clip is given.
  if (clip != nullptr)
    deviceClip = {static_cast<int>(std::lround(DX(clip->Left))),
                  static_cast<int>(std::lround(DY(clip->Top))),
                  static_cast<int>(std::lround(DX(clip->Right))),
                  static_cast<int>(std::lround(DY(clip->Bottom)))};
  canvas_.DrawGlyphs(glyphs, baseline, clip != nullptr ? &deviceClip : nullptr);

  const TBrush ink = SolidBrush(run.Color);
  for (const auto& bar : run.Bars)
    fill(0, run.Ascent + bar.Offset, run.Width,
         run.Ascent + bar.Offset + std::max(1.0, bar.Thickness), ink);
}
