// Page items into the Lotus and Quattro Pro engines: the input's bytes become text items
// (positions, texts, fonts and brushes) and cells set directly; the worksheet and the notebook
// written must be well formed, as the record walk of tests/spreadsheet/LotusReader.h checks them.
// A document with more rows than a sheet holds must end with ESheetRowLimit and write nothing.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "LotusReader.h"
#include "gtLotusEng.h"
#include "gtQProEng.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  double Position() {
    const int v = static_cast<std::int16_t>(Byte() | (Byte() << 8));
    switch (Byte() % 8) {
      case 0: return v * 1e6;  // absurd
      case 1: return -v;
      default: return v / 4.0;
    }
  }
};

// Draws the input into a document of the engine and returns what it wrote; empty when the
// document did not fit a sheet.
std::string Draw(TgtCustomSpreadSheetEngine& e, const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  std::ostringstream out;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.Preferences.OutputToUserStream = true;
  e.UserStream = &out;
  const std::uint8_t flags = in.Byte();
  e.SheetPreferences().MultiPass = flags & 1;
  e.SheetPreferences().ApplyAlignment = flags & 2;
  e.SheetPreferences().AutoFormatCells = flags & 4;
  e.SheetPreferences().UseDefaultPalette = flags & 8;
  e.Formatting.RowSpacing = (flags & 16) ? in.Byte() % 4 : -1;
  e.Formatting.ColumnSpacing = (flags & 32) ? static_cast<std::int16_t>(in.Byte() % 4) : -1;
  e.BeginDoc();
  int items = 0;
  while (in.at < in.size && items++ < 2000) {
    const std::uint8_t kind = in.Byte() % 8;
    const double x = in.Position(), y = in.Position();
    std::u16string text;
    const std::size_t n = in.Byte() % 40;
    for (std::size_t i = 0; i < n; ++i)
      text += static_cast<char16_t>(in.Byte() | (kind == 3 ? in.Byte() << 8 : 0));
    if (kind <= 3) {
      auto item = std::make_unique<TgtFmTextItem>();
      item->Lines = {text};
      item->X = x;
      item->Y = y;
      item->Alignment = in.Byte() % 3;
      item->Font.SetSize(1 + in.Byte() % 40);
      item->Font.Color = static_cast<TColor>(in.Byte() * 0x010101 + in.Byte());
      item->Brush.Color = static_cast<TColor>(in.Byte() * 0x000301);
      e.CurrentTextItems().push_back(std::move(item));
    } else if (kind <= 5) {
      const int row = static_cast<std::int16_t>(in.Byte() | (in.Byte() << 8));
      const int column = static_cast<std::int16_t>(in.Byte() | (in.Byte() << 8));
      e.SetCellText(row, column, in.Byte() % 7, in.Byte() % 5, text);
    } else if (kind == 6) {
      e.Font.Name = std::string(in.Byte() % 48, 'F');
    } else {
      e.NewPage();
    }
  }
  try {
    e.EndDoc();
  } catch (const ESheetRowLimit&) {
    if (!out.str().empty()) __builtin_trap();  // nothing of a document that did not fit
    return {};
  }
  return out.str();
}

wk_read::Bytes AsBytes(const std::string& s) { return wk_read::Bytes(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TgtLotusEngine lotus;
  const std::string wk1 = Draw(lotus, data, size);
  if (!wk1.empty()) wk_read::ReadWk1(AsBytes(wk1));  // throws, and so fails, when malformed
  TgtQuattroProEngine quattro;
  const std::string wb1 = Draw(quattro, data, size);
  if (!wb1.empty()) wk_read::ReadWb1(AsBytes(wb1));
  return 0;
}
