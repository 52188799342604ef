// Text items as page content: background, clip, text state, the text itself (simple fonts with
// per-character adjustments, composite fonts as glyph codes), underline and strike-out, and the
// link annotations of web addresses, mail addresses and drive paths found in the text.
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

void TgtCustomPDFEngine::RenderText(TgtTextItem& item) {
  if (item.Lines.empty()) return;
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

  TFont itemFont = item.Font;
  itemFont.Name = CorrectFamilyCase(itemFont.Name);
  std::string T;  // the text in Windows-1252, one byte per UTF-16 unit
  const bool composite = !Utf16ToCp1252Exact(text, T);
  const std::size_t fontIndex = FontIndexFor(itemFont, composite);
  TgtPDFFont& font = *fonts_[fontIndex];
  const std::string F = "/F" + std::to_string(fontIndex);

  const double ppi = ScreenPPI();
  const double s = 72.0 / ppi;
  const double size = itemFont.Size();
  const TMeasuringFace& measuring = MeasuringFace(itemFont);
  // The font's own advance of each character: their sum is the text's width, and the TJ array
  // compares them with the item's advances.
  const std::vector<int> ownAdvances = CharAdvances(*measuring.Face, measuring.Font, text);
  long long ownWidth = 0;
  for (int a : ownAdvances) ownWidth += a;
  const TgtTextSize extent{
      text.empty() ? 1 : static_cast<int>(std::clamp(ownWidth, -(1LL << 30), 1LL << 30)),
      measuring.Height};

  // Character spacing spreads the difference between the measured width and the widths the
  // reader will use over the characters.
  double widthSum = 0;
  for (unsigned char c : T)
    if (c > 31) widthSum += font.Info.Widths[c - 32];
  double Tc = extent.Width * 72.0 / ppi - widthSum * size / 1000.0;
  if (Tc != 0 && !T.empty()) Tc /= static_cast<double>(T.size());

  const double X = MapX(item.X);
  const double top = MapY(item.Y);
  double Y = top - size;
  if (item.FromMetafile) Y += font.Info.UnderlineSize;
  const double a = item.Angle * std::numbers::pi / 180.0;
  const double sinA = std::sin(a), cosA = std::cos(a);
  const double W = extent.Width * s, H = extent.Height * s;
  const double c1x = X + W * cosA, c1y = top + W * sinA;
  const double c3x = X + H * sinA, c3y = top - H * cosA;
  const double c2x = c1x + c3x - X, c2y = c1y + c3y - top;
  const double d = top - Y;
  const double originX = X + d * sinA, originY = top - d * cosA;

  // Background.
  pageContent_ += "\r\n";
  if (item.Brush.Style != TBrushStyle::bsClear) {
    pageContent_ += "\r\nq\r\n";
    pageContent_ += BrushFill(item.Brush);
    AppendPoint(pageContent_, c3x, c3y);
    pageContent_ += " m ";
    AppendPoint(pageContent_, c2x, c2y);
    pageContent_ += " l ";
    AppendPoint(pageContent_, c1x, c1y);
    pageContent_ += " l ";
    AppendPoint(pageContent_, X, top);
    pageContent_ += " l  f\r\nQ";
  }
  pageContent_ += "\r\n";

  std::string clip;
  if (item.HasClipRect) {
    const auto& r = item.ClipRect;
    clip = Point(MapX(r.Left), MapY(r.Bottom)) + " " + FormatPDFNumber(MapWidth(r.Right - r.Left)) +
           " " + FormatPDFNumber(MapHeight(r.Bottom - r.Top)) + " re W n\r\n";
  }

  std::string state;
  switch (item.TextEffects.TextRenderMode) {
    case TgtTextRenderMode::trmStroke: state = "1 Tr"; break;
    case TgtTextRenderMode::trmFillStroke: state = "2 Tr"; break;
    default: state = "0 Tr"; break;
  }
  if (item.TextEffects.TextRise == TgtTextRise::trSuperscript)
    state += " " + FormatPDFNumber(size / 2) + " Ts";
  if (item.TextEffects.TextRise == TgtTextRise::trSubscript)
    state += " " + FormatPDFNumber(-size / 2) + " Ts";

  if (itemFont.Color != lastColor_ || lastColorText_.empty()) {
    lastColor_ = itemFont.Color;
    lastColorText_ = FormatPDFColor(itemFont.Color);
  }
  const std::string& color = lastColorText_;
  std::string& ops = pageContent_;  // the operators go straight to the page
  if (font.IsSimple()) {
    const bool scaled = ppi == 96 || item.FromMetafile;
    const double k = scaled ? 1.0 : ppi / 96.0;
    ops.append("\r\n q ").append(clip).append("BT\r\n").append(state).append("\r\n").append(color);
    ops.append(" rg\r\n").append(F).append(" ");
    AppendPDFNumber(ops, size / k);
    ops += " Tf\r\n ";
    AppendPDFNumber(ops, Tc / k);
    ops += " Tc 0 Tw\r\n";
    if (item.Angle % 360 != 0) {
      ops += FormatPDFNumber(cosA) + " " + FormatPDFNumber(sinA) + " " + FormatPDFNumber(-sinA) +
             " " + FormatPDFNumber(cosA) + " " + Point(originX, originY) + " Tm \r\n(" +
             EscapePDFString(T) + ") Tj";
    } else if (item.FromMetafile && item.CharAdvances.size() >= T.size() && !T.empty()) {
      AppendPoint(ops, originX, originY);
      ops += " Td\r\n[(";
      std::size_t column = 0;
      for (std::size_t j = 0; j < T.size(); ++j) {
        AppendEscapedPDFChar(ops, T[j], column);
        const double D = (item.CharAdvances[j] * s - s * ownAdvances[j]) * -100.0;
        if (D != 0 || j + 1 == T.size()) {
          ops += ')';
          AppendPDFNumber(ops, D);
          if (j + 1 < T.size()) ops += '(';
        }
      }
      ops += " ]TJ ";
    } else {
      ops += Point(originX, originY) + " Td\r\n(" + EscapePDFString(T) + ") Tj";
    }
    ops += "\r\nET Q ";
    if (font.Info.Kind == TgtPDFFontKind::fkTrueType && font.UsedChars() != nullptr &&
        EmbedsFontProgram(font))
      font.UseChars(text);
  } else if (font.Info.Kind == TgtPDFFontKind::fkTrueType) {
    ops += "\r\n q " + clip + "BT\r\n" + state + "\r\n" + color + " rg\r\n" + F + " " +
           std::to_string(static_cast<int>(size)) + " Tf\r\n0 Tw\r\n0 Tc\r\n" +
           Point(originX, originY) + " Td <" + font.GlyphCodes(text) + "> Tj\r\nET Q ";
  }

  // Underline, then strike-out, rotated with the text.
  auto decoration = [&](int thickness, int offset) {
    double L = W;
    if (!item.FromMetafile) L *= 96.0 / ppi;
    const double e = top - (Y + offset);
    const double r = std::sqrt(L * L + e * e);
    // atan2 keeps the line on the baseline's direction for a decoration at or above the top too.
    const double b = a + std::atan2(L, e);
    ops += "\r\nq\r\n" + color + " RG " + FormatPDFNumber(thickness) + " w " +
           Point(X + e * sinA, top - e * cosA) + " m " +
           Point(X + r * std::sin(b), top - r * std::cos(b)) + " l S\r\nQ";
  };
  if (itemFont.Style.Contains(TFontStyle::fsUnderline))
    decoration(font.Info.UnderlineSize, font.Info.UnderlinePosition);
  if (itemFont.Style.Contains(TFontStyle::fsStrikeOut))
    decoration(font.Info.StrikeOutSize, font.Info.StrikeOutPosition);
  pageContent_ += "\r\n";

  if (Preferences.ActiveHyperLinks && item.Angle % 360 == 0 && MayHoldLink(text))
    WriteLinks(measuring, text, T, X, top, c2y);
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
