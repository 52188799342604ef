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
  for (std::size_t f = 0; f < content.Formats.size(); ++f) {
    out.Fonts.push_back(FontOf(content.Formats[f], ppi));
    out.Styles.push_back(
        MakeStyle(static_cast<int>(f), out.Fonts.back(), content.Formats[f].FontName));
  }
  out.EndStyle = content.EndFormat;
  return out;
}

namespace {

// The style that draws cp in format's run: the format's own, or a fallback face fontconfig finds
// for a character the own face lacks (made once per format and family, in the order met).
int StyleFor(TFormatting& f, int format, char32_t cp) {
  if (f.Styles[static_cast<std::size_t>(format)].Face->HasGlyph(cp)) return format;
  const TFont& font = f.Fonts[static_cast<std::size_t>(format)];
  std::string family;
  try {
    family = FallbackFamilyFor(cp, font);
  } catch (const EFontError&) {
  }
  if (family.empty() || family == f.Styles[static_cast<std::size_t>(format)].Face->FamilyName())
    return format;
  auto [it, added] = f.FallbackStyles.try_emplace({format, family}, -1);
  if (added) {
    try {
      f.Styles.push_back(MakeStyle(format, font, family));
      it->second = static_cast<int>(f.Styles.size() - 1);
    } catch (const EFontError&) {
      it->second = -1;
    }
  }
  return it->second >= 0 ? it->second : format;
}

// Units measured beyond what is asked, so that a page's paragraphs are measured in a few calls.
constexpr int kMeasureAhead = 4096;

// Appends the measures of [end of window, to) to the window.
void Extend(const TContent& content, TFormatting& f, int to) {
  const std::u16string& text = content.Text;
  const std::size_t n = text.size();
  std::size_t i = static_cast<std::size_t>(f.WindowEnd());
  const std::size_t stop = static_cast<std::size_t>(to);
  if (stop <= i) return;
  f.StyleOf.resize(f.StyleOf.size() + (stop - i), 0);
  f.Advance.resize(f.Advance.size() + (stop - i), 0);
  const std::size_t base = static_cast<std::size_t>(f.WindowStart);
  // The run holding i, found once; later units move it forward.
  auto run = std::upper_bound(content.Runs.begin(), content.Runs.end(), static_cast<int>(i),
                              [](int p, const TFormatRun& r) { return p < r.Start; });
  std::size_t r =
      run == content.Runs.begin() ? 0 : static_cast<std::size_t>(run - content.Runs.begin()) - 1;
  for (; i < stop; ++i) {
    while (r + 1 < content.Runs.size() && static_cast<std::size_t>(content.Runs[r + 1].Start) <= i)
      ++r;
    const int format = content.Runs.empty() ? content.EndFormat : content.Runs[r].Format;
    f.StyleOf[i - base] = format;
    const char16_t u = text[i];
    if (u == kTab || u == kLineBreak || u == kParagraphEnd) continue;
    char32_t cp = u;
    const bool pair = IsHighSurrogate(u) && i + 1 < n && IsLowSurrogate(text[i + 1]);
    if (pair) cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    const int style = StyleFor(f, format, cp);
    const TStyle& st = f.Styles[static_cast<std::size_t>(style)];
    f.StyleOf[i - base] = style;
    f.Advance[i - base] = CharAdvance(*st.Face, st.Font, cp);
    if (pair && i + 1 < stop) {
      f.StyleOf[i + 1 - base] = style;
      f.Advance[i + 1 - base] = 0;
      ++i;
    }
  }
}

}  // namespace

void Measure(const TContent& content, TFormatting& f, int from, int to, int keepFrom) {
  const std::u16string& text = content.Text;
  const int n = static_cast<int>(text.size());
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  // A pair's units are measured together: never start on its second unit or end after its first.
  if (from > 0 && from < n && IsLowSurrogate(text[static_cast<std::size_t>(from)]) &&
      IsHighSurrogate(text[static_cast<std::size_t>(from - 1)]))
    --from;
  if (to > 0 && to < n && IsHighSurrogate(text[static_cast<std::size_t>(to - 1)])) ++to;
  if (f.Covers(from, to)) return;
  if (from < f.WindowStart || from > f.WindowEnd()) {
    // Not next to the window: start a new one.
    f.WindowStart = from;
    f.StyleOf.clear();
    f.Advance.clear();
  } else {
    // Drop what lies before keepFrom once it is worth the move.
    const int drop = std::clamp(keepFrom, f.WindowStart, from) - f.WindowStart;
    if (drop > kMeasureAhead) {
      f.StyleOf.erase(f.StyleOf.begin(), f.StyleOf.begin() + drop);
      f.Advance.erase(f.Advance.begin(), f.Advance.begin() + drop);
      f.WindowStart += drop;
    }
  }
  int end = static_cast<int>(std::min<std::int64_t>(n, std::int64_t{to} + kMeasureAhead));
  if (end > 0 && end < n && IsHighSurrogate(text[static_cast<std::size_t>(end - 1)])) ++end;
  Extend(content, f, end);
}

std::int64_t NextTabStop(std::int64_t x, int ppi) {
  // Stop k lies at k * 720 twips; each stop is rounded to pixels on its own so they never drift.
  auto stop = [ppi](std::int64_t k) { return (k * 720 * ppi + 720) / 1440; };
  std::int64_t k = std::max<std::int64_t>(0, x) * 1440 / (720 * std::int64_t{ppi});
  while (stop(k) <= x) ++k;
  return stop(k);
}

std::vector<TLine> LayoutLines(const TContent& content, TFormatting& formatting, int start,
                               int limit, int widthPx, std::int64_t maxHeight) {
  std::vector<TLine> lines;
  const std::u16string& text = content.Text;
  limit = std::clamp(limit, 0, static_cast<int>(text.size()));
  int pos = std::max(start, 0);
  std::int64_t height = 0;
  int paragraphEnd = pos;  // just after the break that ends the paragraph holding pos
  while (pos < limit && height <= maxHeight) {
    // The whole paragraph is measured before its first line is broken.
    if (pos >= paragraphEnd) {
      paragraphEnd = pos;
      while (paragraphEnd < limit &&
             text[static_cast<std::size_t>(paragraphEnd)] != kParagraphEnd &&
             text[static_cast<std::size_t>(paragraphEnd)] != kLineBreak)
        ++paragraphEnd;
      paragraphEnd = std::min(paragraphEnd + 1, limit);
    }
    Measure(content, formatting, pos, paragraphEnd, start);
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
      const int advance = formatting.AdvanceAt(i);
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
      const TStyle& s = formatting.Styles[static_cast<std::size_t>(formatting.StyleAt(k))];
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
      piece.Style = formatting.StyleAt(k);
      piece.X = x;
      while (k < line.End) {
        const char16_t v = text[static_cast<std::size_t>(k)];
        if (v == kTab || v == kLineBreak || v == kParagraphEnd ||
            formatting.StyleAt(k) != piece.Style)
          break;
        x += formatting.AdvanceAt(k);
        ++k;
      }
      piece.Length = k - piece.Start;
      line.Pieces.push_back(piece);
    }
    line.Ascent = ascent;
    line.Height = ascent + descent;
    height += line.Height;
    lines.push_back(std::move(line));
    pos = i;
  }
  return lines;
}

}  // namespace richedit
