// TgtQuattroProEngine: writes the placed cells of a document as a Quattro Pro for Windows
// notebook (WB1): fonts, a 16-colour palette, cell attributes, and value and label cells. The BOF
// record is made when the document begins; tables and cells collect in memory and the file is
// written when the document ends.
//
//   TgtQuattroProEngine wb1;
//   wb1.SetMeasurementUnit(TgtUnitType::muPixels);
//   wb1.SetFileName("/tmp/Foo");            // writes /tmp/Foo.wb1
//   wb1.BackgroundColor = clWhite;          // the default cell attribute's brush
//   wb1.BeginDoc(); ... wb1.EndDoc();
//
// A page of the notebook holds 8192 rows: a longer document ends with ESheetRowLimit and leaves
// no file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gtCstSpdEng.h"
#include "gtSpdCells.h"

class TgtQuattroProEngine : public TgtCustomSpreadSheetEngine {
 public:
  TgtQuattroProEngine();

  // A notebook page's size: rows 0..8191, columns 0..255.
  static constexpr int kMaxRows = 8192;
  static constexpr int kMaxColumns = 256;
  // Labels are cut to this many bytes.
  static constexpr std::size_t kMaxLabel = 250;
  // The palette holds 16 colours; the colours numbered after them are written as entry 0.
  static constexpr int kPaletteSize = 16;

  int ColorIndex(TColor color) override;

  // Labels cut to kMaxLabel bytes, and texts joined to a cell that another text had taken,
  // counted over the engine's life.
  long long TruncatedCells() const { return truncatedCells_; }
  long long JoinedCells() const { return joinedCells_; }

 protected:
  void DoBeginDoc() override;
  void DoEndDoc() override;
  void RenderText(TgtTextItem& item) override;
  int ShowDefaultSetupDialog() override { return mrOk; }

 private:
  void WriteTables(std::vector<std::uint8_t>& out);

  std::vector<std::uint8_t> file_;  // the BOF record until the document ends
  TgtSheetCells cells_;
  std::string outputName_;
  long long truncatedCells_ = 0;
  long long joinedCells_ = 0;
};
