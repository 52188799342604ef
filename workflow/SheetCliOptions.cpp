/*
 * Parses the spreadsheet formats' command-line options and sets them on the spreadsheet engines.
 * The wk1 and wb1 formats accept only the auto-format pair, while Excel adds pages per sheet, grid
 * lines and page pictures. One TSheetCliOptions class, made by one factory, serves both hooks. Set
 * checks and records each option, and Apply writes the recorded ones onto the engine, reaching
 * Excel's preferences only through a dynamic_cast.
 */
#include "SheetCliOptions.h"

#include <optional>
#include <stdexcept>

#include "gtCstXLSEng.h"

namespace {

constexpr TCliOption kSheetOptions[] = {{"--auto-format", false}, {"--no-auto-format", false}};
constexpr TCliOption kXlsOptions[] = {{"--auto-format", false},
                                      {"--no-auto-format", false},
                                      {"--pages-per-sheet", true},
                                      {"--grid-lines", false},
                                      {"--page-pictures", false}};

const char kSheetHelp[] =
    "Spreadsheet options (with --to wk1 or --to wb1):\n"
    "  --auto-format         cells whose text reads as a number, currency or time are\n"
    "                        written as such (the default)\n"
    "  --no-auto-format      every cell keeps its text as written\n";
const char kXlsHelp[] =
    "Excel options (with --to xls):\n"
    "  --auto-format         cells whose text reads as a number, currency or time are\n"
    "                        written as such (the default)\n"
    "  --no-auto-format      every cell keeps its text as written\n"
    "  --pages-per-sheet N   a new worksheet after every N pages (default 0: one\n"
    "                        worksheet for the whole document)\n"
    "  --grid-lines          print the worksheets with their grid lines\n"
    "  --page-pictures       each page as one picture on its worksheet instead of cells\n";

class TSheetCliOptions : public TFormatCliOptions {
 public:
  void Set(const std::string& name, const std::string& value) override {
    if (name == "--auto-format" || name == "--no-auto-format") {
      // autoFormat_ stays empty until either flag is given. Repeating the same flag is allowed,
      // but giving both throws, whatever their order.
      const bool on = name == "--auto-format";
      if (autoFormat_ && *autoFormat_ != on)
        throw std::invalid_argument("--auto-format and --no-auto-format exclude each other");
      autoFormat_ = on;
    } else if (name == "--pages-per-sheet") {
      // Allowing at most ten digits keeps std::stoll from overflowing, and the comparison caps the
      // value at int's maximum: "0" and "007" (7) pass, while "-1", "1.5" and "3000000000" throw.
      if (value.empty() || value.size() > 10 ||
          value.find_first_not_of("0123456789") != std::string::npos ||
          std::stoll(value) > 2147483647)
        throw std::invalid_argument(
            "--pages-per-sheet takes a number of pages from 0 to "
            "2147483647, not '" +
            value + "'");
      pagesPerSheet_ = static_cast<int>(std::stoll(value));
    } else if (name == "--grid-lines") {
      gridLines_ = true;
    } else if (name == "--page-pictures") {
      pagePictures_ = true;
    }
  }

  void Apply(TgtCustomDocumentEngine& engine) const override {
    auto* sheet = dynamic_cast<TgtCustomSpreadSheetEngine*>(&engine);
    // Engines that are not spreadsheets are left untouched.
    if (!sheet) return;
    if (autoFormat_) sheet->SheetPreferences().AutoFormatCells = *autoFormat_;
    if (auto* excel = dynamic_cast<TgtCustomExcelEngine*>(sheet)) {
      // Grid lines and page pictures are only ever switched on; without their flags the engine
      // keeps its own values.
      if (pagesPerSheet_) excel->ExcelPreferences().PagesPerWorksheet = *pagesPerSheet_;
      if (gridLines_) excel->ExcelPreferences().PrintGridLines = true;
      if (pagePictures_) excel->ExcelPreferences().MetafileAsImage = true;
    }
  }

 private:
  // Empty means the option was not given, so the engine's own value is kept.
  std::optional<bool> autoFormat_;
  std::optional<int> pagesPerSheet_;
  bool gridLines_ = false;
  bool pagePictures_ = false;
};

std::unique_ptr<TFormatCliOptions> CreateSheetCliOptions() {
  return std::make_unique<TSheetCliOptions>();
}

}  // namespace

const TFormatCliHook kSheetCliHook = {kSheetOptions, kSheetHelp, &CreateSheetCliOptions};
const TFormatCliHook kXlsCliHook = {kXlsOptions, kXlsHelp, &CreateSheetCliOptions};
