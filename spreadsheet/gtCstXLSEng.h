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
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gtCstSpdEng.h"
#include "gtXLSRecords.h"

struct TgtExcelPreferences : TgtSpreadSheetPreferences {
  int PagesPerWorksheet = 0;  // 0: one worksheet for the whole document
  bool PrintGridLines = false;
  bool PageMargins = false;
  // Pages as one picture each instead of cells.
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

  // Labels cut to the format's 255 characters, counted over the engine's life. Texts that land
  // in one cell (past the last column, or placed on top of each other) share it, joined with a
  // blank in the order of their positions, so no text is lost to an overwritten cell.
  long long TruncatedCells() const { return truncatedCells_; }
  // The worksheets of the last workbook written.
  const std::vector<std::string>& SheetNames() const { return sheetNames_; }

 protected:
  void DoBeginDoc() override;
  void DoEndPage() override;
  void DoEndDoc() override;
  void RenderText(TgtTextItem& item) override;
  int ShowDefaultSetupDialog() override;
  // With MetafileAsImage the page becomes one picture item, drawn from the metafile, where the
  // page's drawing area begins; otherwise its texts become cells.
  void ConvertMetafile(const TMetafile& metafile, double x, double y) override;

  // Called while a worksheet is finished, before its cells are written; objects written to
  // CellStream() then follow the sheet's cells.
  virtual void WriteSheetBackground() {}
  // Where object records go: after the cells rendered so far, before those rendered later.
  TXlsBytes& CellStream();
  // Rows as the current worksheet numbers them, within the format's limit.
  int SheetRow(int pageRow) const;
  // Ends the current worksheet: its records go to the workbook's sheet data.
  void FinishWorksheet();

 private:
  std::string CellString(const TgtTextItem& item);
  void AddCell(int row, int column, int xf, double x, bool isNumber, double value,
               std::string text);
  void WriteCells(TXlsBytes& out);
  void WriteWorkbook();

  struct Sheet {
    std::string Name;
    std::size_t End = 0;  // length of the sheet data up to this sheet's end
  };
  // The current worksheet's records in rendering order: cells, kept as values until the sheet
  // is finished so that texts meeting in one cell can be joined, and object records.
  struct Chunk {
    bool IsObject = false;
    TXlsBytes Records;  // objects
    int Row = 0, Column = 0, Xf = 15;
    bool IsNumber = false;
    double Value = 0, X = 0;
    std::string Text;
  };
  TXlsBytes sheetData_;
  std::vector<Chunk> chunks_;
  std::map<std::pair<int, int>, std::size_t> cellAt_;
  std::vector<Sheet> sheets_;
  std::vector<std::string> sheetNames_;
  int sheetCount_ = 0;
  std::string outputName_;
  long long truncatedCells_ = 0;
};
