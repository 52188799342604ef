/*
 * Writes a document's text items as a WK1 worksheet, one record after another, each a 16-bit type
 * and a 16-bit length followed by its body. DoBeginDoc picks the output and starts the byte buffer
 * with the BOF record. RenderText turns each placed item into a number or label cell held in
 * TgtSheetCells. DoEndDoc appends a margins record, every cell in rendering order and the EOF
 * record, and then hands the buffer to WriteSheetFile. DoEndDoc's records follow the BOF and rely
 * on the cells that DoBeginDoc cleared, so DoBeginDoc has to come first.
 */
#include "gtLotusEng.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gtXLSRecords.h"

namespace {

enum : std::uint16_t {
  rtBOF = 0x0000,
  rtEOF = 0x0001,
  rtNumber = 0x000E,
  rtLabel = 0x000F,
  rtMargins = 0x0028
};

constexpr unsigned kFixedFormat = 0x80;     // fixed, decimals in the low four bits
constexpr unsigned kCurrencyFormat = 0xA0;  // currency, no decimals
constexpr unsigned kTextFormat = 0xF5;
// The format byte's decimals field has four bits.
constexpr std::size_t kMaxDecimals = 15;
// A record's length is 16-bit: a label keeps room for its prefix, cell address and end byte.
constexpr std::size_t kMaxLabel = 0xFFFF - 7;

// The label prefix gives a label's alignment in the worksheet.
std::uint8_t LabelPrefix(std::uint8_t alignment) {
  switch (alignment) {
    case caRight: return '"';
    case caCenter: return '^';
    default: return '\'';
  }
}

// For a float the decimals are the characters after the first decimal separator, capped at 15:
// "12.50" gives 0x80 + 2.
unsigned FormatByte(std::uint8_t cellType, const std::string& text, char decimalSeparator) {
  switch (cellType) {
    case ctInteger: return kFixedFormat;
    case ctFloat: {
      const auto d = text.find(decimalSeparator);
      const std::size_t decimals = d == std::string::npos ? 0 : text.size() - d - 1;
      return kFixedFormat + static_cast<unsigned>(std::min(decimals, kMaxDecimals));
    }
    case ctCurrency: return kCurrencyFormat;
    default: return kTextFormat;
  }
}

// Non-finite pixels give 0; other values are rounded and kept within 0..32767, so 40.6 becomes 41
// and -5 becomes 0.
std::uint16_t MarginValue(double pixels) {
  if (!std::isfinite(pixels)) return 0;
  return static_cast<std::uint16_t>(std::clamp(std::round(pixels), 0.0, 32767.0));
}

}  // namespace

TgtLotusEngine::TgtLotusEngine()
    : TgtCustomSpreadSheetEngine(std::make_unique<TgtSpreadSheetPreferences>()) {
  FileExtension = "wk1";
  FileDescription = "Lotus 1-2-3";
  capabilities_ = capText;
}

void TgtLotusEngine::DoBeginDoc() {
  TgtCustomSpreadSheetEngine::DoBeginDoc();
  cells_.Clear();
  outputName_.clear();
  // An empty name makes WriteSheetFile send the bytes to UserStream instead of a file.
  if (!Preferences.OutputToUserStream || !UserStream) outputName_ = CreateOutputFile(OutputName());
  file_.clear();
  // The BOF body is two bytes, a single 16-bit word.
  xls::PutU16(file_, rtBOF);
  xls::PutU16(file_, 2);
  xls::PutU16(file_, 0x0404);
}

void TgtLotusEngine::RenderText(TgtTextItem& item) {
  TgtItemCell in;
  if (!ReadItemCell(item, kMaxRows, kMaxColumns, "a Lotus 1-2-3 worksheet (.wk1)", in)) return;
  TgtSheetCell cell;
  cell.Row = in.Row;
  cell.Column = in.Column;
  cell.X = item.X;
  // Currency cells are written as numbers too, and they take the currency format byte instead of a
  // fixed one.
  cell.IsNumber = in.Type == ctInteger || in.Type == ctFloat || in.Type == ctCurrency;
  cell.Format = FormatByte(in.Type, in.Trimmed, Locale.DecimalSeparator);
  if (cell.IsNumber) cell.Value = CellValue(in.Trimmed, Locale);
  // The prefix is only used when the cell ends up as a label, which includes number cells that Add
  // joined with another text.
  cell.Prefix = LabelPrefix(in.Alignment);
  cell.Text = std::move(in.Text);
  cells_.Add(std::move(cell));
}

void TgtLotusEngine::DoEndDoc() {
  std::vector<std::uint8_t>& o = file_;
  const TgtPageSettings& page = Page();
  // Ten bytes, five 16-bit values: left margin, right margin, page height, top margin and bottom
  // margin, all in pixels.
  xls::PutU16(o, rtMargins);
  xls::PutU16(o, 10);
  xls::PutU16(o, MarginValue(page.LeftMarginPx()));
  xls::PutU16(o, MarginValue(page.RightMarginPx()));
  xls::PutU16(o, MarginValue(page.HeightPx()));
  xls::PutU16(o, MarginValue(page.TopMarginPx()));
  xls::PutU16(o, MarginValue(page.BottomMarginPx()));
  for (const TgtSheetCell& c : cells_.Cells()) {
    if (c.IsNumber) {
      xls::PutU16(o, rtNumber);
      // 13 bytes: format byte, column, row and the 8-byte double.
      xls::PutU16(o, 13);
      xls::PutU8(o, c.Format);
      xls::PutU16(o, static_cast<unsigned>(c.Column));
      xls::PutU16(o, static_cast<unsigned>(c.Row));
      xls::PutF64(o, c.Value);
    } else {
      // Label body: format byte, column, row, prefix, text and a zero byte, which is n + 7 bytes;
      // a longer text is cut so that length fits in 16 bits.
      const std::size_t n = std::min(c.Text.size(), kMaxLabel);
      xls::PutU16(o, rtLabel);
      xls::PutU16(o, static_cast<unsigned>(n + 7));
      xls::PutU8(o, kTextFormat);
      xls::PutU16(o, static_cast<unsigned>(c.Column));
      xls::PutU16(o, static_cast<unsigned>(c.Row));
      xls::PutU8(o, c.Prefix);
      o.insert(o.end(), c.Text.begin(), c.Text.begin() + static_cast<std::ptrdiff_t>(n));
      xls::PutU8(o, 0);
    }
  }
  xls::PutU16(o, rtEOF);
  xls::PutU16(o, 0);
  // The cells' join count is reset by Clear, so it is added to the engine's total first.
  joinedCells_ += cells_.Joined();
  cells_.Clear();
  WriteSheetFile(outputName_, UserStream, o);
  file_.clear();
  file_.shrink_to_fit();
  TgtCustomSpreadSheetEngine::DoEndDoc();
}
