// Text items as page content, step by step: the item's text and place, its background, clip and
// text state, the text itself (simple fonts with per-character adjustments, composite fonts as
// glyph codes), underline and strike-out, and the link annotations of web addresses, mail
// addresses and drive paths found in the text.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

#include "Fonts.h"
#include "TextUtils.h"
#include "gtCstPDFEng.h"
#include "gtPDFFont.h"
#include "gtUtils.h"

namespace {

void AppendPoint(std::string& out, double x, double y) {
  AppendPDFNumber(out, x);
  out += ' ';
  AppendPDFNumber(out, y);
}

std::string Point(double x, double y) {
  std::string s;
  AppendPoint(s, x, y);
  return s;
}

// Whether a line may hold a link at all: every address the scanner finds has one of these.
bool MayHoldLink(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'@' || c == u':') return true;
    if ((c == u'w' || c == u'W') && i + 3 < text.size() && (text[i + 1] | 0x20) == u'w' &&
        (text[i + 2] | 0x20) == u'w' && text[i + 3] == u'.')
      return true;
  }
  return false;
}

std::u16string TrimBlanks(const std::u16string& s) {
  const auto a = s.find_first_not_of(u' ');
  if (a == std::u16string::npos) return {};
  return s.substr(a, s.find_last_not_of(u' ') - a + 1);
}

}  // namespace

// Where a text item lies on the page, in points (y grows upwards). Its box starts at the item's
// top-left corner, runs along the baseline's direction for the text's width and down for the
// cell's height, all turned by the item's angle about that corner.
struct TgtCustomPDFEngine::TTextGeometry {
  double Left = 0, Top = 0;      // the top-left corner, where the item was placed
  double Baseline = 0;           // the baseline's height before the turn
  double Angle = 0;              // radians, counter-clockwise
  double Sin = 0, Cos = 0;       // of Angle
  double Width = 0, Height = 0;  // of the box
  TgtPoint TopRight, BottomRight, BottomLeft;
  TgtPoint Origin;  // the baseline's start, turned: where the text operators begin
};

// What one text item writes: its text in both forms, its font and the operators it shares.
struct TgtCustomPDFEngine::TTextRun {
  const TgtTextItem& Item;
  std::u16string Text;
  std::string Narrow;  // Text in Windows-1252, one byte per UTF-16 unit
  TgtPDFFont& Font;
  std::string FontResource;  // "/F" + the font's index
  double Size = 0;           // points
  std::string Clip;          // the clip path's operators, or nothing
  std::string State;         // the text rendering mode and rise
  const std::string& Color;  // "r g b"
};

TgtCustomPDFEngine::TTextGeometry TgtCustomPDFEngine::PlaceText(double left, double top,
                                                                double baseline, int angleDegrees,
                                                                double width, double height) {
  TTextGeometry g;
  g.Left = left;
  g.Top = top;
  g.Baseline = baseline;
  g.Angle = angleDegrees * std::numbers::pi / 180.0;
  g.Sin = std::sin(g.Angle);
  g.Cos = std::cos(g.Angle);
  g.Width = width;
  g.Height = height;
  g.TopRight = {left + width * g.Cos, top + width * g.Sin};
  g.BottomLeft = {left + height * g.Sin, top - height * g.Cos};
  g.BottomRight = {g.TopRight.X + g.BottomLeft.X - left, g.TopRight.Y + g.BottomLeft.Y - top};
  const double baselineDepth = top - baseline;
  g.Origin = {left + baselineDepth * g.Sin, top - baselineDepth * g.Cos};
  return g;
}

namespace {

// The text rendering mode, and the rise of superscript and subscript by half the size.
std::string TextState(const TgtTextEffects& effects, double size) {
  std::string state;
  switch (effects.TextRenderMode) {
    case TgtTextRenderMode::trmStroke: state = "1 Tr"; break;
    case TgtTextRenderMode::trmFillStroke: state = "2 Tr"; break;
    default: state = "0 Tr"; break;
  }
  if (effects.TextRise == TgtTextRise::trSuperscript)
    state += " " + FormatPDFNumber(size / 2) + " Ts";
  if (effects.TextRise == TgtTextRise::trSubscript)
    state += " " + FormatPDFNumber(-size / 2) + " Ts";
  return state;
}

// The family composite text is written in. Identity-H codes are glyph numbers of an embedded
// TrueType program, so a face of another kind (CFF, Type 1) cannot carry them: its text goes to
// the TrueType face that covers most of it among the faces fontconfig offers for its characters
// and the generic family of its pitch. Without any TrueType face the font's own name stays.
std::string CompositeFamily(const TFont& font, std::u16string_view text) {
  try {
    if (ResolveFont(font)->IsTrueType()) return font.Name;
  } catch (const EFontError&) {
    return font.Name;
  }
  std::vector<char32_t> chars;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    chars.push_back(c);
  }
  std::vector<std::string> candidates;
  for (char32_t c : chars) {
    if (c < 0x80) continue;
    const std::string family = FallbackFamilyFor(c, font);
    if (!family.empty() &&
        std::find(candidates.begin(), candidates.end(), family) == candidates.end())
      candidates.push_back(family);
  }
  bool fixedPitch = false;
  try {
    fixedPitch = ResolveFont(font)->IsFixedPitch();
  } catch (const EFontError&) {
  }
  candidates.push_back(fixedPitch ? "monospace" : "sans-serif");
  std::string best = font.Name;
  std::size_t bestCovered = 0;
  for (const auto& family : candidates) {
    TFont candidate = font;
    candidate.Name = family;
    try {
      const auto face = ResolveFont(candidate);
      if (!face->IsTrueType()) continue;
      const auto covered = static_cast<std::size_t>(
          std::count_if(chars.begin(), chars.end(), [&](char32_t c) { return face->HasGlyph(c); }));
      if (covered > bestCovered) {
        best = face->FamilyName();
        bestCovered = covered;
      }
      if (covered == chars.size()) break;
    } catch (const EFontError&) {
    }
  }
  return best;
}

}  // namespace

std::u16string TgtCustomPDFEngine::ItemText(const TgtTextItem& item) const {
  std::u16string text = item.Lines.front();
  if (BiDi) text = ReorderBiDi(text);
  if (Preferences.CalculateVariables && text.find(u"<%") != std::u16string::npos) {
    TgtVariableContext context;
    context.Page = CurrentPage();
    context.PageCount = PageCount();
    context.DocInfo = &DocInfo;
    context.Now = std::time(nullptr);
    text = SubstituteVariables(text, true, context);
  }
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

const std::string& TgtCustomPDFEngine::ColorOperands(TColor color) {
  // Consecutive items nearly always share their colour.
  if (color != lastColor_ || lastColorText_.empty()) {
    lastColor_ = color;
    lastColorText_ = FormatPDFColor(color);
  }
  return lastColorText_;
}

void TgtCustomPDFEngine::RenderText(TgtTextItem& item) {
  if (item.Lines.empty()) return;
  const std::u16string text = ItemText(item);

  TFont itemFont = item.Font;
  itemFont.Name = CorrectFamilyCase(itemFont.Name);
  std::string narrow;
  const bool composite = !Utf16ToCp1252Exact(text, narrow);
  if (composite) itemFont.Name = CompositeFamily(itemFont, text);
  const std::size_t fontIndex = FontIndexFor(itemFont, composite);
  TgtPDFFont& font = *fonts_[fontIndex];
  const double size = itemFont.Size();

  const double pointsPerPixel = 72.0 / ScreenPPI();
  const TMeasuringFace& measuring = MeasuringFace(itemFont);
  // The font's own advance of each character: their sum is the text's width, and the TJ array
  // compares them with the item's advances.
  const std::vector<int> ownAdvances = CharAdvances(*measuring.Face, measuring.Font, text);
  long long ownWidth = 0;
  for (int advance : ownAdvances) ownWidth += advance;
  const TgtTextSize extent{
      text.empty() ? 1 : static_cast<int>(std::clamp(ownWidth, -(1LL << 30), 1LL << 30)),
      measuring.Height};

  // One font size below the item's top. Runs of one line share their top and size, so they share
  // this baseline too; raising it by each font's underline thickness put bold runs a point above
  // the plain ones beside them.
  const double baseline = MapY(item.Y) - size;
  const TTextGeometry geometry =
      PlaceText(MapX(item.X), MapY(item.Y), baseline, item.Angle, extent.Width * pointsPerPixel,
                extent.Height * pointsPerPixel);

  pageContent_ += "\r\n";
  if (item.Brush.Style != TBrushStyle::bsClear) WriteTextBackground(item.Brush, geometry);
  pageContent_ += "\r\n";

  TTextRun run{item,
               text,
               std::move(narrow),
               font,
               "/F" + std::to_string(fontIndex),
               size,
               TextClip(item),
               TextState(item.TextEffects, size),
               ColorOperands(itemFont.Color)};
  if (font.IsSimple()) {
    WriteSimpleText(run, geometry, extent.Width, ownAdvances);
  } else if (font.Info.Kind == TgtPDFFontKind::fkTrueType) {
    WriteCompositeText(run, geometry);
  }
  // Underline, then strike-out, turned with the text.
  if (itemFont.Style.Contains(TFontStyle::fsUnderline))
    WriteDecoration(run, geometry, font.Info.UnderlineSize, font.Info.UnderlinePosition);
  if (itemFont.Style.Contains(TFontStyle::fsStrikeOut))
    WriteDecoration(run, geometry, font.Info.StrikeOutSize, font.Info.StrikeOutPosition);
  pageContent_ += "\r\n";

  if (Preferences.ActiveHyperLinks && item.Angle % 360 == 0 && MayHoldLink(text))
    WriteLinks(measuring, text, run.Narrow, geometry.Left, geometry.Top, geometry.BottomRight.Y);
}

void TgtCustomPDFEngine::WriteTextBackground(const TBrush& brush, const TTextGeometry& g) {
  pageContent_ += "\r\nq\r\n";
  pageContent_ += BrushFill(brush);
  AppendPoint(pageContent_, g.BottomLeft.X, g.BottomLeft.Y);
  pageContent_ += " m ";
  AppendPoint(pageContent_, g.BottomRight.X, g.BottomRight.Y);
  pageContent_ += " l ";
  AppendPoint(pageContent_, g.TopRight.X, g.TopRight.Y);
  pageContent_ += " l ";
  AppendPoint(pageContent_, g.Left, g.Top);
  pageContent_ += " l  f\r\nQ";
}

std::string TgtCustomPDFEngine::TextClip(const TgtTextItem& item) const {
  if (!item.HasClipRect) return {};
  const auto& r = item.ClipRect;
  return Point(MapX(r.Left), MapY(r.Bottom)) + " " + FormatPDFNumber(MapWidth(r.Right - r.Left)) +
         " " + FormatPDFNumber(MapHeight(r.Bottom - r.Top)) + " re W n\r\n";
}

void TgtCustomPDFEngine::WriteSimpleText(TTextRun& run, const TTextGeometry& g, int width,
                                         const std::vector<int>& ownAdvances) {
  const TgtTextItem& item = run.Item;
  const std::string& narrow = run.Narrow;
  const double ppi = ScreenPPI();
  const double pointsPerPixel = 72.0 / ppi;
  // Character spacing spreads the difference between the measured width and the widths the
  // reader will use over the characters.
  double widthSum = 0;
  for (unsigned char c : narrow)
    if (c > 31) widthSum += run.Font.Info.Widths[c - 32];
  double charSpacing = width * 72.0 / ppi - widthSum * run.Size / 1000.0;
  if (charSpacing != 0 && !narrow.empty()) charSpacing /= static_cast<double>(narrow.size());
  const double scale = ppi == 96 || item.FromMetafile ? 1.0 : ppi / 96.0;

  std::string& ops = pageContent_;  // the operators go straight to the page
  ops.append("\r\n q ").append(run.Clip).append("BT\r\n").append(run.State).append("\r\n");
  ops.append(run.Color).append(" rg\r\n").append(run.FontResource).append(" ");
  AppendPDFNumber(ops, run.Size / scale);
  ops += " Tf\r\n ";
  AppendPDFNumber(ops, charSpacing / scale);
  ops += " Tc 0 Tw\r\n";
  if (item.Angle % 360 != 0) {
    ops += FormatPDFNumber(g.Cos) + " " + FormatPDFNumber(g.Sin) + " " + FormatPDFNumber(-g.Sin) +
           " " + FormatPDFNumber(g.Cos) + " " + Point(g.Origin.X, g.Origin.Y) + " Tm \r\n(" +
           EscapePDFString(narrow) + ") Tj";
  } else if (item.FromMetafile && item.CharAdvances.size() >= narrow.size() && !narrow.empty()) {
    // Each character at the item's advance: a TJ adjustment wherever the font's differs.
    AppendPoint(ops, g.Origin.X, g.Origin.Y);
    ops += " Td\r\n[(";
    // A TJ number is in thousandths of the font size (the Tf operand, the run's size here):
    // a shift of d points is -1000 d / size.
    const double perPoint = run.Size > 0 ? -1000.0 / run.Size : 0.0;
    std::size_t column = 0;
    for (std::size_t j = 0; j < narrow.size(); ++j) {
      AppendEscapedPDFChar(ops, narrow[j], column);
      const double adjustment = (item.CharAdvances[j] - ownAdvances[j]) * pointsPerPixel * perPoint;
      if (adjustment != 0 || j + 1 == narrow.size()) {
        ops += ')';
        AppendPDFNumber(ops, adjustment);
        if (j + 1 < narrow.size()) ops += '(';
      }
    }
    ops += " ]TJ ";
  } else {
    ops += Point(g.Origin.X, g.Origin.Y) + " Td\r\n(" + EscapePDFString(narrow) + ") Tj";
  }
  ops += "\r\nET Q ";
  if (run.Font.Info.Kind == TgtPDFFontKind::fkTrueType && run.Font.UsedChars() != nullptr &&
      EmbedsFontProgram(run.Font))
    run.Font.UseChars(run.Text);
}

void TgtCustomPDFEngine::WriteCompositeText(TTextRun& run, const TTextGeometry& g) {
  pageContent_ += "\r\n q " + run.Clip + "BT\r\n" + run.State + "\r\n" + run.Color + " rg\r\n" +
                  run.FontResource + " " + std::to_string(static_cast<int>(run.Size)) +
                  " Tf\r\n0 Tw\r\n0 Tc\r\n" + Point(g.Origin.X, g.Origin.Y) + " Td <" +
                  run.Font.GlyphCodes(run.Text) + "> Tj\r\nET Q ";
}

void TgtCustomPDFEngine::WriteDecoration(const TTextRun& run, const TTextGeometry& g, int thickness,
                                         int offset) {
  double length = g.Width;
  if (!run.Item.FromMetafile) length *= 96.0 / ScreenPPI();
  // The line's start lies `depth` below the top-left corner, its end `radius` away from that
  // corner along `direction`.
  const double depth = g.Top - (g.Baseline + offset);
  const double radius = std::sqrt(length * length + depth * depth);
  // atan2 keeps the line on the baseline's direction for a decoration at or above the top too.
  const double direction = g.Angle + std::atan2(length, depth);
  pageContent_ +=
      "\r\nq\r\n" + run.Color + " RG " + FormatPDFNumber(thickness) + " w " +
      Point(g.Left + depth * g.Sin, g.Top - depth * g.Cos) + " m " +
      Point(g.Left + radius * std::sin(direction), g.Top - radius * std::cos(direction)) +
      " l S\r\nQ";
}

void TgtCustomPDFEngine::WriteLinks(const TMeasuringFace& measuring, const std::u16string& text,
                                    const std::string& narrow, double x, double top,
                                    double bottom) {
  const double s = 72.0 / ScreenPPI();
  std::size_t scanned = 0;  // units before the next search
  double left = x;
  while (true) {
    int found = 0;
    const std::string rest = narrow.substr(scanned);
    const std::string link = FindNextHyperlink(rest, found);
    if (link.empty() || found < 1) break;
    const std::size_t start = scanned + static_cast<std::size_t>(found - 1);
    const std::u16string before = text.substr(scanned, start - scanned);
    const std::u16string linkText = text.substr(start, link.size());
    if (!before.empty()) left += MeasureWidth(measuring, before) * s;
    const double right = left + MeasureWidth(measuring, TrimBlanks(linkText)) * s;
    const int n = NewObjectNumber();
    annotationRefs_ += " " + ObjectRef(n);
    const std::string trimmed = Trim(Cp1252ToUtf8(link));
    std::string action;
    if (trimmed.find('@') != std::string::npos) {
      action = "/S/URI /URI<" + HexEncode(EncryptString("mailto:" + trimmed, n)) + ">\r\n";
    } else if (trimmed.find(":\\") != std::string::npos) {
      std::string path = trimmed;
      const auto colon = path.find(":\\");
      path.replace(colon, 2, "/");
      for (char& c : path)
        if (c == '\\') c = '/';
      if (path.find('/') != std::string::npos && path.find("..") == std::string::npos)
        path.insert(0, "/");
      // The path comes from the document's text: escaped, and encrypted like every other string
      // when the file is, so it can neither end the string early nor reach the reader garbled.
      const std::string file = Encryption.Enabled ? "<" + HexEncode(EncryptString(path, n)) + ">"
                                                  : "(" + EscapePDFString(path) + ")";
      action = "/Type /Action/S /Launch/F " + file + " /NewWindow true";
    } else {
      action = "/S/URI /URI<" + HexEncode(EncryptString(trimmed, n)) + ">\r\n";
    }
    WriteObject("/Type/Annot/Border []/H/I/Subtype/Link/F 0/C [11 00 01]/Rect [" +
                    FormatPDFNumber(left) + " " + FormatPDFNumber(top) + " " +
                    FormatPDFNumber(right) + " " + FormatPDFNumber(bottom) + "]\r\n/A\r\n<<\r\n" +
                    action + ">>",
                n, true);
    left = right;
    scanned = start + link.size();
    if (scanned >= narrow.size()) break;
  }
}
