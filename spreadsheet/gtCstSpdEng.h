// TgtCustomSpreadSheetEngine: the base of the spreadsheet writers. Instead of drawing page items
// it places every text item into a cell: a column from the item's horizontal position and a row
// from its vertical position and the items around it (SortTextItems, gtCstSpdEngPlacement.cpp).
// The writers emit one cell record per placed item in RenderText and share the font, colour
// and cell-attribute tables kept here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gtCstDocEng.h"
#include "gtSpdCellType.h"

struct TgtSheetFormatting {
  std::int16_t ColumnSpacing = -1;  // -1..256; -1 keeps the columns placement found
  int RowSpacing = -1;              // -1..65536; -1 lets rows follow the vertical position
  float ScaleX = 1.0f;              // multiplies ColumnUnit
  float ScaleY = 1.0f;              // multiplies RowUnit
};

// What the spreadsheet engines add to the base preferences (which stay in the base's
// Preferences).
struct TgtSpreadSheetPreferences {
  bool AutoFormatCells = true;     // recognise numbers in cell text
  bool ApplyAlignment = false;     // right-aligned text keeps the column it is aligned with
  bool MultiPass = false;          // resolve cells that received two items
  bool WordWrap = false;           // cells wrap their text
  bool UseDefaultPalette = false;  // map colours to the fixed 56-colour palette
  virtual ~TgtSpreadSheetPreferences() = default;
};

// Cell alignment codes as items and cell attributes carry them.
enum TgtCellAlignment : std::uint8_t { caLeft = 0, caRight = 1, caCenter = 2, caGeneral = 4 };

// A text item with its cell. Alignment is caLeft for text that came from a page.
class TgtFmTextItem : public TgtTextItem {
 public:
  int Row = 0;
  int Column = 0;
  std::uint8_t Alignment = caLeft;
};

// A text item put straight into a cell (SetCellText): placement never moves it.
class TgtSheetTextItem : public TgtFmTextItem {
 public:
  std::uint8_t CellType = ctText;
  bool WordWrap = false;
};

struct TgtCellAttrib {
  std::int32_t FontNumber = 0;
  std::uint16_t FormatCode = 0;
  std::uint8_t Alignment = caGeneral;
  TBrush Brush;
  bool Wrap = false;
};

// A text item as the 8-bit writers take it into a cell.
struct TgtItemCell {
  std::string Text;     // the first line, variables replaced, in Windows-1252
  std::string Trimmed;  // the same without the blanks at its ends
  std::uint8_t Type = ctText;
  std::uint8_t Alignment = caLeft;
  int Row = 0;  // RowOffset added
  int Column = 0;
};

struct TgtColumnWidth {
  int Column = 0;
  double Width = 0;  // characters
};

// A document has more rows than the file format holds. Raised while the document ends, so the
// engine removes what it had begun and no partial file is left under the output's name.
class ESheetRowLimit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text without the blanks and control characters at its ends.
std::u16string TrimText(std::u16string_view text);

// The fixed palette used with UseDefaultPalette (positions 0..55), as RGB colours.
extern const TColor kDefaultSheetPalette[56];

class TgtCustomSpreadSheetEngine : public TgtCustomDocumentEngine {
 public:
  ~TgtCustomSpreadSheetEngine() override;

  TgtSheetFormatting Formatting;
  // Where the file goes when Preferences.OutputToUserStream is set; not owned.
  std::ostream* UserStream = nullptr;
  // Separators used to read numbers in cell text; fixed defaults, never the machine's locale.
  TgtSheetLocale Locale;
  TgtSpreadSheetPreferences& SheetPreferences() { return *sheetPreferences_; }
  const TgtSpreadSheetPreferences& SheetPreferences() const { return *sheetPreferences_; }

  // Measurement state, pixels (set when a document begins).
  double ColumnUnit() const { return columnUnit_; }
  double RowUnit() const { return rowUnit_; }
  double CharHeight() const { return charHeight_; }
  int RowOffset() const { return rowOffset_; }
  int MaxRow() const { return maxRow_; }

  // When a document is open, records a column width in characters.
  virtual void SetColumnWidth(int column, double width);
  // The colour's position in the palette the writer emits.
  virtual int ColorIndex(TColor color);
  // Text straight into a cell (when a document is open and text may be rendered).
  virtual void SetCellText(int row, int column, std::uint8_t cellType, std::uint8_t alignment,
                           const std::u16string& text);
  virtual void SetCellTextEx(int row, int column, bool wordWrap, std::uint8_t cellType,
                             std::uint8_t alignment, const std::u16string& text);

  // The cell type of a text under the engine's preferences and locale.
  std::uint8_t CellType(const std::string& text) const;

  // The shared tables, as the writers fill them.
  int FontIndex(const TFont& font);
  int CellAttribIndex(int fontNumber, std::uint8_t alignment, bool wrap, const TBrush* brush,
                      std::uint16_t formatCode);
  const std::vector<TFont>& Fonts() const { return fonts_; }
  const std::vector<TColor>& Colors() const { return colors_; }  // RGB, in palette order
  const std::vector<TgtCellAttrib>& CellAttribs() const { return cellAttribs_; }
  const std::vector<TgtColumnWidth>& ColumnWidths() const { return columnWidths_; }

  // Characters that the 8-bit cell text could not hold and were written as "?", counted over
  // the engine's life.
  long long ReplacedCharacters() const { return replacedCharacters_; }

 protected:
  explicit TgtCustomSpreadSheetEngine(std::unique_ptr<TgtSpreadSheetPreferences> preferences);

  void DoBeginDoc() override;
  void DoBeginPage() override;
  void DoEndPage() override;
  void DoEndDoc() override;
  void SortTextItems(TgtItemList& list) override;

  // Writers call these to create and release the shared tables.
  void CreateTables();
  void FreeTables();
  // The text with its variables replaced, when the preferences ask for that.
  std::u16string Substitute(const std::u16string& text) const;
  // Reads a text item for a sheet of `maxRows` rows and `maxColumns` columns: columns past the
  // last are the last. False for a blank text, which the placement gives no row. Throws
  // ESheetRowLimit, naming `sheetName` and the limit, for a row past the last.
  bool ReadItemCell(const TgtTextItem& item, int maxRows, int maxColumns,
                    const std::string& sheetName, TgtItemCell& cell);
  // Text for an 8-bit cell: Windows-1252, other characters as "?" (and counted).
  std::string CellText(const std::u16string& text);

  int rowOffset_ = 0;
  int maxRow_ = -1;

 private:
  std::unique_ptr<TgtSpreadSheetPreferences> sheetPreferences_;
  double columnUnit_ = 0, rowUnit_ = 0, charHeight_ = 0;
  std::vector<TFont> fonts_;
  std::map<std::string, int> fontKeys_;
  std::vector<TColor> colors_;
  std::map<std::string, int> colorKeys_;
  std::vector<TgtCellAttrib> cellAttribs_;
  std::map<std::string, int> cellAttribKeys_;
  std::vector<TgtColumnWidth> columnWidths_;
  std::vector<TColor> palette_;  // the default palette and what was appended to it
  long long replacedCharacters_ = 0;
};
