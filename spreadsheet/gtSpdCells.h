// What the Lotus and Quattro Pro writers share: the cells of a document kept in rendering order
// until the file is written, numbers read from cell text, and the finished file's delivery.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtSpdCellType.h"

struct TgtSheetCell {
  int Row = 0;
  int Column = 0;
  double X = 0;  // the text's left edge: orders texts that meet in one cell
  bool IsNumber = false;
  double Value = 0;
  std::string Text;         // 8-bit
  unsigned Format = 0;      // the writer's own: format byte, attribute word
  std::uint8_t Prefix = 0;  // the writer's own: label prefix
};

// Cells in the order they were rendered. A text that lands in a cell already taken (past the
// format's last column, or placed on top of another) joins that cell's text, with a blank and in
// the order of their positions, so a later record never hides an earlier one.
class TgtSheetCells {
 public:
  void Add(TgtSheetCell cell);
  const std::vector<TgtSheetCell>& Cells() const { return cells_; }
  // How many texts joined a cell that was already taken since the last Clear.
  long long Joined() const { return joined_; }
  void Clear();

 private:
  std::vector<TgtSheetCell> cells_;
  std::map<std::pair<int, int>, std::size_t> at_;
  long long joined_ = 0;
};

// The value of a number cell's text: NumberText, and negative when the text is in parentheses,
// as accountants write it and as the cell type recognised it.
double CellValue(std::string_view text, const TgtSheetLocale& locale);

// Writes a finished file: to `userStream` when `fileName` is empty, otherwise to the file
// (replacing it). Throws EFileCreateError when the file cannot be written.
void WriteSheetFile(const std::string& fileName, std::ostream* userStream,
                    const std::vector<std::uint8_t>& bytes);
