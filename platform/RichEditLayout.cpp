// Formatting and line layout of the rich-text control: each format's font resolved and measured,
// characters the font lacks moved to a fallback face, and lines broken inside a width.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "RichEdit_p.h"

namespace richedit {

namespace {

// The face we ask for when a document's font cannot be opened at all.
constexpr const char* kStandInFamily = "DejaVu Sans";

TFont FontOf(const TCharFormat& f, int ppi) {
  TFont font;
  font.Name = f.FontName;
  font.Charset = f.Charset;
  // Half-points to pixels, rounded: \fs20 (10 points) is 13 pixels at 96 pixels per inch.
  const long long px = (static_cast<long long>(f.HalfPoints) * ppi + 72) / 144;
  font.SetHeight(-static_cast<int>(std::max(1LL, px)));
  if (f.Bold) font.Style.Include(TFontStyle::fsBold);
  if (f.Italic) font.Style.Include(TFontStyle::fsItalic);
  if (f.Underline) font.Style.Include(TFontStyle::fsUnderline);
  if (f.StrikeOut) font.Style.Include(TFontStyle::fsStrikeOut);
  switch (f.PitchAndFamily & 3) {
    case 1: font.Pitch = TFontPitch::fpFixed; break;
    case 2: font.Pitch = TFontPitch::fpVariable; break;
    default: break;
  }
  return font;
}

TStyle MakeStyle(int format, TFont font, const std::string& faceName) {
  TStyle s;
  s.Format = format;
  s.FaceName = faceName;
  font.Name = faceName;
  try {
    s.Face = ResolveFont(font);
  } catch (const EFontError&) {
    TFont standIn = font;
    standIn.Name = kStandInFamily;
    s.Face = ResolveFont(standIn);  // throws on: nothing can be drawn
  }
  s.Font = font;
  const TTextMetric tm = TextMetrics(*s.Face, font);
  s.Ascent = tm.Ascent;
  s.Descent = tm.Descent;
  return s;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

TFormatting Format(const TContent& content, int ppi) {
  TFormatting out;
  out.Ppi = ppi;
  std::vector<TFont> fonts;
  for (std::size_t f = 0; f < content.Formats.size(); ++f) {
    fonts.push_back(FontOf(content.Formats[f], ppi));
    out.Styles.push_back(MakeStyle(static_cast<int>(f), fonts.back(), content.Formats[f].FontName));
  }
  std::map<std::pair<int, std::string>, int> fallbackStyles;

  const std::u16string& text = content.Text;
  const std::size_t n = text.size();
  out.StyleOf.assign(n, 0);
  out.Advance.assign(n, 0);
  std::size_t run = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (run + 1 < content.Runs.size() &&
           static_cast<std::size_t>(content.Runs[run + 1].Start) <= i)
      ++run;
    const int format = content.Runs.empty() ? content.EndFormat : content.Runs[run].Format;
    out.StyleOf[i] = format;
    const char16_t u = text[i];
    if (u == kTab || u == kLineBreak || u == kParagraphEnd) continue;
    char32_t cp = u;
    const bool pair = IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(text[i + 1]);
    if (pair) cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);

    int style = format;
    const TStyle& own = out.Styles[static_cast<std::size_t>(format)];
    if (!own.Face->HasGlyph(cp)) {
      // The run's face lacks the character: a face fontconfig finds for it draws it, under its
      // own family name.
      std::string family;
      try {
        family = FallbackFamilyFor(cp, fonts[static_cast<std::size_t>(format)]);
      } catch (const EFontError&) {
      }
      if (!family.empty() && family != own.Face->FamilyName()) {
        auto [it, added] = fallbackStyles.try_emplace({format, family}, -1);
        if (added) {
          try {
            out.Styles.push_back(
                MakeStyle(format, fonts[static_cast<std::size_t>(format)], family));
            it->second = static_cast<int>(out.Styles.size() - 1);
          } catch (const EFontError&) {
            it->second = -1;
          }
        }
        if (it->second >= 0) style = it->second;
      }
    }
    const TStyle& s = out.Styles[static_cast<std::size_t>(style)];
    out.StyleOf[i] = style;
    out.Advance[i] = CharAdvance(*s.Face, s.Font, cp);
    if (pair) {
      out.StyleOf[i + 1] = style;
      out.Advance[i + 1] = 0;
      ++i;
    }
  }
  out.EndStyle = content.EndFormat;
  return out;
}

std::int64_t NextTabStop(std::int64_t x, int ppi) {
  // Stop k lies at k * 720 twips; each stop is rounded to pixels on its own so they never drift.
  auto stop = [ppi](std::int64_t k) { return (k * 720 * ppi + 720) / 1440; };
  std::int64_t k = std::max<std::int64_t>(0, x) * 1440 / (720 * std::int64_t{ppi});
  while (stop(k) <= x) ++k;
  return stop(k);
}

std::vector<TLine> LayoutLines(const TContent& content, const TFormatting& formatting, int start,
                               int limit, int widthPx) {
  std::vector<TLine> lines;
  const std::u16string& text = content.Text;
  limit = std::clamp(limit, 0, static_cast<int>(text.size()));
  int pos = std::max(start, 0);
  while (pos < limit) {
    TLine line;
    line.Start = pos;
    std::int64_t x = 0;
    int breakAt = -1;      // a break opportunity: just after blanks that follow a non-blank
    bool seenInk = false;  // a non-blank character is on the line
    int i = pos;
    while (i < limit) {
      const char16_t u = text[static_cast<std::size_t>(i)];
      if (u == kLineBreak || u == kParagraphEnd) {
        ++i;
        break;
      }
      if (u == kTab) {
        x = NextTabStop(x, formatting.Ppi);
        ++i;
        if (seenInk) breakAt = i;
        continue;
      }
      const int units = IsHighSurrogate(u) && i + 1 < limit ? 2 : 1;
      const int advance = formatting.Advance[static_cast<std::size_t>(i)];
      if (u == u' ' || u == u'\u3000') {
        // Blanks may run past the right edge; the line breaks after them.
        x += advance;
        i += units;
        if (seenInk) breakAt = i;
        continue;
      }
      if (x + advance > widthPx && i > line.Start) {
        if (breakAt > line.Start) i = breakAt;
        break;
      }
      x += advance;
      i += units;
      seenInk = true;
    }
    line.End = i;

    // Pieces and the line's metrics (every unit counts, the break at its end too).
    int ascent = 0, descent = 0;
    x = 0;
    for (int k = line.Start; k < line.End;) {
      const char16_t u = text[static_cast<std::size_t>(k)];
      const TStyle& s =
          formatting
              .Styles[static_cast<std::size_t>(formatting.StyleOf[static_cast<std::size_t>(k)])];
      ascent = std::max(ascent, s.Ascent);
      descent = std::max(descent, s.Descent);
      if (u == kTab) {
        x = NextTabStop(x, formatting.Ppi);
        ++k;
        continue;
      }
      if (u == kLineBreak || u == kParagraphEnd) {
        ++k;
        continue;
      }
      TPiece piece;
      piece.Start = k;
      piece.Style = formatting.StyleOf[static_cast<std::size_t>(k)];
      piece.X = x;
      while (k < line.End) {
        const char16_t v = text[static_cast<std::size_t>(k)];
        if (v == kTab || v == kLineBreak || v == kParagraphEnd ||
            formatting.StyleOf[static_cast<std::size_t>(k)] != piece.Style)
          break;
        x += formatting.Advance[static_cast<std::size_t>(k)];
        ++k;
      }
      piece.Length = k - piece.Start;
      line.Pieces.push_back(piece);
    }
    line.Ascent = ascent;
    line.Height = ascent + descent;
    lines.push_back(std::move(line));
    pos = i;
  }
  return lines;
}

}  // namespace richedit
