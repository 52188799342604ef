// The spreadsheet engine's measurement state, paging of rows, and shared tables.
#include "gtCstSpdEng.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "TextUtils.h"
#include "gtUtils.h"

// Positions 0..55 in the order ColorIndex copies them into palette_ when UseDefaultPalette is set;
// that copy already fills kPaletteCapacity, so a colour not found in it gets its nearest entry.
const TColor kDefaultSheetPalette[56] = {
    RGB(0x00, 0x00, 0x00), RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0x00, 0x00), RGB(0x00, 0xFF, 0x00),
    RGB(0x00, 0x00, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0xFF, 0x00, 0xFF), RGB(0x00, 0xFF, 0xFF),
    RGB(0x80, 0x00, 0x00), RGB(0x00, 0x80, 0x00), RGB(0x00, 0x00, 0x80), RGB(0x80, 0x80, 0x00),
    RGB(0x80, 0x00, 0x80), RGB(0x00, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0), RGB(0x80, 0x80, 0x80),
    RGB(0x99, 0x99, 0xFF), RGB(0x99, 0x33, 0x66), RGB(0xFF, 0xFF, 0xCC), RGB(0xCC, 0xFF, 0xFF),
    RGB(0x66, 0x00, 0x66), RGB(0xFF, 0x80, 0x80), RGB(0x00, 0x66, 0xCC), RGB(0xCC, 0xCC, 0xFF),
    RGB(0x00, 0x00, 0x80), RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0xFF, 0x00), RGB(0x00, 0xFF, 0xFF),
    RGB(0x80, 0x00, 0x80), RGB(0x80, 0x00, 0x00), RGB(0x00, 0x80, 0x80), RGB(0x00, 0x00, 0xFF),
    RGB(0x00, 0xCC, 0xFF), RGB(0xCC, 0xFF, 0xFF), RGB(0xCC, 0xFF, 0xCC), RGB(0xFF, 0xFF, 0x99),
    RGB(0x99, 0xCC, 0xFF), RGB(0xFF, 0x99, 0xCC), RGB(0xCC, 0x99, 0xFF), RGB(0xE3, 0xE3, 0xE3),
    RGB(0x33, 0x66, 0xFF), RGB(0x33, 0xCC, 0xCC), RGB(0x99, 0xCC, 0x00), RGB(0xFF, 0xCC, 0x00),
    RGB(0xFF, 0x99, 0x00), RGB(0xFF, 0x66, 0x00), RGB(0x66, 0x66, 0x99), RGB(0x96, 0x96, 0x96),
    RGB(0x00, 0x33, 0x66), RGB(0x33, 0x99, 0x66), RGB(0x00, 0x33, 0x00), RGB(0x33, 0x33, 0x00),
    RGB(0x99, 0x33, 0x00), RGB(0x99, 0x33, 0x66), RGB(0x33, 0x33, 0x99), RGB(0x33, 0x33, 0x33)};

// Strips every code unit at or below U+0020 (blanks, tabs, line breaks, other controls) from both
// ends; an empty or all-blank text gives an empty string.
std::u16string TrimText(std::u16string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] <= u' ') ++b;
  while (e > b && s[e - 1] <= u' ') --e;
  return std::u16string(s.substr(b, e - b));
}

namespace {

// BIFF5 colour indexes are 7 bits and 8..63 address the palette: a palette holds at most 56
// colours. Colours beyond that share the nearest one already there.
constexpr std::size_t kPaletteCapacity = 56;

// The key the colour and font tables match on: the identifier ColorToIdent knows, otherwise "$"
// and eight upper-case hex digits of the raw value, so two TColor values with one RGB but
// different raw values get different keys.
std::string ColorName(TColor color) {
  if (auto ident = ColorToIdent(color)) return *ident;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%.8X", static_cast<unsigned>(color));
  return buf;
}

// Squared distance over the three low bytes; the strict "<" keeps the first of equal candidates,
// and an empty palette gives 0. Example: palette {black, white} and (200,200,200): 120000 against
// 3*55*55 = 9075, so 1.
int Nearest(const std::vector<TColor>& palette, TColor rgb) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const TColor p = palette[i];
    const long dr = (p & 0xFF) - (rgb & 0xFF), dg = ((p >> 8) & 0xFF) - ((rgb >> 8) & 0xFF),
               db = ((p >> 16) & 0xFF) - ((rgb >> 16) & 0xFF);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = static_cast<int>(i);
  }
  return best;
}

}  // namespace

// The engine owns its sheet preferences; it renders text items only and keeps them in a separate
// list.
TgtCustomSpreadSheetEngine::TgtCustomSpreadSheetEngine(
    std::unique_ptr<TgtSpreadSheetPreferences> preferences)
    : sheetPreferences_(std::move(preferences)) {
  ItemsToRender = irText;
  separateTextList_ = true;
}

TgtCustomSpreadSheetEngine::~TgtCustomSpreadSheetEngine() = default;

// Units come from a 10-point Arial "a": a column is 8.43 of its widths times ScaleX, a row its
// height times ScaleY. Example: 7 by 16 px at scale 1 gives 59.01 and 16. A non-finite product
// falls back to the unscaled measure. Paging restarts at row 0.
void TgtCustomSpreadSheetEngine::DoBeginDoc() {
  TFont arial;
  arial.Name = "Arial";
  arial.SetSize(10);
  const TgtTextSize a = MeasureText(u"a", arial);
  // Never zero: every row and column computation divides by these.
  charHeight_ = std::max(1, a.Height);
  columnUnit_ = std::max(1.0, a.Width * 8.43 * Formatting.ScaleX);
  rowUnit_ = std::max(1e-3, a.Height * static_cast<double>(Formatting.ScaleY));
  if (!std::isfinite(columnUnit_)) columnUnit_ = a.Width * 8.43;
  if (!std::isfinite(rowUnit_)) rowUnit_ = charHeight_;
  rowOffset_ = 0;
  maxRow_ = -1;
  columnWidths_.clear();
}

// maxRow_ counts the current page's lowest placed row only.
void TgtCustomSpreadSheetEngine::DoBeginPage() { maxRow_ = -1; }

// The next page starts after the larger of the page's last row and the rows its height holds.
// Example: 1123 px over 16 px rounds to 70; with maxRow_ 40 the offset grows by 71. The clamp
// keeps the int cast defined for odd heights.
void TgtCustomSpreadSheetEngine::DoEndPage() {
  const double pageRows = std::round(std::round(Page().HeightPx()) / charHeight_);
  const int held = static_cast<int>(std::clamp(pageRows, 0.0, 1e6));
  rowOffset_ += std::max(maxRow_, held) + 1;
  maxRow_ = -1;
}

// Only the widths are dropped here; the tables are released by the writers through FreeTables.
void TgtCustomSpreadSheetEngine::DoEndDoc() { columnWidths_.clear(); }

// Outside a document the call is ignored; repeated columns are all kept, in call order.
void TgtCustomSpreadSheetEngine::SetColumnWidth(int column, double width) {
  if (!DocumentOpen()) return;
  columnWidths_.push_back({column, width});
}

void TgtCustomSpreadSheetEngine::CreateTables() {
  fonts_.clear();
  fontKeys_.clear();
  colors_.clear();
  colorKeys_.clear();
  cellAttribs_.clear();
  cellAttribKeys_.clear();
}

void TgtCustomSpreadSheetEngine::FreeTables() { CreateTables(); }

// Without the default palette, colours are keyed by ColorName, so an index is the order of first
// use; after 56 distinct colours a new one maps to the nearest stored RGB without being added.
// With it, the match is on RGB.
int TgtCustomSpreadSheetEngine::ColorIndex(TColor color) {
  const TColor rgb = ColorToRGB(color);
  if (!SheetPreferences().UseDefaultPalette) {
    const std::string key = ColorName(color);
    if (auto it = colorKeys_.find(key); it != colorKeys_.end()) return it->second;
    if (colors_.size() >= kPaletteCapacity) return Nearest(colors_, rgb);
    colors_.push_back(rgb);
    colorKeys_.emplace(key, static_cast<int>(colors_.size()) - 1);
    return static_cast<int>(colors_.size()) - 1;
  }
  // The default palette lives as long as the engine and keeps what was added to it.
  if (palette_.empty())
    palette_.assign(std::begin(kDefaultSheetPalette), std::end(kDefaultSheetPalette));
  for (std::size_t i = 0; i < palette_.size(); ++i)
    if (palette_[i] == rgb) return static_cast<int>(i);
  if (palette_.size() >= kPaletteCapacity) return Nearest(palette_, rgb);
  palette_.push_back(rgb);
  return static_cast<int>(palette_.size()) - 1;
}

// The key holds the font's own colour, so lookup happens before the window-colour swap; the
// swapped colour is the one registered in the palette. Indexes follow the order fonts were first
// seen.
int TgtCustomSpreadSheetEngine::FontIndex(const TFont& font) {
  std::string key = font.Name + " " + std::to_string(font.Size()) + ColorName(font.Color);
  if (font.Style.Contains(TFontStyle::fsBold)) key += " Bold";
  if (font.Style.Contains(TFontStyle::fsItalic)) key += " Italic";
  if (font.Style.Contains(TFontStyle::fsUnderline)) key += " UnderLine";
  if (font.Style.Contains(TFontStyle::fsStrikeOut)) key += " StrikeOut";
  if (auto it = fontKeys_.find(key); it != fontKeys_.end()) return it->second;
  TFont copy = font;
  // White text on the white sheet would vanish: it is shown in the window-text colour.
  if (ColorToRGB(copy.Color) == ColorToRGB(clWindow)) copy.Color = clWindowText;
  ColorIndex(copy.Color);
  fonts_.push_back(copy);
  fontKeys_.emplace(key, static_cast<int>(fonts_.size()) - 1);
  return static_cast<int>(fonts_.size()) - 1;
}

// One record per distinct font, alignment, format, brush and wrap; without a brush the record
// carries a clear brush, and a brush's colour is registered so the palette holds it.
int TgtCustomSpreadSheetEngine::CellAttribIndex(int fontNumber, std::uint8_t alignment, bool wrap,
                                                const TBrush* brush, std::uint16_t formatCode) {
  std::string key =
      std::to_string(fontNumber) + std::to_string(alignment) + std::to_string(formatCode);
  if (brush) key += ColorName(brush->Color) + std::to_string(static_cast<int>(brush->Style));
  key += wrap ? "-1" : "0";
  if (auto it = cellAttribKeys_.find(key); it != cellAttribKeys_.end()) return it->second;
  TgtCellAttrib a;
  a.FontNumber = fontNumber;
  a.FormatCode = formatCode;
  a.Alignment = alignment;
  if (brush) {
    a.Brush = *brush;
    ColorIndex(brush->Color);
  } else {
    a.Brush.Style = TBrushStyle::bsClear;
  }
  a.Wrap = wrap;
  cellAttribs_.push_back(a);
  cellAttribKeys_.emplace(key, static_cast<int>(cellAttribs_.size()) - 1);
  return static_cast<int>(cellAttribs_.size()) - 1;
}

std::uint8_t TgtCustomSpreadSheetEngine::CellType(const std::string& text) const {
  if (!SheetPreferences().AutoFormatCells) return ctText;
  return CellTypeOf(text, Locale);
}

// Text without "<%" or with variable calculation off comes back unchanged; the time is taken at
// each call.
std::u16string TgtCustomSpreadSheetEngine::Substitute(const std::u16string& text) const {
  if (!Preferences.CalculateVariables || text.find(u"<%") == std::u16string::npos) return text;
  TgtVariableContext context;
  context.Page = CurrentPage();
  context.PageCount = PageCount();
  context.DocInfo = &DocInfo;
  context.Now = std::time(nullptr);
  return SubstituteVariables(text, true, context);
}

// Only the first line counts, and blankness is judged on the UTF-16 text. Trimmed strips bytes at
// or below a space read as unsigned, so Windows-1252 letters at 0x80 and above stay.
bool TgtCustomSpreadSheetEngine::ReadItemCell(const TgtTextItem& item, int maxRows, int maxColumns,
                                              const std::string& sheetName, TgtItemCell& cell) {
  const std::u16string line =
      Substitute(item.Lines.empty() ? std::u16string() : item.Lines.front());
  if (TrimText(line).empty()) return false;
  cell.Text = CellText(line);
  std::size_t b = 0, e = cell.Text.size();
  while (b < e && static_cast<unsigned char>(cell.Text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(cell.Text[e - 1]) <= ' ') --e;
  cell.Trimmed = cell.Text.substr(b, e - b);
  const auto* fm = dynamic_cast<const TgtFmTextItem*>(&item);
  const auto* sheet = dynamic_cast<const TgtSheetTextItem*>(&item);
  // Items set with SetCellText keep their cell type; others are typed from the trimmed text.
  cell.Type = sheet ? sheet->CellType : CellType(cell.Trimmed);
  cell.Alignment = fm ? fm->Alignment : std::uint8_t{caLeft};
  // Summed in long long so the offset cannot overflow before the limit test. Example: Row 10,
  // offset 65530, maxRows 65536 gives 65540 and throws; negative rows become 0.
  const long long row = static_cast<long long>(fm ? fm->Row : 0) + rowOffset_;
  if (row >= maxRows)
    throw ESheetRowLimit("The document does not fit " + sheetName + ": it needs more than the " +
                         std::to_string(maxRows) + " rows it holds");
  cell.Row = static_cast<int>(std::max(0LL, row));
  cell.Column = std::clamp(fm ? fm->Column : 0, 0, maxColumns - 1);
  return true;
}

// A valid surrogate pair becomes one code point and so one character; a lone surrogate is "?".
// Only a "?" that did not come from a "?" raises the counter: U+1F600 as a pair adds one.
std::string TgtCustomSpreadSheetEngine::CellText(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A surrogate pair is one character, and one "?".
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    const char c = cp >= 0xD800 && cp <= 0xDFFF ? '?' : CodePointToCp1252(cp);
    if (c == '?' && cp != U'?') ++replacedCharacters_;
    out += c;
  }
  return out;
}

// Wrapping follows the sheet preferences.
void TgtCustomSpreadSheetEngine::SetCellText(int row, int column, std::uint8_t cellType,
                                             std::uint8_t alignment, const std::u16string& text) {
  SetCellTextEx(row, column, SheetPreferences().WordWrap, cellType, alignment, text);
}

void TgtCustomSpreadSheetEngine::SetCellTextEx(int row, int column, bool wordWrap,
                                               std::uint8_t cellType, std::uint8_t alignment,
                                               const std::u16string& text) {
  // Silently dropped when no document is open, the engine lacks text capability or text is not
  // being rendered.
  if (!DocumentOpen() || !(capabilities_ & capText) || !(ItemsToRender & irText)) return;
  auto item = std::make_unique<TgtSheetTextItem>();
  // X and Y come from the units, so sorting puts the item where its cell lies; placement passes
  // over TgtSheetTextItem, so Row and Column stay as set, clamped at 0.
  item->X = column * columnUnit_;
  item->Y = row * rowUnit_;
  item->Row = std::max(0, row);
  item->Column = std::max(0, column);
  item->Lines = {text};
  // The current Font and Brush are captured now; later changes do not reach this cell.
  item->Font = Font;
  item->Brush = Brush;
  item->CellType = cellType;
  item->Alignment = alignment;
  item->WordWrap = wordWrap;
  CurrentTextItems().push_back(std::move(item));
}
