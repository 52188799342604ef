// Drawing into bitmaps: fills, nearest-neighbour copies with raster operations (our own loops:
// Cairo has no boolean operations), smooth scaling, rotation, shapes and glyphs through Cairo.
// Cairo stays inside this file: a pf32bit bitmap has exactly Cairo's CAIRO_FORMAT_RGB24 memory
// layout, so Cairo draws on the pixels in place.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "Bitmap.h"
#include "Bitmap_p.h"

using namespace bitmap_internal;

namespace {

// Lets a unique_ptr release a Cairo surface by dropping its reference.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// src as a Cairo ARGB32 surface; a transparent src gets alpha 0 on its transparent colour.
SurfacePtr SourceSurface(const TBitmap& src) {
  // ARGB32 is premultiplied, so a transparent pixel must be all zero and an opaque pixel needs
  // full alpha to keep its colour unchanged. The row stride comes from Cairo, which may pad rows.
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, src.Width(), src.Height()));
  // Cairo requires a flush before its pixel data is written directly, and mark_dirty afterwards,
  // so it rereads the pixels.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The failed surface is still returned, so callers need no separate failure path.
  if (data == nullptr) return surface;  // out of memory: Cairo's error surface draws nothing
  const bool transparent = src.Transparent();
  const TColor key = src.TransparentColor();
  for (int y = 0; y < src.Height(); ++y) {
    // The offset is computed in ptrdiff_t so that y times stride cannot overflow int on tall
    // surfaces.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < src.Width(); ++x) {
      const TColor c = src.Pixel(x, y);
      row[x] = transparent && c == key ? 0u : 0xFF000000u | ColorToWord(c);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// The rectangle with Left <= Right and Top <= Bottom.
TBitmapRect Normalized(const TBitmapRect& r) {
  // Each edge is taken from the smaller or larger coordinate. For example, {5, 8, 1, 2} becomes
  // {1, 2, 5, 8}.
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// r clipped to a width x height bitmap.
TBitmapRect Clipped(const TBitmapRect& r, int width, int height) {
  // Each edge is clamped to 0..width or 0..height, so an off-bitmap rectangle ends up empty rather
  // than negative. For example, {-5, 2, 10, 8} on a 6x4 bitmap gives {0, 2, 6, 4}.
  TBitmapRect c = Normalized(r);
  c.Left = std::clamp(c.Left, 0, width);
  c.Right = std::clamp(c.Right, 0, width);
  c.Top = std::clamp(c.Top, 0, height);
  c.Bottom = std::clamp(c.Bottom, 0, height);
  return c;
}

// Source offset for destination offset i when n destination pixels show m source pixels: the
// source pixel under the centre of the destination pixel.
int NearestOffset(std::int64_t i, std::int64_t n, std::int64_t m, bool mirror) {
  // The offset is floor((i + 0.5) * m / n) in integers; 64-bit keeps the product from overflowing.
  // For n = 4 and m = 2, i = 0..3 gives 0, 0, 1, 1; for n = 2 and m = 4 it gives 1, 3. For 0 <= i
  // < n, the result lies in 0..m-1.
  const auto o = static_cast<int>((2 * i + 1) * m / (2 * n));
  // Mirroring counts from the far end, so with m = 2 the offsets 0, 0, 1, 1 become 1, 1, 0, 0.
  return mirror ? static_cast<int>(m) - 1 - o : o;
}

// The table bit for index i gives the result for pattern = i&4, source = i&2 and dest = i&1.
bool RopUsesSource(TRasterOp rop) {
  const std::uint32_t t = (rop >> 16) & 0xFF;
  // Shifting by two moves the source-set bits onto the source-clear positions. The operation
  // ignores the source exactly when both halves agree for every pattern and dest combination.
  return ((t >> 2) & 0x33) != (t & 0x33);
}

}  // namespace

// The table is applied to all 24 colour bits at once: each set table bit i adds the minterm that
// is true where pattern, source and dest match the bits of i. For example, a table with only bit 7
// set gives p & s & d.
TColor ApplyRasterOp(TRasterOp rop, TColor pattern, TColor source, TColor dest) {
  const std::uint32_t table = (rop >> 16) & 0xFF;
  const auto p = static_cast<std::uint32_t>(pattern), s = static_cast<std::uint32_t>(source),
             d = static_cast<std::uint32_t>(dest);
  std::uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i)
    if ((table >> i) & 1) result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  // The complements also set the top byte, so only the RGB bits are kept.
  return static_cast<TColor>(result & 0xFFFFFF);
}

// Owns the surface wrapped around the canvas pixels and the context drawing on it. The context is
// destroyed in the destructor body, before the surface member is released.
struct TBitmapCanvas::CairoState {
  SurfacePtr surface;
  cairo_t* cr = nullptr;
  ~CairoState() {
    if (cr != nullptr) cairo_destroy(cr);
  }
};

// ---- paths ----

void TCanvasPath::MoveTo(double x, double y) { elements_.push_back({TOp::opMove, false, {x, y}}); }

void TCanvasPath::LineTo(double x, double y) { elements_.push_back({TOp::opLine, false, {x, y}}); }

void TCanvasPath::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  elements_.push_back({TOp::opCurve, false, {x1, y1, x2, y2, x3, y3}});
}

// Stores the position and size, not the opposite corner, as Cairo's rectangle expects.
void TCanvasPath::Rectangle(double x, double y, double width, double height) {
  elements_.push_back({TOp::opRectangle, false, {x, y, width, height}});
}

void TCanvasPath::EllipticArc(double cx, double cy, double rx, double ry, double a1, double a2,
                              bool negative) {
  // A zero or non-finite radius would leave Cairo a scaling it cannot invert, which ends all
  // drawing on the canvas.
  if (!(rx > 0 && ry > 0 && std::isfinite(rx) && std::isfinite(ry))) return;
  // The angles go unchanged to cairo_arc, which measures them in radians.
  elements_.push_back({TOp::opArc, negative, {cx, cy, rx, ry, a1, a2}});
}

void TCanvasPath::NewSubPath() { elements_.push_back({TOp::opNewSub}); }

void TCanvasPath::ClosePath() { elements_.push_back({TOp::opClose}); }

namespace {

void SetColor(cairo_t* cr, TColor color) {
  // The low byte of the RGB value is red, then green, then blue.
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// An 8x8 tile of a hatched brush style, transparent between the lines, repeated.
PatternPtr HatchPattern(const TBrush& brush) {
  // A new Cairo image surface starts fully transparent, so only the stroked lines get colour. A
  // style with no case here, such as bsSolid, yields an all-transparent tile.
  SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
  cairo_t* cr = cairo_create(tile.get());
  SetColor(cr, brush.Color);
  cairo_set_line_width(cr, 1);
  auto line = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  };
  switch (brush.Style) {
    // At 3.5, a one-pixel stroke covers exactly pixel row or column 3 instead of half-covering
    // two.
    case TBrushStyle::bsHorizontal: line(0, 3.5, 8, 3.5); break;
    case TBrushStyle::bsVertical: line(3.5, 0, 3.5, 8); break;
    // The diagonals run corner to corner, so they join up across repeated tiles.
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
  // The pattern holds its own reference to the tile, so the tile going out of scope here does not
  // free it.
  PatternPtr pattern(cairo_pattern_create_for_surface(tile.get()));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  return pattern;
}

void FillAndStroke(cairo_t* cr, const TPen& pen, const TBrush* brush) {
  if (brush && brush->Style != TBrushStyle::bsClear) {
    if (brush->Style == TBrushStyle::bsSolid) {
      SetColor(cr, brush->Color);
      // The preserve variants keep the path, so the stroke below traces the same outline that was
      // filled.
      cairo_fill_preserve(cr);
    } else {
      const PatternPtr hatch = HatchPattern(*brush);
      cairo_set_source(cr, hatch.get());
      cairo_fill_preserve(cr);
    }
  }
  if (pen.Style != TPenStyle::psClear) {
    SetColor(cr, pen.Color);
    // A zero or negative pen width still draws one pixel wide.
    const double w = std::max(1, pen.Width);
    cairo_set_line_width(cr, w);
    // Dash and gap lengths in pen widths, doubled: a dash is six widths long, a dot two.
    static const double dash[] = {3.0, 1.0};
    static const double dot[] = {1.0, 1.0};
    static const double dashDot[] = {3.0, 1.0, 1.0, 1.0};
    static const double dashDotDot[] = {3.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    // scaled has room for six entries, the longest pattern. The dash stays set on the context
    // until DrawPath's cairo_restore, so a later solid pen is not dashed. For w = 2, psDash gives
    // 12-pixel dashes with 4-pixel gaps.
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
  // The path is cleared so the next shape does not add to it.
  cairo_new_path(cr);
}

}  // namespace

// Cairo draws only on pf32bit pixels. Any other format is converted into work_, drawn on there,
// and copied back in the destructor.
TBitmapCanvas::TBitmapCanvas(TBitmap& target)
    : target_(target), pixels_(&target), original_(target.PixelFormat()) {
  if (original_ != pf32bit) {
    work_ = target;
    work_.SetPixelFormat(pf32bit);
    pixels_ = &work_;
  }
}

TBitmapCanvas::~TBitmapCanvas() {
  // Pending Cairo drawing is settled and the context is released before the pixels are copied back
  // into the target's own format.
  Flush();
  cairo_.reset();
  if (pixels_ == &work_) CopyPixels(work_, target_);
}

// The Cairo state is created lazily on first use. The surface points into the pixel buffer in
// place, so that buffer must stay where it is while cairo_ exists.
TBitmapCanvas::CairoState& TBitmapCanvas::Cairo() {
  if (!cairo_) {
    cairo_ = std::make_unique<CairoState>();
    TBitmap& px = *pixels_;
    // A pf32bit row is Cairo's RGB24 row: 4 bytes a pixel, no padding beyond that.
    unsigned char* data = px.Empty() ? nullptr : px.ScanLine(0);
    cairo_->surface.reset(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, px.Width(),
                                                              px.Height(), px.BytesPerScanLine()));
    cairo_->cr = cairo_create(cairo_->surface.get());
  }
  return *cairo_;
}

void TBitmapCanvas::DrawPath(const TCanvasPath& path, const TPen& pen, const TBrush* brush,
                             double originX, double originY) {
  cairo_t* cr = Cairo().cr;
  cairo_save(cr);
  // Path coordinates are relative to the origin, so the origin point lands on pixel (0, 0).
  cairo_translate(cr, -originX, -originY);
  using TOp = TCanvasPath::TOp;
  for (const auto& e : path.elements_) {
    const double* v = e.V;
    switch (e.Op) {
      case TOp::opMove: cairo_move_to(cr, v[0], v[1]); break;
      case TOp::opLine: cairo_line_to(cr, v[0], v[1]); break;
      case TOp::opCurve: cairo_curve_to(cr, v[0], v[1], v[2], v[3], v[4], v[5]); break;
      case TOp::opRectangle: cairo_rectangle(cr, v[0], v[1], v[2], v[3]); break;
      case TOp::opArc:
        // A unit circle scaled to the radii: Cairo's arcs are circular.
        cairo_save(cr);
        cairo_translate(cr, v[0], v[1]);
        cairo_scale(cr, v[2], v[3]);
        if (e.Negative)
          cairo_arc_negative(cr, 0, 0, 1, v[4], v[5]);
        else
          cairo_arc(cr, 0, 0, 1, v[4], v[5]);
        cairo_restore(cr);
        break;
      case TOp::opNewSub: cairo_new_sub_path(cr); break;
      case TOp::opClose: cairo_close_path(cr); break;
    }
  }
  FillAndStroke(cr, pen, brush);
  cairo_restore(cr);
  // Each path is settled at once, unlike glyph runs.
  Flush();
}

namespace {

// Cairo's font faces for font files, made once per file, index and simulated style and kept for
// the life of the process. Cairo opens the file itself and locks it while it uses it, so a face
// can serve canvases on several threads at once.
cairo_font_face_t* CairoFontFace(const TCanvasGlyphs& g) {
  // The mutex guards the cache. Faces are never destroyed, so a returned pointer stays valid.
  static std::mutex mutex;
  static std::map<std::tuple<std::string, int, bool, bool>, cairo_font_face_t*> cache;
  const std::lock_guard lock(mutex);
  auto key = std::make_tuple(g.FontFile, g.FaceIndex, g.SyntheticBold, g.SyntheticItalic);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(g.FontFile.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, g.FaceIndex);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  unsigned synthesize = 0;
  if (g.SyntheticBold) synthesize |= CAIRO_FT_SYNTHESIZE_BOLD;
  if (g.SyntheticItalic) synthesize |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
  if (synthesize != 0) cairo_ft_font_face_set_synthesize(face, synthesize);
  // A failed face is not cached, so the same file is tried again and throws again on every later
  // use.
  if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    throw EBitmapError("cannot draw text in the font " + g.FontFile);
  }
  cache.emplace(std::move(key), face);
  return face;
}

}  // namespace

void TBitmapCanvas::DrawGlyphs(const TCanvasGlyphs& glyphs, const TCanvasTransform& transform,
                               const TBitmapRect* clip) {
  // Nothing is drawn for an empty run or a non-positive size, and Cairo is not touched.
  if (glyphs.Glyphs.empty() || glyphs.Size <= 0) return;
  cairo_t* cr = Cairo().cr;
  cairo_save(cr);
  if (clip != nullptr) {
    // The clip is applied before the transform, so it is in pixel coordinates.
    cairo_rectangle(cr, clip->Left, clip->Top, clip->Width(), clip->Height());
    cairo_clip(cr);
  }
  cairo_matrix_t m;
  // cairo_matrix_init takes xx, yx, xy, yy, x0, y0 in that order.
  cairo_matrix_init(&m, transform.XX, transform.YX, transform.XY, transform.YY, transform.X0,
                    transform.Y0);
  cairo_transform(cr, &m);
  cairo_set_font_face(cr, CairoFontFace(glyphs));
  cairo_set_font_size(cr, glyphs.Size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);  // the run places glyphs
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  SetColor(cr, glyphs.Color);
  std::vector<cairo_glyph_t> placed(glyphs.Glyphs.size());
  for (std::size_t i = 0; i < placed.size(); ++i)
    placed[i] = {glyphs.Glyphs[i], i < glyphs.X.size() ? glyphs.X[i] : 0.0, 0.0};
  cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
  cairo_restore(cr);
  // Text comes in hundreds of runs a page: the pixels are settled once, when someone reads them.
}

void TBitmapCanvas::Flush() {
  if (!cairo_) return;
  cairo_surface_flush(cairo_->surface.get());
  // Clearing the fourth byte across the whole bitmap restores the 0 that this layout keeps there.
  ClearFourthBytes({0, 0, pixels_->Width(), pixels_->Height()});
  cairo_surface_mark_dirty(cairo_->surface.get());
}

// Cairo may leave anything in the fourth byte of a pixel; ours is 0.
void TBitmapCanvas::ClearFourthBytes(const TBitmapRect& rect) {
  TBitmap& px = *pixels_;
  const TBitmapRect r = Clipped(rect, px.Width(), px.Height());
  for (int y = r.Top; y < r.Bottom; ++y) {
    std::uint8_t* row = px.ScanLine(y);
    // Byte 3 of each four-byte pixel is the fourth byte; this writes only within the clipped
    // rectangle.
    for (int x = r.Left; x < r.Right; ++x) row[4 * static_cast<std::size_t>(x) + 3] = 0;
  }
}

// Our own loops write the pixels directly: Cairo must have finished before and must reread after.
void TBitmapCanvas::BeginDirect() {
  if (cairo_) cairo_surface_flush(cairo_->surface.get());
}

void TBitmapCanvas::EndDirect() {
  if (cairo_) cairo_surface_mark_dirty(cairo_->surface.get());
}

void TBitmapCanvas::FillRect(const TBitmapRect& rect, TColor color) {
  TBitmap& px = *pixels_;
  const TBitmapRect r = Clipped(rect, px.Width(), px.Height());
  // The colour is reduced to 24 bits before being packed, so the written fourth byte is 0.
  const std::uint32_t word = ColorToWord(ColorToRGB(color) & 0xFFFFFF);
  BeginDirect();
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) px.SetRawPixel(x, y, word);
  EndDirect();
}

void TBitmapCanvas::CopyRect(const TBitmapRect& dest, const TBitmap& src,
                             const TBitmapRect& srcRect, TRasterOp rop) {
  const std::int64_t dw = dest.Width(), dh = dest.Height();
  const std::int64_t sw = srcRect.Width(), sh = srcRect.Height();
  const bool usesSource = RopUsesSource(rop);
  // A source rectangle of zero size is only an error when the operation reads the source. Fills
  // such as a pattern copy still run.
  if (dw == 0 || dh == 0 || (usesSource && (sw == 0 || sh == 0))) return;
  // A negative width or height flips the copy when the destination and source signs differ. For
  // example, dest width -4 with source width 4 mirrors horizontally.
  const bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
  const TBitmapRect d = Normalized(dest), s = Normalized(srcRect);
  TBitmap& px = *pixels_;
  const TBitmapRect c = Clipped(d, px.Width(), px.Height());
  // The brush colour is the pattern operand for every pixel.
  const TColor pattern = ColorToRGB(BrushColor) & 0xFFFFFF;
  BeginDirect();
  for (int y = c.Top; y < c.Bottom; ++y) {
    // The source row is computed once per destination row. Operations that ignore the source never
    // index src.
    const int sy =
        s.Top + (usesSource ? NearestOffset(y - d.Top, d.Height(), s.Height(), mirrorY) : 0);
    for (int x = c.Left; x < c.Right; ++x) {
      TColor source = 0;
      if (usesSource) {
        const int sx = s.Left + NearestOffset(x - d.Left, d.Width(), s.Width(), mirrorX);
        source = src.Pixel(sx, sy);
        if (source == clNone) continue;  // outside src
      }
      // The destination word is converted back to a colour so all three operands share one layout.
      const TColor result = ApplyRasterOp(rop, pattern, source, WordToColor(px.RawPixel(x, y)));
      px.SetRawPixel(x, y, ColorToWord(result));
    }
  }
  EndDirect();
}

void TBitmapCanvas::StretchDraw(const TBitmapRect& dest, const TBitmap& src, TStretchMode mode) {
  const TBitmapRect d = Normalized(dest);
  // Nothing is drawn for an empty destination or source.
  if (d.Width() == 0 || d.Height() == 0 || src.Empty()) return;
  if (mode == TStretchMode::smNearest) {
    if (!src.Transparent()) {
      // With no transparent colour, a plain nearest-neighbour source copy covers it. The source
      // rectangle spans all of src.
      CopyRect(d, src, {0, 0, src.Width(), src.Height()}, SRCCOPY);
      return;
    }
    TBitmap& px = *pixels_;
    const TBitmapRect c = Clipped(d, px.Width(), px.Height());
    const TColor key = src.TransparentColor();
    BeginDirect();
    for (int y = c.Top; y < c.Bottom; ++y) {
      const int sy = NearestOffset(y - d.Top, d.Height(), src.Height(), false);
      for (int x = c.Left; x < c.Right; ++x) {
        const TColor color =
            src.Pixel(NearestOffset(x - d.Left, d.Width(), src.Width(), false), sy);
        // Pixels of the transparent colour leave the destination as it was.
        if (color != key) px.SetRawPixel(x, y, ColorToWord(color));
      }
    }
    EndDirect();
    return;
  }
  // The transparent colour becomes alpha 0 here, so OVER leaves those destination pixels
  // unchanged.
  SurfacePtr source = SourceSurface(src);
  cairo_t* cr = Cairo().cr;
  cairo_save(cr);
  cairo_rectangle(cr, d.Left, d.Top, d.Width(), d.Height());
  cairo_clip(cr);
  cairo_translate(cr, d.Left, d.Top);
  // The scale maps the whole source onto d. For example, a 10x10 source into a 25x5 rectangle
  // scales by 2.5 and 0.5.
  cairo_scale(cr, static_cast<double>(d.Width()) / src.Width(),
              static_cast<double>(d.Height()) / src.Height());
  cairo_set_source_surface(cr, source.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // edges stay solid
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_flush(cairo_->surface.get());
  // Only the painted rectangle needs its fourth bytes reset.
  ClearFourthBytes(d);
  cairo_surface_mark_dirty(cairo_->surface.get());
}

void TBitmapCanvas::Draw(int x, int y, const TBitmap& src) {
  // Draws src at its own size with its top-left corner at (x, y), honouring its transparent
  // colour.
  StretchDraw({x, y, x + src.Width(), y + src.Height()}, src, TStretchMode::smNearest);
}

TBitmap RotateBitmap(const TBitmap& src, double degrees, TColor background) {
  const double turns = degrees / 90.0;
  // Exact multiples of 90 degrees move pixels without resampling. The bound keeps the cast to long
  // long in range.
  if (turns == std::floor(turns) && std::abs(turns) < 1e9) {
    // The double modulo maps negative turns into 0..3. For example, -90 gives -1 % 4 = -1, then
    // (-1 + 4) % 4 = 3, which is the default case.
    const int quarter = static_cast<int>(((static_cast<long long>(turns) % 4) + 4) % 4);
    const int w = src.Width(), h = src.Height();
    // Copying src keeps its pixel format and palette for the result.
    TBitmap out = src;
    if (quarter == 0) return out;
    if (quarter != 2) out.SetSize(0, 0);
    out.SetSize(quarter == 2 ? w : h, quarter == 2 ? h : w);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t v = src.RawPixel(x, y);
        switch (quarter) {
          // (x, y) goes to (y, w-1-x). For a width of 3, the top-right pixel (2, 0) lands at (0,
          // 0), the top-left corner.
          case 1: out.SetRawPixel(y, w - 1 - x, v); break;  // a quarter turn counter-clockwise
          case 2: out.SetRawPixel(w - 1 - x, h - 1 - y, v); break;
          default: out.SetRawPixel(h - 1 - y, x, v); break;
        }
      }
    return out;
  }
  const double radians = degrees * M_PI / 180.0;
  const double c = std::abs(std::cos(radians)), s = std::abs(std::sin(radians));
  // This is the bounding box of the turned rectangle. For a 10x10 source at 45 degrees, it is
  // about 14.14 each way, so 15 pixels.
  const double bw = src.Width() * c + src.Height() * s, bh = src.Width() * s + src.Height() * c;
  // Subtracting 1e-6 stops rounding error from adding a pixel when the exact size is a whole
  // number.
  TBitmap out(static_cast<int>(std::ceil(bw - 1e-6)), static_cast<int>(std::ceil(bh - 1e-6)),
              pf32bit);
  // Corners outside the turned image and transparent source pixels keep the background colour.
  out.Fill(background);
  if (src.Empty() || out.Empty()) return out;
  SurfacePtr source = SourceSurface(src);
  {
    // out is pf32bit, so the canvas draws on it directly, and its destructor settles the pixels
    // when the block ends.
    TBitmapCanvas canvas(out);
    cairo_t* cr = canvas.Cairo().cr;
    // Turning about the two centres keeps the image centred in the larger box.
    cairo_translate(cr, out.Width() / 2.0, out.Height() / 2.0);
    cairo_rotate(cr, -radians);  // y grows downwards: a negative angle turns counter-clockwise
    cairo_translate(cr, -src.Width() / 2.0, -src.Height() / 2.0);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  return out;
}
