#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

#include "Fonts.h"
#include "gtPagePainter_p.h"

namespace {

// Cairo font faces for our faces, made once per face file, index and simulated style and kept
// for the life of the process (as the faces themselves are). Cairo opens the file itself, so a
// face can be used on several threads at once.
cairo_font_face_t* CairoFace(const TFontFace& face, bool bold, bool italic) {
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, bool, bool>, cairo_font_face_t*> cache;
  const std::lock_guard lock(mutex);
  auto key = std::make_tuple(face.FilePath(), face.FaceIndex(), bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(face.FilePath().c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, face.FaceIndex());
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  unsigned synth = 0;
  if (bold) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (italic) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synth != 0) cairo_ft_font_face_set_synthesize(cf, synth);
  cache.emplace(std::move(key), cf);
  return cf;
}

// An 8 x 8 tile of a hatch style, anchored at the page's corner as GDI anchors brushes at the
// device origin; transparent between the lines.
bool HatchPixel(TBrushStyle style, int x, int y) {
  switch (style) {
    case TBrushStyle::bsHorizontal: return y == 3;
    case TBrushStyle::bsVertical: return x == 3;
    case TBrushStyle::bsFDiagonal: return x == y;
    case TBrushStyle::bsBDiagonal: return x + y == 7;
    case TBrushStyle::bsCross: return x == 3 || y == 3;
    case TBrushStyle::bsDiagCross: return x == y || x + y == 7;
    default: return false;
  }
}

cairo_pattern_t* HatchPattern(const TBrush& brush) {
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_surface_flush(tile);
  unsigned char* data = cairo_image_surface_get_data(tile);
  const int stride = cairo_image_surface_get_stride(tile);
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(brush.Color));
  const std::uint32_t argb =
      0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  for (int y = 0; data != nullptr && y < 8; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) row[x] = HatchPixel(brush.Style, x, y) ? argb : 0u;
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_surface_destroy(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  return pattern;
}

// Dash lengths of the pen styles in pen widths, as GDI's geometric pens draw them.
std::vector<double> DashPattern(TPenStyle style, double width) {
  std::vector<double> d;
  switch (style) {
    case TPenStyle::psDash: d = {6, 2}; break;
    case TPenStyle::psDot: d = {2, 2}; break;
    case TPenStyle::psDashDot: d = {6, 2, 2, 2}; break;
    case TPenStyle::psDashDotDot: d = {6, 2, 2, 2, 2, 2}; break;
    default: break;
  }
  for (double& v : d) v *= width;
  return d;
}

double PenWidth(const TPen& pen) { return std::max(1, pen.Width); }

// A thin line lies on whole pixels when its path runs through pixel centres.
double Centre(int v, const TPen& pen) { return v + (pen.Width % 2 == 0 ? 0.0 : 0.5); }

}  // namespace

TgtPagePainter::TgtPagePainter(TBitmap& page, double scaleX, double scaleY)
    : page_(page), scaleX_(scaleX), scaleY_(scaleY) {
  canvas_ = std::make_unique<TBitmapCanvas>(page_);
  cr_ = canvas_->Cairo();
  cairo_scale(cr_, scaleX_, scaleY_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  cairo_font_options_destroy(options);
}

TgtPagePainter::~TgtPagePainter() = default;

void TgtPagePainter::Flush() { canvas_->Flush(); }

void TgtPagePainter::SetSource(TColor color) {
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  cairo_set_source_rgb(cr_, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

void TgtPagePainter::FillRect(double left, double top, double right, double bottom, TColor color) {
  SetSource(color);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  cairo_fill(cr_);
}

void TgtPagePainter::DrawBitmap(const TBitmap& bitmap, double left, double top, double width,
                                double height) {
  if (bitmap.Empty() || width <= 0 || height <= 0) return;
  const auto device = [](double v, double scale) {
    return static_cast<int>(std::lround(v * scale));
  };
  const TBitmapRect dest{device(left, scaleX_), device(top, scaleY_), device(left + width, scaleX_),
                         device(top + height, scaleY_)};
  canvas_->StretchDraw(dest, bitmap, TStretchMode::smNearest);
}

void TgtPagePainter::BeginPath() { cairo_new_path(cr_); }

bool TgtPagePainter::FillPath(const TBrush* brush) {
  if (brush == nullptr || brush->Style == TBrushStyle::bsClear) return false;
  if (brush->Style == TBrushStyle::bsSolid) {
    SetSource(brush->Color);
    cairo_fill_preserve(cr_);
    return true;
  }
  cairo_pattern_t* hatch = HatchPattern(*brush);
  cairo_set_source(cr_, hatch);
  cairo_fill_preserve(cr_);
  cairo_pattern_destroy(hatch);
  return true;
}

void TgtPagePainter::StrokePath(const TPen& pen) {
  if (pen.Style != TPenStyle::psClear) {
    SetSource(pen.Color);
    const double w = PenWidth(pen);
    cairo_set_line_width(cr_, w);
    const std::vector<double> dash = DashPattern(pen.Style, w);
    cairo_set_dash(cr_, dash.data(), static_cast<int>(dash.size()), 0);
    cairo_stroke(cr_);
  }
  cairo_new_path(cr_);
}

void TgtPagePainter::Line(const TPen& pen, int x1, int y1, int x2, int y2) {
  BeginPath();
  // MoveTo/LineTo covers the pixels from the first point up to, not including, the last.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  if (y1 == y2) {
    cairo_move_to(cr_, x1, Centre(y1, pen));
    cairo_line_to(cr_, x2, Centre(y2, pen));
  } else if (x1 == x2) {
    cairo_move_to(cr_, Centre(x1, pen), y1);
    cairo_line_to(cr_, Centre(x2, pen), y2);
  } else {
    cairo_move_to(cr_, Centre(x1, pen), Centre(y1, pen));
    cairo_line_to(cr_, Centre(x2, pen), Centre(y2, pen));
  }
  StrokePath(pen);
}

void TgtPagePainter::Rectangle(const TPen& pen, const TBrush* brush, int x1, int y1, int x2,
                               int y2) {
  const int l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2), b = std::max(y1, y2);
  BeginPath();
  cairo_rectangle(cr_, l, t, r - l, b - t);
  FillPath(brush);
  cairo_new_path(cr_);
  // The outline lies inside the rectangle, on its outermost pixels.
  const double inset = PenWidth(pen) / 2;
  cairo_rectangle(cr_, l + inset, t + inset, std::max(0.0, r - l - 2 * inset),
                  std::max(0.0, b - t - 2 * inset));
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  StrokePath(pen);
}

void TgtPagePainter::RoundRect(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2,
                               int cornerWidth, int cornerHeight) {
  const double inset = PenWidth(pen) / 2;
  const double l = std::min(x1, x2) + inset, t = std::min(y1, y2) + inset;
  const double r = std::max(x1, x2) - inset, b = std::max(y1, y2) - inset;
  if (r <= l || b <= t) return;
  const double rx = std::min(std::abs(cornerWidth) / 2.0, (r - l) / 2);
  const double ry = std::min(std::abs(cornerHeight) / 2.0, (b - t) / 2);
  BeginPath();
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr_, l, t, r - l, b - t);
  } else {
    // Each corner a quarter of an ellipse: a unit circle scaled per corner.
    const double quarter = std::numbers::pi / 2;
    const struct {
      double cx, cy, from;
    } corners[] = {{r - rx, t + ry, -quarter},
                   {r - rx, b - ry, 0},
                   {l + rx, b - ry, quarter},
                   {l + rx, t + ry, 2 * quarter}};
    cairo_new_sub_path(cr_);
    for (const auto& c : corners) {
      cairo_save(cr_);
      cairo_translate(cr_, c.cx, c.cy);
      cairo_scale(cr_, rx, ry);
      cairo_arc(cr_, 0, 0, 1, c.from, c.from + quarter);
      cairo_restore(cr_);
    }
    cairo_close_path(cr_);
  }
  FillPath(brush);
  StrokePath(pen);
}

void TgtPagePainter::Ellipse(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2) {
  const double inset = PenWidth(pen) / 2;
  const double w = std::abs(x2 - x1) - 2 * inset, h = std::abs(y2 - y1) - 2 * inset;
  if (w <= 0 || h <= 0) return;
  BeginPath();
  cairo_save(cr_);
  cairo_translate(cr_, (x1 + x2) / 2.0, (y1 + y2) / 2.0);
  cairo_scale(cr_, w / 2, h / 2);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_restore(cr_);
  FillPath(brush);
  StrokePath(pen);
}

void TgtPagePainter::Polygon(const TPen& pen, const TBrush* brush,
                             const std::vector<TgtIntPoint>& points, bool closed) {
  if (points.size() < 2) return;
  BeginPath();
  cairo_move_to(cr_, Centre(points[0].X, pen), Centre(points[0].Y, pen));
  for (std::size_t i = 1; i < points.size(); ++i)
    cairo_line_to(cr_, Centre(points[i].X, pen), Centre(points[i].Y, pen));
  if (closed) {
    cairo_close_path(cr_);
    // GDI fills polygons alternately unless told otherwise.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    FillPath(brush);
  }
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
  StrokePath(pen);
}

void TgtPagePainter::Arc(ArcKind kind, const TPen& pen, const TBrush* brush, int x1, int y1, int x2,
                         int y2, int xs, int ys, int xe, int ye) {
  const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
  const double rx = std::abs(x2 - x1) / 2.0, ry = std::abs(y2 - y1) / 2.0;
  if (rx <= 0 || ry <= 0) return;
  const double a1 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
  const double a2 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
  BeginPath();
  if (kind == ArcKind::Pie) cairo_move_to(cr_, cx, cy);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  // Counter-clockwise on the page, where y grows downwards.
  cairo_arc_negative(cr_, 0, 0, 1, a1, a2);
  cairo_restore(cr_);
  if (kind != ArcKind::Arc) {
    cairo_close_path(cr_);
    FillPath(brush);
  }
  StrokePath(pen);
}

void TgtPagePainter::PolyBezier(const TPen& pen, const std::vector<TgtIntPoint>& points) {
  if (points.size() < 4) return;
  BeginPath();
  auto c = [&](std::size_t i, bool y) { return Centre(y ? points[i].Y : points[i].X, pen); };
  cairo_move_to(cr_, c(0, false), c(0, true));
  for (std::size_t i = 1; i + 2 < points.size(); i += 3)
    cairo_curve_to(cr_, c(i, false), c(i, true), c(i + 1, false), c(i + 1, true), c(i + 2, false),
                   c(i + 2, true));
  StrokePath(pen);
}

void TgtPagePainter::Text(const TgtGlyphRun& run, double x, double y, double angle,
                          const TBrush* background, const TRect* clip) {
  if (!run.Face) return;
  cairo_save(cr_);
  if (clip != nullptr) {
    cairo_rectangle(cr_, clip->Left, clip->Top, clip->Width(), clip->Height());
    cairo_clip(cr_);
  }
  cairo_translate(cr_, x, y);
  if (angle != 0) cairo_rotate(cr_, -angle * std::numbers::pi / 180.0);
  if (background != nullptr) {
    cairo_rectangle(cr_, 0, 0, run.Width, run.Height);
    FillPath(background);
    cairo_new_path(cr_);
  }
  cairo_set_font_face(cr_, CairoFace(*run.Face, run.SyntheticBold, run.SyntheticItalic));
  cairo_set_font_size(cr_, run.EmPixels);
  SetSource(run.Color);
  std::vector<cairo_glyph_t> glyphs(run.Glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    glyphs[i] = {run.Glyphs[i], i < run.Offsets.size() ? run.Offsets[i] : 0.0, run.Ascent};
  cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
  for (const auto& bar : run.Bars) {
    cairo_rectangle(cr_, 0, run.Ascent + bar.Offset, run.Width, std::max(1.0, bar.Thickness));
    cairo_fill(cr_);
  }
  cairo_restore(cr_);
}
