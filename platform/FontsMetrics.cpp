// GDI's metrics for a face at a font's size, worked out from the table values read when the
// face opened (TFaceUnits). Every value is scaled from font units to pixels and rounded to the
// nearest whole pixel, halves away from zero:
//
//   s                = em pixels / unitsPerEm                      (see EmPixels)
//   Ascent           = round(usWinAscent * s)
//   Descent          = round(usWinDescent * s)
//   Height           = Ascent + Descent  (for a positive TFont height: that height, with
//                      Descent = Height - Ascent)
//   InternalLeading  = Height - round(em pixels)
//   ExternalLeading  = max(0, round((hhea.lineGap - ((usWinAscent + usWinDescent)
//                                    - (hhea.ascender - hhea.descender))) * s))
//   AveCharWidth     = round(xAvgCharWidth * s)       (+1 when bold is simulated)
//   MaxCharWidth     = round(hhea.advanceWidthMax * s) (+1 when bold is simulated)
//   advance of a character = round(hmtx advance * s)  (+1 when bold is simulated)
//
// Advances are scaled linearly rather than taken from hinted outlines: GDI's hinted widths depend
// on the rasteriser, and ours must not change with the FreeType version. Simulated bold (bold
// asked of a face that is not bold) widens every character by one pixel, as GDI's emboldening
// does at text sizes.
#include <algorithm>
#include <cmath>

#include "Fonts.h"

namespace {

// Rounded and held inside int: absurd font sizes from untrusted input must not overflow.
int Round(double v) {
  constexpr double kLimit = 1 << 30;
  if (!(v > -kLimit)) return -(1 << 30);  // also NaN
  if (v > kLimit) return 1 << 30;
  return static_cast<int>(std::lround(v));
}

bool SimulatedBold(const TFontFace& face, const TFont& font) {
  return font.Style.Contains(TFontStyle::fsBold) && !face.IsBold();
}

double Scale(const TFontFace& face, const TFont& font) {
  return EmPixels(face, font) / face.UnitsPerEm();
}

// The character set GDI realises a font with: a symbol font is SYMBOL_CHARSET whatever was asked;
// DEFAULT_CHARSET becomes the first one the face's code pages list (ANSI for Latin faces).
TFontCharset RealizedCharset(const TFontFace& face, TFontCharset asked) {
  if (face.HasSymbolCmap()) return SYMBOL_CHARSET;
  if (asked != DEFAULT_CHARSET) return asked;
  static constexpr TFontCharset kOrder[] = {
      ANSI_CHARSET,     EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET,       TURKISH_CHARSET,
      HEBREW_CHARSET,   ARABIC_CHARSET,     BALTIC_CHARSET,  VIETNAMESE_CHARSET,  THAI_CHARSET,
      SHIFTJIS_CHARSET, GB2312_CHARSET,     HANGEUL_CHARSET, CHINESEBIG5_CHARSET, JOHAB_CHARSET};
  static constexpr int kBit[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 18, 19, 20, 21};
  const std::uint32_t range = face.Units().CodePageRange1;
  for (std::size_t i = 0; i < std::size(kOrder); ++i)
    if ((range >> kBit[i]) & 1u) return kOrder[i];
  return ANSI_CHARSET;
}

}  // namespace

double EmPixels(const TFontFace& face, const TFont& font) {
  int h = font.Height();
  if (h == 0) h = TFont().Height();
  if (h < 0) return -static_cast<double>(h);
  // A positive height is the cell height, which the face's Windows ascent and descent fill.
  const TFaceUnits& u = face.Units();
  const int cell = u.WinAscent + u.WinDescent;
  return static_cast<double>(h) * face.UnitsPerEm() / (cell > 0 ? cell : face.UnitsPerEm());
}

TTextMetric TextMetrics(const TFontFace& face, const TFont& font) {
  const TFaceUnits& u = face.Units();
  const TOutlineMetrics& o = u.Outline;
  const double em = EmPixels(face, font);
  const double s = em / face.UnitsPerEm();
  const int bolder = SimulatedBold(face, font) ? 1 : 0;

  TTextMetric tm;
  tm.Ascent = Round(u.WinAscent * s);
  tm.Descent = Round(u.WinDescent * s);
  tm.Height = tm.Ascent + tm.Descent;
  if (font.Height() > 0) {  // a cell height asked for is the height given, whatever the rounding
    tm.Height = font.Height();
    tm.Descent = tm.Height - tm.Ascent;
  }
  tm.InternalLeading = tm.Height - Round(em);
  const int hheaHeight = o.MacAscent - o.MacDescent;
  const int winHeight = u.WinAscent + u.WinDescent;
  tm.ExternalLeading = std::max(0, Round((o.MacLineGap - (winHeight - hheaHeight)) * s));
  tm.AveCharWidth = Round(u.AvgCharWidth * s) + bolder;
  tm.MaxCharWidth = Round(u.MaxAdvance * s) + bolder;
  tm.Weight = bolder ? 700 : std::clamp(u.WeightClass, 1, 1000);
  tm.Overhang = 0;
  tm.DigitizedAspectX = ScreenPPI();
  tm.DigitizedAspectY = ScreenPPI();
  tm.FirstChar = u.FirstChar;
  tm.LastChar = u.LastChar;
  tm.Italic = font.Style.Contains(TFontStyle::fsItalic) || face.IsItalic();
  tm.Underlined = font.Style.Contains(TFontStyle::fsUnderline);
  tm.StruckOut = font.Style.Contains(TFontStyle::fsStrikeOut);
  tm.PitchAndFamily =
      static_cast<std::uint8_t>((face.IsFixedPitch() ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                (face.IsTrueType() ? TMPF_TRUETYPE : 0) | u.Family);
  tm.CharSet = RealizedCharset(face, font.Charset);
  return tm;
}

TOutlineMetrics OutlineMetrics(const TFontFace& face, const TFont& font) {
  const double s = Scale(face, font);
  auto px = [s](int& v) { v = Round(v * s); };
  TOutlineMetrics m = face.Units().Outline;  // EmSquare, ItalicAngle, ... stay as they are
  for (int* v : {&m.Ascent,
                 &m.Descent,
                 &m.LineGap,
                 &m.MacAscent,
                 &m.MacDescent,
                 &m.MacLineGap,
                 &m.CapHeight,
                 &m.XHeight,
                 &m.FontBox.Left,
                 &m.FontBox.Bottom,
                 &m.FontBox.Right,
                 &m.FontBox.Top,
                 &m.UnderscoreSize,
                 &m.UnderscorePosition,
                 &m.StrikeoutSize,
                 &m.StrikeoutPosition,
                 &m.SubscriptSizeX,
                 &m.SubscriptSizeY,
                 &m.SubscriptOffsetX,
                 &m.SubscriptOffsetY,
                 &m.SuperscriptSizeX,
                 &m.SuperscriptSizeY,
                 &m.SuperscriptOffsetX,
                 &m.SuperscriptOffsetY})
    px(*v);
  return m;
}

int CharAdvance(const TFontFace& face, const TFont& font, char32_t ch) {
  return Round(face.AdvanceUnits(ch) * Scale(face, font)) + (SimulatedBold(face, font) ? 1 : 0);
}

std::vector<int> CharAdvances(const TFontFace& face, const TFont& font, std::u16string_view text) {
  const double s = Scale(face, font);
  const int bolder = SimulatedBold(face, font) ? 1 : 0;
  std::vector<int> dx(text.size(), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t ch = text[i];
    std::size_t first = i;
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
      ++i;  // the low surrogate keeps its 0
    }
    // A lone surrogate is looked up as itself: no face maps it, so it measures as glyph 0.
    dx[first] = Round(face.AdvanceUnits(ch) * s) + bolder;
  }
  return dx;
}

int TextWidth(const TFontFace& face, const TFont& font, std::u16string_view text) {
  long long width = 0;
  for (int dx : CharAdvances(face, font, text)) width += dx;
  return static_cast<int>(std::clamp<long long>(width, -(1LL << 30), 1LL << 30));
}

TTextExtent TextExtent(const TFontFace& face, const TFont& font, std::u16string_view text) {
  return {TextWidth(face, font, text), TextMetrics(face, font).Height};
}
