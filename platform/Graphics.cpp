/*
 * Maps colour, character-set and font-style values to and from their identifiers, resolves system
 * colours to fixed RGB values, and converts a TFont between points and pixels. Colour and charset
 * names live in small tables that Lookup and ReverseLookup scan in order. ColorToHtml relies on
 * ColorToRGB, and TFont's size conversions rely on ScreenPPI, whose value is fixed at its first
 * call.
 */
#include "Graphics.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "TextUtils.h"

namespace {

// Classic Windows defaults; index = low byte of the system colour.
constexpr std::array<TColor, 31> kSystemColors = {
    RGB(0xC8, 0xC8, 0xC8),  // scroll bar
    RGB(0x00, 0x00, 0x00),  // background (desktop)
    RGB(0x99, 0xB4, 0xD1),  // active caption
    RGB(0xBF, 0xCD, 0xDB),  // inactive caption
    RGB(0xF0, 0xF0, 0xF0),  // menu
    RGB(0xFF, 0xFF, 0xFF),  // window
    RGB(0x64, 0x64, 0x64),  // window frame
    RGB(0x00, 0x00, 0x00),  // menu text
    RGB(0x00, 0x00, 0x00),  // window text
    RGB(0x00, 0x00, 0x00),  // caption text
    RGB(0xB4, 0xB4, 0xB4),  // active border
    RGB(0xF4, 0xF7, 0xFC),  // inactive border
    RGB(0xAB, 0xAB, 0xAB),  // application workspace
    RGB(0x00, 0x00, 0x80),  // highlight
    RGB(0xFF, 0xFF, 0xFF),  // highlight text
    RGB(0xF0, 0xF0, 0xF0),  // button face
    RGB(0xA0, 0xA0, 0xA0),  // button shadow
    RGB(0x6D, 0x6D, 0x6D),  // grey text
    RGB(0x00, 0x00, 0x00),  // button text
    RGB(0x00, 0x00, 0x00),  // inactive caption text
    RGB(0xFF, 0xFF, 0xFF),  // button highlight
    RGB(0x69, 0x69, 0x69),  // 3D dark shadow
    RGB(0xE3, 0xE3, 0xE3),  // 3D light
    RGB(0x00, 0x00, 0x00),  // info text
    RGB(0xFF, 0xFF, 0xE1),  // info background
    RGB(0x00, 0x00, 0x00),  // (unused)
    RGB(0x00, 0x66, 0xCC),  // hot light
    RGB(0xB9, 0xD1, 0xEA),  // gradient active caption
    RGB(0xD7, 0xE4, 0xF2),  // gradient inactive caption
    RGB(0x33, 0x99, 0xFF),  // menu highlight
    RGB(0xF0, 0xF0, 0xF0),  // menu bar
};

// One identifier paired with its integer value; the tables below are scanned linearly, in order.
struct NamedValue {
  const char* name;
  int value;
};

// ColorToIdent returns the first entry whose value matches. clLtGray and clDkGray have no entries,
// so their values come back as "clSilver" and "clGray".
constexpr NamedValue kColorNames[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen},
    {"clSkyBlue", clSkyBlue},
    {"clCream", clCream},
    {"clMedGray", clMedGray},
    {"clActiveBorder", clActiveBorder},
    {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clBackground", clBackground},
    {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight},
    {"clBtnShadow", clBtnShadow},
    {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption},
    {"clGrayText", clGrayText},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder},
    {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clInfoBk", clInfoBk},
    {"clInfoText", clInfoText},
    {"clMenu", clMenu},
    {"clMenuBar", clMenuBar},
    {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText},
    {"clNone", clNone},
    {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow},
    {"cl3DLight", cl3DLight},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clWindowText", clWindowText},
};

constexpr NamedValue kCharsetNames[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SYMBOL_CHARSET", SYMBOL_CHARSET},
    {"MAC_CHARSET", MAC_CHARSET},
    {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
    {"HANGEUL_CHARSET", HANGEUL_CHARSET},
    {"JOHAB_CHARSET", JOHAB_CHARSET},
    {"GB2312_CHARSET", GB2312_CHARSET},
    {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET},
    {"GREEK_CHARSET", GREEK_CHARSET},
    {"TURKISH_CHARSET", TURKISH_CHARSET},
    {"VIETNAMESE_CHARSET", VIETNAMESE_CHARSET},
    {"HEBREW_CHARSET", HEBREW_CHARSET},
    {"ARABIC_CHARSET", ARABIC_CHARSET},
    {"BALTIC_CHARSET", BALTIC_CHARSET},
    {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
    {"THAI_CHARSET", THAI_CHARSET},
    {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
    {"OEM_CHARSET", OEM_CHARSET},
};

// Returns the value of the first entry whose name matches ident under SameText, or nothing if no
// entry matches.
template <std::size_t N>
std::optional<int> Lookup(const NamedValue (&table)[N], std::string_view ident) {
  for (const auto& e : table)
    if (SameText(e.name, ident)) return e.value;
  return std::nullopt;
}

// Returns the name of the first entry holding value. A value that no entry holds gives nothing.
template <std::size_t N>
std::optional<std::string> ReverseLookup(const NamedValue (&table)[N], int value) {
  for (const auto& e : table)
    if (e.value == value) return std::string(e.name);
  return std::nullopt;
}

}  // namespace

// A negative colour is a system colour. Any non-negative value is returned unchanged, including
// clNone and clDefault.
TColor ColorToRGB(TColor color) {
  if (color < 0) {
    // Only the low byte selects the entry. clHotLight is 0xFF00001A, which gives index 26 and
    // RGB(0x00, 0x66, 0xCC). Low bytes from 31 to 255 fall outside the table and give clBlack.
    auto index = static_cast<std::size_t>(color & 0xFF);
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  return color;
}

std::optional<TColor> IdentToColor(std::string_view ident) { return Lookup(kColorNames, ident); }

std::optional<std::string> ColorToIdent(TColor color) { return ReverseLookup(kColorNames, color); }

// The high byte of the resolved value is dropped, so clNone gives "#FFFFFF" and clDefault gives
// "#000000".
std::string ColorToHtml(TColor color) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
  std::string out = "#";
  // Red sits in the low byte, so it is written first. clRed (0x0000FF) gives "#FF0000".
  for (int shift : {0, 8, 16}) {
    auto byte = (rgb >> shift) & 0xFF;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
  return out;
}

std::optional<int> IdentToCharset(std::string_view ident) { return Lookup(kCharsetNames, ident); }

std::optional<std::string> CharsetToIdent(int charset) {
  return ReverseLookup(kCharsetNames, charset);
}

// The static lambda runs once, so the environment variable is read only at the first call. Later
// changes to it have no effect on ScreenPPI or on later size conversions.
int ScreenPPI() {
  static const int ppi = [] {
    if (const char* env = std::getenv("QUILLMARK_SCREEN_PPI")) {
      int v = std::atoi(env);
      // Values from 1 to 4800 are accepted. A non-numeric value parses to 0 and, like any
      // out-of-range value, leaves 96.
      if (v > 0 && v <= 4800) return v;
    }
    return 96;
  }();
  return ppi;
}

// Matches against FontStyleToIdent's names, so each style's identifier is spelled in one place
// only.
std::optional<TFontStyle> IdentToFontStyle(std::string_view ident) {
  for (auto s :
       {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
    if (SameText(FontStyleToIdent(s), ident)) return s;
  return std::nullopt;
}

const char* FontStyleToIdent(TFontStyle style) {
  switch (style) {
    case TFontStyle::fsBold: return "fsBold";
    case TFontStyle::fsItalic: return "fsItalic";
    case TFontStyle::fsUnderline: return "fsUnderline";
    case TFontStyle::fsStrikeOut: return "fsStrikeOut";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

// Points and pixels convert with rounding half away from zero, as MulDiv does.
static int MulDivRound(int a, int b, int c) {
  long long n = static_cast<long long>(a) * b;
  // Computes floor(|n| / c + 1/2), then restores the sign. c is 72 or ScreenPPI, so it is always
  // positive.
  long long q = (std::llabs(n) * 2 + c) / (2LL * c);
  return static_cast<int>(n < 0 ? -q : q);
}

// For the default height of -11 at 96 ppi: n = -792, q = (1584 + 96) / 192 = 8, and Size returns
// 8.
int TFont::Size() const { return -MulDivRound(height_, 72, ScreenPPI()); }

// Pixels are stored negative. For 8 points at 96 ppi: (1536 + 72) / 144 = 11, so the height
// becomes -11.
void TFont::SetSize(int points) { height_ = -MulDivRound(points, ScreenPPI(), 72); }
