// The base shape hooks: each shape is drawn with Cairo on a transparent bitmap exactly as large as
// its bounding box and handed to RenderShapeBitmap. Writers that draw shapes natively override
// the hooks.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "gtCstDocEng.h"

namespace {

void SetColor(cairo_t* cr, TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

// An 8x8 hatch tile for the hatched brush styles, transparent between the lines.
cairo_pattern_t* HatchPattern(const TBrush& brush) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(tile);
  SetColor(cr, brush.Color);
  cairo_set_line_width(cr, 1);
  auto line = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  };
  switch (brush.Style) {
    case TBrushStyle::bsHorizontal: line(0, 3.5, 8, 3.5); break;
    case TBrushStyle::bsVertical: line(3.5, 0, 3.5, 8); break;
    case TBrushStyle::bsFDiagonal: line(0, 0, 8, 8); break;
    case TBrushStyle::bsBDiagonal: line(0, 8, 8, 0); break;
    case TBrushStyle::bsCross:
      line(0, 3.5, 8, 3.5);
      line(3.5, 0, 3.5, 8);
      break;
    case TBrushStyle::bsDiagCross:
      line(0, 0, 8, 8);
      line(0, 8, 8, 0);
      break;
    default: break;
  }
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_surface_destroy(tile);
  return pattern;
}

void FillAndStroke(cairo_t* cr, const TPen& pen, const TBrush* brush) {
  if (brush && brush->Style != TBrushStyle::bsClear) {
    if (brush->Style == TBrushStyle::bsSolid) {
      SetColor(cr, brush->Color);
      cairo_fill_preserve(cr);
    } else {
      cairo_pattern_t* hatch = HatchPattern(*brush);
      cairo_set_source(cr, hatch);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(hatch);
    }
  }
  if (pen.Style != TPenStyle::psClear) {
    SetColor(cr, pen.Color);
    const double w = std::max(1, pen.Width);
    cairo_set_line_width(cr, w);
    static const double dash[] = {3 * 1.0, 1.0};
    static const double dot[] = {1.0, 1.0};
    static const double dashDot[] = {3.0, 1.0, 1.0, 1.0};
    static const double dashDotDot[] = {3.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    auto setDash = [&](const double* d, int n) {
      double scaled[6];
      for (int i = 0; i < n; ++i) scaled[i] = d[i] * w * 2;
      cairo_set_dash(cr, scaled, n, 0);
    };
    switch (pen.Style) {
      case TPenStyle::psDash: setDash(dash, 2); break;
      case TPenStyle::psDot: setDash(dot, 2); break;
      case TPenStyle::psDashDot: setDash(dashDot, 4); break;
      case TPenStyle::psDashDotDot: setDash(dashDotDot, 6); break;
      default: break;
    }
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
}

// A colour for the transparent background that no part of the shape uses.
TColor KeyColor(const TPen& pen, const TBrush* brush) {
  for (TColor key : {RGB(0xFF, 0x00, 0xFF), RGB(0x00, 0xFE, 0x01), RGB(0x01, 0x02, 0xFD)}) {
    if (ColorToRGB(pen.Color) == key) continue;
    if (brush && ColorToRGB(brush->Color) == key) continue;
    return key;
  }
  return RGB(0x12, 0x34, 0x56);
}

}  // namespace

template <typename DrawPath>
void TgtCustomDocumentEngine::RasteriseShape(const TPen& pen, const TBrush* brush, double x1,
                                             double y1, double x2, double y2, DrawPath drawPath) {
  const double left = std::min(x1, x2), top = std::min(y1, y2);
  const int width = std::max(1, static_cast<int>(std::lround(std::fabs(x2 - x1))));
  const int height = std::max(1, static_cast<int>(std::lround(std::fabs(y2 - y1))));
  if (static_cast<std::int64_t>(width) * height > kMaxBitmapPixels || width > kMaxBitmapSide ||
      height > kMaxBitmapSide)
    return;  // nothing a page can show
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(width, height);
  const TColor key = KeyColor(pen, brush);
  {
    TBitmapCanvas canvas(bitmap);
    canvas.FillRect({0, 0, width, height}, key);
    cairo_t* cr = canvas.Cairo();
    cairo_save(cr);
    cairo_translate(cr, -left, -top);
    drawPath(cr);
    FillAndStroke(cr, pen, brush);
    cairo_restore(cr);
    canvas.Flush();
  }
  bitmap.SetTransparent(true);
  bitmap.SetTransparentMode(TTransparentMode::tmFixed);
  bitmap.SetTransparentColor(key);
  RenderShapeBitmap(bitmap, left, top);
}

void TgtCustomDocumentEngine::RenderLine(const TPen& pen, double x1, double y1, double x2,
                                         double y2) {
  RasteriseShape(pen, nullptr, x1, y1, x2, y2, [&](cairo_t* cr) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  });
}

void TgtCustomDocumentEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2) {
  RasteriseShape(pen, brush, x1, y1, x2, y2,
                 [&](cairo_t* cr) { cairo_rectangle(cr, x1, y1, x2 - x1, y2 - y1); });
}

void TgtCustomDocumentEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2, double cornerWidth,
                                              double cornerHeight) {
  RasteriseShape(pen, brush, x1, y1, x2, y2, [&](cairo_t* cr) {
    const double l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2),
                 b = std::max(y1, y2);
    const double rx = std::min(std::fabs(cornerWidth) / 2, (r - l) / 2);
    const double ry = std::min(std::fabs(cornerHeight) / 2, (b - t) / 2);
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, l, t, r - l, b - t);
      return;
    }
    cairo_save(cr);
    cairo_new_sub_path(cr);
    // Corners as quarter ellipses: scale a unit circle per corner.
    auto corner = [&](double cx, double cy, double a1, double a2) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a1, a2);
      cairo_restore(cr);
    };
    corner(r - rx, t + ry, -M_PI / 2, 0);
    corner(r - rx, b - ry, 0, M_PI / 2);
    corner(l + rx, b - ry, M_PI / 2, M_PI);
    corner(l + rx, t + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_restore(cr);
  });
}

void TgtCustomDocumentEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1,
                                            double y1, double x2, double y2) {
  RasteriseShape(pen, brush, x1, y1, x2, y2, [&](cairo_t* cr) {
    const double w = std::fabs(x2 - x1), h = std::fabs(y2 - y1);
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, (x1 + x2) / 2, (y1 + y2) / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  });
}

namespace {

void Bounds(const TgtPoints& points, int count, double& l, double& t, double& r, double& b) {
  l = t = r = b = 0;
  const int n = std::min(count, static_cast<int>(points.size()));
  for (int i = 0; i < n; ++i) {
    const auto& p = points[static_cast<std::size_t>(i)];
    if (i == 0 || p.X < l) l = p.X;
    if (i == 0 || p.Y < t) t = p.Y;
    if (i == 0 || p.X > r) r = p.X;
    if (i == 0 || p.Y > b) b = p.Y;
  }
}

}  // namespace

void TgtCustomDocumentEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                            const TPen& pen, bool isPolygon) {
  const int n = std::min(count, static_cast<int>(points.size()));
  if (n < 2) return;
  double l, t, r, b;
  Bounds(points, n, l, t, r, b);
  RasteriseShape(pen, isPolygon ? brush : nullptr, l, t, r, b, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (int i = 1; i < n; ++i)
      cairo_line_to(cr, points[static_cast<std::size_t>(i)].X,
                    points[static_cast<std::size_t>(i)].Y);
    if (isPolygon) cairo_close_path(cr);
  });
}

void TgtCustomDocumentEngine::RenderPolyShape(TgtPolyShapeItem& item, bool isPolygon) {
  for (auto& shape : item.Shapes)
    RenderPolygon(shape->Points, shape->PointCount, shape->Brush.get(), shape->Pen, isPolygon);
}

namespace {

// The arc of the ellipse in the box from the ray through the start point to the ray through the
// end point, drawn counter-clockwise on the page (y grows downwards).
void ArcPath(cairo_t* cr, double x1, double y1, double x2, double y2, double xs, double ys,
             double xe, double ye) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
  if (rx <= 0 || ry <= 0) return;
  const double a1 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a2 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc_negative(cr, 0, 0, 1, a1, a2);
  cairo_restore(cr);
}

}  // namespace

void TgtCustomDocumentEngine::RenderArc(const TPen& pen, double x1, double y1, double x2, double y2,
                                        double xs, double ys, double xe, double ye) {
  RasteriseShape(pen, nullptr, x1, y1, x2, y2,
                 [&](cairo_t* cr) { ArcPath(cr, x1, y1, x2, y2, xs, ys, xe, ye); });
}

void TgtCustomDocumentEngine::RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1,
                                        double x2, double y2, double xs, double ys, double xe,
                                        double ye) {
  RasteriseShape(pen, brush, x1, y1, x2, y2, [&](cairo_t* cr) {
    cairo_move_to(cr, (x1 + x2) / 2, (y1 + y2) / 2);
    ArcPath(cr, x1, y1, x2, y2, xs, ys, xe, ye);
    cairo_close_path(cr);
  });
}

void TgtCustomDocumentEngine::RenderChord(const TPen& pen, const TBrush* brush, double x1,
                                          double y1, double x2, double y2, double xs, double ys,
                                          double xe, double ye) {
  RasteriseShape(pen, brush, x1, y1, x2, y2, [&](cairo_t* cr) {
    ArcPath(cr, x1, y1, x2, y2, xs, ys, xe, ye);
    cairo_close_path(cr);
  });
}

void TgtCustomDocumentEngine::RenderPolyBezier(const TgtPoints& points, int count,
                                               const TPen& pen) {
  const int n = std::min(count, static_cast<int>(points.size()));
  if (n < 4) return;
  double l, t, r, b;
  Bounds(points, n, l, t, r, b);
  RasteriseShape(pen, nullptr, l, t, r, b, [&](cairo_t* cr) {
    cairo_move_to(cr, points[0].X, points[0].Y);
    for (int i = 1; i + 2 < n; i += 3) {
      const auto& c1 = points[static_cast<std::size_t>(i)];
      const auto& c2 = points[static_cast<std::size_t>(i + 1)];
      const auto& e = points[static_cast<std::size_t>(i + 2)];
      cairo_curve_to(cr, c1.X, c1.Y, c2.X, c2.Y, e.X, e.Y);
    }
  });
}
