// TgtLotusEngine: writes the placed cells of a document as a Lotus 1-2-3 release 2 worksheet
// (WK1): values and labels only, no fonts, colours or column widths. The BOF record is made when
// the document begins, cells collect in memory, and the file is written when the document ends.
//
//   TgtLotusEngine wk1;
//   wk1.SetMeasurementUnit(TgtUnitType::muPixels);
//   wk1.SetFileName("/tmp/Foo");            // writes /tmp/Foo.wk1
//   wk1.BeginDoc(); ... wk1.EndDoc();
//
// A worksheet holds 8192 rows: a longer document ends with ESheetRowLimit and leaves no file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gtCstSpdEng.h"
#include "gtSpdCells.h"

class TgtLotusEngine : public TgtCustomSpreadSheetEngine {
 public:
  TgtLotusEngine();

  // The worksheet's size: rows 0..8191, columns 0..255 (A..IV).
  static constexpr int kMaxRows = 8192;
  static constexpr int kMaxColumns = 256;

  // Texts that shared a cell with another text (past the last column, or placed on top of it)
  // and were joined to it, counted over the engine's life.
  long long JoinedCells() const { return joinedCells_; }

 protected:
  void DoBeginDoc() override;
  void DoEndDoc() override;
  void RenderText(TgtTextItem& item) override;
  int ShowDefaultSetupDialog() override { return mrOk; }

 private:
  std::vector<std::uint8_t> file_;  // the BOF record until the document ends
  TgtSheetCells cells_;
  std::string outputName_;
  long long joinedCells_ = 0;
};
