// Page items into the Excel engine: the input's bytes become text items (positions, texts,
// fonts), shapes and pictures; the workbook written must be well formed, as our own reader of
// compound files and BIFF5 records checks it.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "XlsReader.h"
#include "gtXLSEng.h"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  // Two input bytes form a signed 16-bit value, low byte first, and a third byte picks its scale:
  // 0 multiplies by a million, 1 negates, and 2 to 7 take a quarter. For example, bytes 0x10,
  // 0x00, 0x02 give 16 / 4 = 4.0.
  double Position() {
    const int v = static_cast<std::int16_t>(Byte() | (Byte() << 8));
    switch (Byte() % 8) {
      case 0: return v * 1e6;  // absurd
      case 1: return -v;
      default: return v / 4.0;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so it is computed once per process. The process id keeps separate fuzzing processes
  // off each other's workbook, while every input in one process rewrites the same file.
  static const std::string base =
      (std::filesystem::temp_directory_path() / ("fuzz_xls_" + std::to_string(::getpid())))
          .string();
  Input in{data, size};
  TgtExcelEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.ItemsToRender = irText | irImage | irShape;
  // Bits 0 and 1 switch preferences, bits 2 and 3 give 0 to 3 pages per worksheet, and bits 4 and
  // 5 each decide whether a spacing byte is read, with -1 when it is not.
  const std::uint8_t flags = in.Byte();
  e.ExcelPreferences().MultiPass = flags & 1;
  e.ExcelPreferences().ApplyAlignment = flags & 2;
  e.ExcelPreferences().PagesPerWorksheet = (flags >> 2) & 3;
  e.Formatting.RowSpacing = (flags & 16) ? in.Byte() % 4 : -1;
  e.Formatting.ColumnSpacing = (flags & 32) ? static_cast<std::int16_t>(in.Byte() % 4) : -1;
  e.SetFileName(base);
  e.BeginDoc();
  int items = 0;
  // This stops once the input is used up or after 2000 items, so inputs that stay at zeros cannot
  // loop long.
  while (in.at < in.size && items++ < 2000) {
    const std::uint8_t kind = in.Byte() % 8;
    // Both positions are read for every kind, including a new page, which keeps the byte layout
    // the same for each item.
    const double x = in.Position(), y = in.Position();
    if (kind <= 3) {
      auto item = std::make_unique<TgtFmTextItem>();
      const std::size_t n = in.Byte() % 40;
      std::u16string text;
      for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char16_t>(in.Byte() | (kind == 3 ? in.Byte() << 8 : 0));
      item->Lines = {text};
      item->X = x;
      item->Y = y;
      item->Alignment = in.Byte() % 3;
      item->Font.SetSize(1 + in.Byte() % 40);
      e.CurrentTextItems().push_back(std::move(item));
    } else if (kind == 4) {
      e.Rectangle(true, x, y, in.Position(), in.Position());
    } else if (kind == 5) {
      TgtPoints points;
      const int n = in.Byte() % 6;
      for (int i = 0; i < n; ++i) points.push_back({in.Position(), in.Position()});
      e.Polygon(points, n, true);
    } else if (kind == 6) {
      // Sides run from 0 to 4 pixels. A zero side skips the picture, and otherwise each bitmap
      // pixel takes a 10-pixel square of the target rectangle.
      const int w = in.Byte() % 5, h = in.Byte() % 5;
      if (w > 0 && h > 0) e.DrawImageRect({x, y, x + w * 10, y + h * 10}, TBitmap(w, h));
    } else {
      e.NewPage();
    }
  }
  e.EndDoc();
  std::ifstream file(base + ".xls", std::ios::binary);
  const xls_read::Bytes bytes(std::istreambuf_iterator<char>(file), {});
  const auto compound = xls_read::ReadCompound(bytes);  // throws, and so fails, when malformed
  xls_read::ReadWorkbook(compound.Streams.at("Book"));
  return 0;
}
