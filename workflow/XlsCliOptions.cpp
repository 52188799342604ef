/*
 * Parses the Excel-specific command-line options and applies them to an Excel engine. Set records
 * each given option in optional fields, and Apply later copies only those fields onto the engine's
 * Excel preferences. kXlsCliHook exposes the option table, the help text and a factory that makes
 * a fresh options object.
 */
#include "XlsCliOptions.h"

#include <charconv>
#include <optional>
#include <stdexcept>

#include "gtCstXLSEng.h"

namespace {

// Only --pages-per-sheet is flagged true, and it is the only option whose value Set reads.
constexpr TCliOption kXlsOptions[] = {{"--pages-per-sheet", true},
                                      {"--grid-lines", false},
                                      {"--auto-format", false},
                                      {"--no-auto-format", false}};

const char kXlsHelp[] =
    "Excel options (with --to xls):\n"
    "  --pages-per-sheet N   start a new worksheet after every N pages (default 0: one\n"
    "                        worksheet, continued on the next when it is full)\n"
    "  --grid-lines          print the cell grid\n"
    "  --auto-format         cells whose text is a number hold the number (default)\n"
    "  --no-auto-format      every cell holds text\n";

class TXlsCliOptions : public TFormatCliOptions {
 public:
  void Set(const std::string& name, const std::string& value) override {
    if (name == "--pages-per-sheet") {
      int n = 0;
      const char* end = value.data() + value.size();
      const auto [ptr, ec] = std::from_chars(value.data(), end, n);
      // Trailing text ("3x"), an empty value and negatives ("-2") all throw, while "0" is
      // accepted.
      if (ec != std::errc() || ptr != end || n < 0)
        throw std::invalid_argument("--pages-per-sheet takes a whole number from 0, not '" + value +
                                    "'");
      pagesPerSheet_ = n;
    } else if (name == "--grid-lines") {
      gridLines_ = true;
    } else if (name == "--auto-format" || name == "--no-auto-format") {
      const bool on = name == "--auto-format";
      // Repeating the same flag is allowed, but mixing the two opposite flags throws.
      if (autoFormat_ && *autoFormat_ != on)
        throw std::invalid_argument("--auto-format and --no-auto-format exclude each other");
      autoFormat_ = on;
    }
  }

  void Apply(TgtCustomDocumentEngine& engine) const override {
    auto* xls = dynamic_cast<TgtCustomExcelEngine*>(&engine);
    // Engines that are not Excel engines are left untouched.
    if (!xls) return;
    auto& p = xls->ExcelPreferences();
    // Options never given keep the engine's own defaults, but an explicit 0 is still written.
    if (pagesPerSheet_) p.PagesPerWorksheet = *pagesPerSheet_;
    if (gridLines_) p.PrintGridLines = true;
    if (autoFormat_) p.AutoFormatCells = *autoFormat_;
  }

 private:
  std::optional<int> pagesPerSheet_;
  bool gridLines_ = false;
  std::optional<bool> autoFormat_;
};

std::unique_ptr<TFormatCliOptions> CreateOptions() { return std::make_unique<TXlsCliOptions>(); }

}  // namespace

const TFormatCliHook kXlsCliHook{kXlsOptions, kXlsHelp, &CreateOptions};
