// TgtCustomExcelEngine: writes the placed cells of a document as an Excel 5.0/95 workbook, a
// BIFF5 "Book" stream inside a compound file. Cell records collect per worksheet while pages are
// rendered; a worksheet is finished after every PagesPerWorksheet pages (or at the end), and
// the workbook globals and the compound file are written when the document ends.
//
//   TgtExcelEngine xls;
//   xls.SetMeasurementUnit(TgtUnitType::muPixels);
//   xls.SetFileName("/tmp/Foo");            // writes /tmp/Foo.xls
//   xls.ExcelPreferences().PagesPerWorksheet = 2;
//   xls.BeginDoc(); ... xls.EndDoc();
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gtCstSpdEng.h"
#include "gtXLSRecords.h"

struct TgtExcelPreferences : TgtSpreadSheetPreferences {
  int PagesPerWorksheet = 0;  // 0: one worksheet for the whole document
  bool PrintGridLines = false;
  bool PageMargins = false;
  // Pages as one picture each instead of cells; this build keeps converting pages into cells.
  bool MetafileAsImage = false;
};

enum class TgtCellBorderStyle {
  cbsNone,
  cbsThin,
  cbsMedium,
  cbsDashed,
  cbsDotted,
  cbsThick,
  cbsDouble,
  cbsHair
};

struct TgtCellBorder {
  bool Enabled = false;
  TgtCellBorderStyle Style = TgtCellBorderStyle::cbsNone;
  TColor Color = 0;
};

class TgtCustomExcelEngine : public TgtCustomSpreadSheetEngine {
 public:
  TgtCustomExcelEngine();

  TgtExcelPreferences& ExcelPreferences() {
    return static_cast<TgtExcelPreferences&>(SheetPreferences());
  }
  TgtCellBorder CellBorder;
  // May rename a worksheet; a name already taken falls back to "Sheet" and the number.
  std::function<void(TgtCustomExcelEngine&, std::string& sheetName, int sheetNo)> OnNeedSheetName;
  // Where the workbook goes when Preferences.OutputToUserStream is set; not owned.
  std::ostream* UserStream = nullptr;

  // Labels cut to the format's 255 characters, and cells past the last column that were joined
  // into it, counted over the engine's life.
  long long TruncatedCells() const { return truncatedCells_; }
  // The worksheets of the last workbook written.
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }

 protected:
  void DoBeginDoc() override;
  void DoEndPage() override;
  void DoEndDoc() override;
  void RenderText(TgtTextItem& item) override;
  int ShowDefaultSetupDialog() override;

  // Called while a worksheet is finished, before its cell stream is copied; objects written
  // to CellStream() then follow the sheet's cells.
  virtual void WriteSheetBackground() {}
  TXlsBytes& CellStream() { return cells_; }
  // Rows as the current worksheet numbers them, within the format's limit.
  int SheetRow(int pageRow) const;
  // Ends the current worksheet: its records go to the workbook's sheet data.
  void FinishWorksheet();

 private:
  std::string CellString(const TgtTextItem& item);
  void FlushOverflow();
  void WriteWorkbook();

  struct Sheet {
    std::string Name;
    std::size_t End = 0;  // length of the sheet data up to this sheet's end
  };
  TXlsBytes sheetData_;
  TXlsBytes cells_;
  std::vector<Sheet> sheets_;
  std::vector<std::string> sheetNames_;
  int sheetCount_ = 0;
  std::string outputName_;
  // Text of cells past the last column, per row, joined into the last column at the end of the
  // worksheet.
  struct Overflow {
    int Xf = 15;
    std::string Text;
  };
  std::vector<std::pair<int, Overflow>> overflow_;
  long long truncatedCells_ = 0;
};
