// The graphics engines' item hooks: text, images and shapes drawn on the page bitmap at the
// integer positions GDI would use.
#include <cmath>
#include <ctime>
#include <numbers>

#include "Fonts.h"
#include "gtCstGfxEng.h"
#include "gtPagePainter_p.h"
#include "gtUtils.h"

namespace {

// Halves round away from zero (2.5 gives 3, -2.5 gives -3); every item position, clip edge and
// shape coordinate in this file goes through it.
int Round(double v) { return static_cast<int>(std::lround(v)); }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The glyphs of a line at the advances given (one per UTF-16 unit), in the face the font
// resolves to.
TgtGlyphRun MakeGlyphRun(const std::u16string& text, const TFont& font,
                         const std::vector<double>& advances) {
  TgtGlyphRun run;
  // The run keeps the resolved face, and the metrics, em size and glyph indices below all come
  // from that same face, so they agree.
  run.Face = ResolveFont(font);
  const TFontFace& face = *run.Face;
  const TTextMetric tm = TextMetrics(face, font);
  run.EmPixels = EmPixels(face, font);
  run.Ascent = tm.Ascent;
  run.Height = tm.Height;
  run.Color = font.Color;
  // Bold or italic is drawn synthetically only when the font asks for it and the resolved face
  // does not have it.
  run.SyntheticBold = font.Style.Contains(TFontStyle::fsBold) && !face.IsBold();
  run.SyntheticItalic = font.Style.Contains(TFontStyle::fsItalic) && !face.IsItalic();
  std::vector<int> own;
  // The caller's advances are used only when there is one for every unit; otherwise the whole line
  // uses the face's own, never a mix. With 5 units and 3 advances, all 5 come from CharAdvances.
  if (advances.size() < text.size()) own = CharAdvances(face, font, text);
  auto advance = [&](std::size_t i) {
    return advances.size() >= text.size() ? advances[i] : static_cast<double>(own[i]);
  };
  double x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    const double at = x;
    x += advance(i);
    // A surrogate pair becomes one glyph at the high unit's position, and x grows by both units'
    // advances (for example 7 and 0), so later glyphs keep the caller's spacing.
    if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      x += advance(++i);
    }
    if (cp < 0x20) continue;  // control characters take their advance and show nothing
    run.Glyphs.push_back(face.GlyphIndex(cp));
    run.Offsets.push_back(at);
  }
  // Width is the sum of every unit's advance, control characters included, so the hatched
  // background and any clip match the caller's measure.
  run.Width = x;
  if (font.Style.Contains(TFontStyle::fsUnderline) ||
      font.Style.Contains(TFontStyle::fsStrikeOut)) {
    const TOutlineMetrics om = OutlineMetrics(face, font);
    // Each bar is an offset and a thickness; the offset is the face's position negated.
    if (font.Style.Contains(TFontStyle::fsUnderline))
      run.Bars.push_back(
          {-static_cast<double>(om.UnderscorePosition), static_cast<double>(om.UnderscoreSize)});
    if (font.Style.Contains(TFontStyle::fsStrikeOut))
      run.Bars.push_back(
          {-static_cast<double>(om.StrikeoutPosition), static_cast<double>(om.StrikeoutSize)});
  }
  return run;
}

std::vector<TgtIntPoint> RoundedPoints(const TgtPoints& points, int count) {
  std::vector<TgtIntPoint> out;
  // The count is clamped to the points there are: a count of 10 with 4 points gives 4, and a
  // negative count gives none.
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(0, count)));
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back({Round(points[i].X), Round(points[i].Y)});
  return out;
}

}  // namespace

void TgtCustomGraphicsEngine::RenderText(TgtTextItem& item) {
  // painter_ exists only between DoBeginPage and DoEndPage, and not while a failed document is
  // being ended, so text outside a page is dropped. Only the first line is drawn.
  if (!painter_ || item.Lines.empty()) return;
  std::u16string text = item.Lines.front();
  // Variables are substituted only when the text holds "<%", using the page number and page count
  // known when the item is drawn.
  if (Preferences.CalculateVariables && text.find(u"<%") != std::u16string::npos) {
    TgtVariableContext context;
    context.Page = CurrentPage();
    context.PageCount = PageCount();
    context.DocInfo = &DocInfo;
    context.Now = std::time(nullptr);
    text = SubstituteVariables(text, true, context);
  }
  // A trailing CR LF is cut so it adds no width; any advances given for it simply go unused.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  const TgtGlyphRun run = MakeGlyphRun(text, item.Font, item.CharAdvances);
  // Rounded to whole pixels but kept as double for the painter.
  const double x = Round(item.X), y = Round(item.Y);

  // The background: a solid brush, or any brush on turned text, is the text's background
  // colour unless it is the window colour; a hatch on straight text is a rectangle under it.
  // A clear brush leaves the background alone whatever its colour.
  const TBrush& brush = item.Brush;
  const bool hatched = brush.Style != TBrushStyle::bsSolid && brush.Style != TBrushStyle::bsClear;
  TBrush opaque;
  const TBrush* background = nullptr;
  // The rectangle goes through RenderRectangle, so the base gets its copy too. It is drawn before
  // the text so it lies underneath, sized to the run's width and line height.
  if (hatched && item.Angle == 0) {
    TPen none;
    none.Style = TPenStyle::psClear;
    RenderRectangle(none, &brush, x, y, x + run.Width, y + run.Height);
  } else if (brush.Style != TBrushStyle::bsClear &&
             ColorToRGB(brush.Color) != ColorToRGB(clWindow)) {
    opaque.Color = brush.Color;
    background = &opaque;
  }

  // With a clip rectangle the text is drawn unturned: Angle is ignored.
  if (item.HasClipRect) {
    const TRect clip{Round(item.ClipRect.Left), Round(item.ClipRect.Top),
                     Round(item.ClipRect.Right), Round(item.ClipRect.Bottom)};
    painter_->Text(run, x, y, 0, background, &clip);
  } else {
    painter_->Text(run, x, y, item.Angle, background, nullptr);
  }
}

void TgtCustomGraphicsEngine::RenderImage(TgtImageItem& item) {
  if (!painter_) return;
  auto& images = Images();
  // An index outside the image list, or an empty slot, draws nothing and raises nothing.
  if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(images.size()) ||
      !images[static_cast<std::size_t>(item.ImageIndex)])
    return;
  // The image is taken at its natural size only when the engine's capabilities include
  // capNaturalImageSize.
  TBitmap bitmap = GetImageBitmap(item, *images[static_cast<std::size_t>(item.ImageIndex)],
                                  (Capabilities() & capNaturalImageSize) != 0);
  double x = Round(item.X), y = Round(item.Y);
  if (item.ImageSettings.DrawFrame) {
    // The bitmap grows by the pen's width on each framed side, and the frame is drawn there,
    // around the picture.
    const int w = item.Pen.Style == TPenStyle::psClear ? 0 : std::max(1, item.Pen.Width);
    const int l = item.Frame.Left ? w : 0, t = item.Frame.Top ? w : 0;
    const int r = item.Frame.Right ? w : 0, b = item.Frame.Bottom ? w : 0;
    TBitmap framed(bitmap.Width() + l + r, bitmap.Height() + t + b, bitmap.PixelFormat());
    {
      TBitmapCanvas canvas(framed);
      const int fw = framed.Width(), fh = framed.Height();
      // The whole enlarged bitmap is filled with the pen colour and the picture is drawn over it,
      // so only the added border keeps that colour.
      canvas.FillRect({0, 0, fw, fh}, item.Pen.Color);
      canvas.Draw(l, t, bitmap);
    }
    bitmap = std::move(framed);
    x -= l;
    y -= t;
  }
  const int angle = item.ImageSettings.RotationAngle;
  // Any multiple of 360, negative ones included, leaves the bitmap unturned.
  if (angle % 360 != 0) {
    // Turned counter-clockwise about the picture's top-left corner; the turned corners' bounds
    // give the new position.
    const double a = angle * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    const double w = bitmap.Width(), h = bitmap.Height();
    const double xs[] = {0, w * c, h * s, w * c + h * s};
    const double ys[] = {0, -w * s, h * c, -w * s + h * c};
    x += std::round(std::min({xs[0], xs[1], xs[2], xs[3]}));
    y += std::round(std::min({ys[0], ys[1], ys[2], ys[3]}));
    // The corners that the turn uncovers are filled with the page's BackgroundColor.
    bitmap = RotateBitmap(bitmap, angle, BackgroundColor);
  }
  painter_->DrawBitmap(bitmap, x, y, bitmap.Width(), bitmap.Height());
}

void TgtCustomGraphicsEngine::RenderCustomItem(TgtDocumentItem& item) {
  // Only TgtGfxMetafileItem is drawn; any other custom item is ignored.
  auto* picture = dynamic_cast<TgtGfxMetafileItem*>(&item);
  if (!painter_ || picture == nullptr) return;
  auto& images = Images();
  if (picture->ImageIndex < 0 || picture->ImageIndex >= static_cast<int>(images.size())) return;
  const auto& graphic = images[static_cast<std::size_t>(picture->ImageIndex)];
  if (graphic)
    painter_->DrawBitmap(*graphic, Round(picture->X), Round(picture->Y), graphic->Width(),
                         graphic->Height());
}

// Each shape hook lets the base make its rasterised copy first (RenderShapeBitmap), then draws
// the shape on the page.

void TgtCustomGraphicsEngine::RenderLine(const TPen& pen, double x1, double y1, double x2,
                                         double y2) {
  TgtCustomDocumentEngine::RenderLine(pen, x1, y1, x2, y2);
  if (painter_) painter_->Line(pen, Round(x1), Round(y1), Round(x2), Round(y2));
}

void TgtCustomGraphicsEngine::RenderRectangle(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2) {
  TgtCustomDocumentEngine::RenderRectangle(pen, brush, x1, y1, x2, y2);
  if (painter_) painter_->Rectangle(pen, brush, Round(x1), Round(y1), Round(x2), Round(y2));
}

void TgtCustomGraphicsEngine::RenderRoundRect(const TPen& pen, const TBrush* brush, double x1,
                                              double y1, double x2, double y2, double cornerWidth,
                                              double cornerHeight) {
  TgtCustomDocumentEngine::RenderRoundRect(pen, brush, x1, y1, x2, y2, cornerWidth, cornerHeight);
  if (painter_)
    painter_->RoundRect(pen, brush, Round(x1), Round(y1), Round(x2), Round(y2), Round(cornerWidth),
                        Round(cornerHeight));
}

void TgtCustomGraphicsEngine::RenderEllipse(const TPen& pen, const TBrush* brush, double x1,
                                            double y1, double x2, double y2) {
  TgtCustomDocumentEngine::RenderEllipse(pen, brush, x1, y1, x2, y2);
  if (painter_) painter_->Ellipse(pen, brush, Round(x1), Round(y1), Round(x2), Round(y2));
}

void TgtCustomGraphicsEngine::RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                                            const TPen& pen, bool isPolygon) {
  TgtCustomDocumentEngine::RenderPolygon(points, count, brush, pen, isPolygon);
  // Points past count are left out; a polygon is closed or left open as isPolygon says.
  if (painter_) painter_->Polygon(pen, brush, RoundedPoints(points, count), isPolygon);
}

void TgtCustomGraphicsEngine::RenderArc(const TPen& pen, double x1, double y1, double x2, double y2,
                                        double xs, double ys, double xe, double ye) {
  TgtCustomDocumentEngine::RenderArc(pen, x1, y1, x2, y2, xs, ys, xe, ye);
  // An arc has no inside, so it passes no brush. Pie and chord use the same painter call with
  // their kind and brush.
  if (painter_)
    painter_->Arc(TgtPagePainter::ArcKind::Arc, pen, nullptr, Round(x1), Round(y1), Round(x2),
                  Round(y2), Round(xs), Round(ys), Round(xe), Round(ye));
}

void TgtCustomGraphicsEngine::RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1,
                                        double x2, double y2, double xs, double ys, double xe,
                                        double ye) {
  TgtCustomDocumentEngine::RenderPie(pen, brush, x1, y1, x2, y2, xs, ys, xe, ye);
  if (painter_)
    painter_->Arc(TgtPagePainter::ArcKind::Pie, pen, brush, Round(x1), Round(y1), Round(x2),
                  Round(y2), Round(xs), Round(ys), Round(xe), Round(ye));
}

void TgtCustomGraphicsEngine::RenderChord(const TPen& pen, const TBrush* brush, double x1,
                                          double y1, double x2, double y2, double xs, double ys,
                                          double xe, double ye) {
  TgtCustomDocumentEngine::RenderChord(pen, brush, x1, y1, x2, y2, xs, ys, xe, ye);
  if (painter_)
    painter_->Arc(TgtPagePainter::ArcKind::Chord, pen, brush, Round(x1), Round(y1), Round(x2),
                  Round(y2), Round(xs), Round(ys), Round(xe), Round(ye));
}

void TgtCustomGraphicsEngine::RenderPolyBezier(const TgtPoints& points, int count,
                                               const TPen& pen) {
  TgtCustomDocumentEngine::RenderPolyBezier(points, count, pen);
  // A Bezier curve is drawn with the pen alone; no brush fills it.
  if (painter_) painter_->PolyBezier(pen, RoundedPoints(points, count));
}
