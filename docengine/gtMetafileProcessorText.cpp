// Text records (EMR_EXTTEXTOUTA/W): one text item per record, its reference point moved to the
// top-left of the text cell so that writers need not know GDI's alignment modes.
#include <cmath>
#include <numbers>

#include "Fonts.h"
#include "gtMetafileProcessorUtil_p.h"
#include "gtMetafileProcessor_p.h"

namespace {

// What the alignment needs to know of a string in a font, measured only when asked for.
struct TMeasure {
  const TFont& font;
  const std::u16string& text;
  bool measured = false;
  double width = 0, height = 0, descent = 0;

  void Measure() {
    if (measured) return;
    measured = true;
    try {
      auto face = ResolveFont(font);
      // Summed in double: a record may carry more characters than an int sum of their advances
      // could hold.
      for (int dx : CharAdvances(*face, font, text)) width += dx;
      height = TextMetrics(*face, font).Height;
      // The descent in points as the alignment uses it: whole inches of descent only (the
      // integer division comes first), so practically always 0.
      const int d = TextMetrics(*face, font).Descent;
      descent = static_cast<double>((-std::abs(d) / ScreenPPI()) * 72);
    } catch (const EFontError&) {
      // No face to measure with: the text keeps its reference point.
    }
  }
};

}  // namespace

void TgtMetafileProcessorImpl::ExtTextOut(const TEmrExtTextOut& r, bool wide) {
  if (r.Chars.empty()) return;

  // 1. The string: zero units are dropped; a 16-bit unit is kept whole only when the selected font
  // is not a symbol font (WideTextMode 1), else only its low byte counts.
  std::u16string text;
  std::vector<double> advances;
  const bool pairs = (r.Options & ETO_PDY) != 0;
  const bool haveDx = !r.Dx.empty();
  text.reserve(r.Chars.size());
  for (std::size_t i = 0; i < r.Chars.size(); ++i) {
    char16_t c = r.Chars[i];
    if (c == 0) continue;
    if (wide && WideTextMode != 1) c = static_cast<char16_t>(c & 0xFF);
    if (c == 0) continue;
    text.push_back(c);
    // 2. One advance per character kept: its dx scaled like the x axis.
    if (haveDx) {
      const std::size_t at = pairs ? 2 * i : i;
      double a = at < r.Dx.size() ? r.Dx[at] * static_cast<double>(WorldTransform.M11) : 0.0;
      if (Scaled()) a *= MapScaleY;
      advances.push_back(a);
    }
  }
  if (text.empty()) return;

  auto item = std::make_unique<TgtTextItem>();
  item->FromMetafile = true;
  item->CharAdvances = std::move(advances);

  // 3. The reference point: the current position in page mode with update-CP, else the record's.
  const bool updateCP = (TextAlign & taUpdateCP) != 0 && PageMode;
  TgtPoint p;
  if (updateCP) {
    p = Transform(CurrentX, CurrentY);
    p.X += TextAdvance;
  } else {
    p = Transform(r.Reference.X, r.Reference.Y);
  }
  double x = p.X + XOffset, y = p.Y + YOffset;

  // 4. Clipping to the record's rectangle.
  if ((r.Options & ETO_CLIPPED) != 0) {
    item->HasClipRect = true;
    const TgtRectD c = TransformRect(r.Rect);
    item->ClipRect = {c.Left + XOffset, c.Top + YOffset, c.Right + XOffset, c.Bottom + YOffset};
  }

  // 5. Font and angle.
  item->Font = static_cast<const TFont&>(Font);
  item->Angle = SafeRound(Font.Escapement / 10.0);

  TMeasure m{item->Font, text};
  // 6. Text drawn at the current position moves it along.
  if (updateCP) {
    m.Measure();
    if ((TextAlign & taRight) != 0)
      TextAdvance -= m.width;
    else
      TextAdvance += m.width;
  }

  // 7. From the aligned reference point to the top-left of the text cell.
  const bool baseline = (TextAlign & taBaseline) != 0, bottom = (TextAlign & taBottom) != 0;
  const bool center = (TextAlign & taCenter) != 0, right = (TextAlign & taRight) != 0;
  if (baseline || bottom || center || right) {
    m.Measure();
    const double theta = item->Angle * std::numbers::pi / 180.0;
    // The distance from the top of the cell to the reference line: for baseline alignment the
    // size in points less the descent (an approximation of the ascent that every writer's
    // placement is tuned to), the cell height for bottom alignment, nothing for top alignment.
    const double down = baseline ? item->Font.Size() - m.descent : bottom ? m.height : 0.0;
    const double along = center ? m.width / 2 : right ? m.width : 0.0;
    if (along == 0 && !center && !right) {
      y -= down * std::cos(theta);
      x -= down * std::sin(theta);
    } else if (down == 0 && !baseline && !bottom) {
      y += along * std::sin(theta);
      x -= along * std::cos(theta);
    } else {
      // atan2 is atan(down / along) for along > 0 and stays defined for an empty string.
      const double radius = std::hypot(down, along);
      const double phi = theta - std::atan2(down, along);
      y += radius * std::sin(phi);
      x -= radius * std::cos(phi);
    }
  }
  item->X = x;
  item->Y = y;

  // 8. Colours.
  item->Font.Color = TextColor;
  item->Brush.Color = BkColor;
  if (BkMode == BK_TRANSPARENT) item->Brush.Style = TBrushStyle::bsClear;

  // 9. The one line.
  item->Lines.push_back(std::move(text));
  TextTarget.push_back(std::move(item));
}
