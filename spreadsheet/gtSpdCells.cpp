/*
 * Stores the cells of a document keyed by row and column, so that a second text for a cell is
 * joined to the first, and provides the value reading and file delivery that both writers use. The
 * writers call Add while rendering, read Cells and Joined at document end, and then Clear.
 */
#include "gtSpdCells.h"

#include <algorithm>
#include <fstream>

#include "gtCstDocEng.h"

void TgtSheetCells::Add(TgtSheetCell cell) {
  const auto key = std::make_pair(cell.Row, cell.Column);
  if (auto it = at_.find(key); it != at_.end()) {
    TgtSheetCell& c = cells_[it->second];
    // The text with the smaller X comes first; when X is equal the existing text comes first. The
    // joined cell becomes a label and keeps the first cell's Format.
    c.Text = cell.X < c.X ? cell.Text + " " + c.Text : c.Text + " " + cell.Text;
    c.X = std::min(c.X, cell.X);
    c.IsNumber = false;
    ++joined_;
    return;
  }
  at_.emplace(key, cells_.size());
  cells_.push_back(std::move(cell));
}

void TgtSheetCells::Clear() {
  cells_.clear();
  // The capacity is released between documents, and the join count restarts, which is why the
  // writers add it to their totals before calling this.
  cells_.shrink_to_fit();
  at_.clear();
  joined_ = 0;
}

namespace {

std::string TrimCellText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

}  // namespace

double CellValue(std::string_view text, const TgtSheetLocale& locale) {
  const std::string t = TrimCellText(text);
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    const double v = NumberText(std::string_view(t).substr(1, t.size() - 2), locale);
    // "(1.5)" gives -1.5; a zero is returned as 0 instead of being negated to -0.
    return v == 0 ? 0 : -v;
  }
  return NumberText(t, locale);
}

void WriteSheetFile(const std::string& fileName, std::ostream* userStream,
                    const std::vector<std::uint8_t>& bytes) {
  // With no name and no stream, nothing is written.
  if (fileName.empty()) {
    if (userStream)
      userStream->write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
    return;
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream state is checked after close, so a failure either while writing or while closing
  // throws.
  if (!out) throw EFileCreateError();
}
