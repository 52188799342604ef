/*
 * Implements the windowless editor core. The text is kept as a vector of lines, with a parallel
 * vector that holds each line's style string and its start and end states. validUpTo_ counts how
 * many lines from the top have current styles; edits, a new parser and parser change notices lower
 * it. LineStyles then parses forward from that point to the requested line, handing each line's
 * end state to the next line. DisplayedLine expands tabs using the tab stops, and the exports pass
 * the whole memo to an exporter.
 */
#include "dcMemo.h"

#include <charconv>
#include <cstring>

#include "FileUtils.h"
#include "MemoEnvOptions.h"
#include "TokenDump.h"
#include "dcexport.h"

TDCMemo::TDCMemo() {
  Font.Name = "Courier New";
  Font.SetSize(10);
  Font.Color = clWindowText;
  // "9,17" gives the 0-based stops 8 and 16, the same stops SetTabStops falls back to.
  SetTabStops("9,17");
}

// Detaching removes the change listener, whose lambda captures this, so the parser cannot call
// back into a destroyed memo.
TDCMemo::~TDCMemo() { SetParser(nullptr); }

// ---- text ----

void TDCMemo::SetText(std::string_view text) {
  lines_.clear();
  for (auto line : SplitLines(text)) lines_.emplace_back(line);
  // info_ is kept one-to-one with lines_, because LineStyles indexes both with the same index.
  info_.assign(lines_.size(), LineInfo{});
  validUpTo_ = 0;
}

std::string TDCMemo::Text() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Lines are joined with LF whatever breaks the loaded text had, and no break follows the last
    // line.
    if (i > 0) out += '\n';
    out += lines_[i];
  }
  return out;
}

void TDCMemo::SetLine(int index, std::string text) {
  lines_[static_cast<std::size_t>(index)] = std::move(text);
  // Every line after this one depends on its end state, so validity is dropped from this line
  // onward.
  Invalidate(static_cast<std::size_t>(index));
}

bool TDCMemo::Empty() const {
  for (const auto& l : lines_)
    if (!l.empty()) return false;
  return true;
}

void TDCMemo::LoadFromFile(const std::string& fileName) { SetText(ReadSourceFile(fileName)); }

// ---- look ----

TFont TDCMemo::EditorFont() const { return UseGlobalOptions ? MemoEnvOptions().Font : Font; }

TColor TDCMemo::EditorColor() const { return UseGlobalOptions ? MemoEnvOptions().Color : Color; }

void TDCMemo::SetTabStops(std::string_view stops) {
  tabStops_.clear();
  std::size_t i = 0;
  while (i < stops.size()) {
    std::size_t j = stops.find(',', i);
    if (j == std::string_view::npos) j = stops.size();
    int column = 0;
    auto piece = stops.substr(i, j - i);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    // from_chars reads the leading digits and ignores the rest of the piece. Example: "9,5" keeps
    // 8, then 5-1=4 is not above 8, so the list ends as {8} and becomes {8,16} below.
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), column);
    // Stops are 1-based columns and must grow; anything else ends the list.
    if (ec != std::errc() || column < 2 || (!tabStops_.empty() && column - 1 <= tabStops_.back()))
      break;
    tabStops_.push_back(column - 1);
    i = j + 1;
  }
  // At least two stops are kept, because NextTabStop takes its repeat step from the last two
  // stops.
  if (tabStops_.empty()) tabStops_ = {8, 16};
  if (tabStops_.size() == 1) tabStops_.push_back(tabStops_[0] * 2);
}

// Past the last stop, the last distance repeats. With {8,16}, column 20 gives 16 + ((20-16)/8 +
// 1)*8 = 24, and column 16 also gives 24.
int TDCMemo::NextTabStop(int column) const {
  for (int stop : tabStops_)
    if (stop > column) return stop;
  const int last = tabStops_.back();
  const int step = last - tabStops_[tabStops_.size() - 2];
  return last + ((column - last) / step + 1) * step;
}

// ---- highlighting ----

void TDCMemo::SetParser(TSimpleParser* parser) {
  // Setting the same parser again would register a second listener, so it returns early.
  if (parser_ == parser) return;
  if (parser_) parser_->RemoveChangeListener(parserListener_);
  parser_ = parser;
  parserListener_ = parser_ ? parser_->AddChangeListener([this] { Invalidate(0); }) : 0;
  Invalidate(0);
}

void TDCMemo::Invalidate(std::size_t from) {
  // Invalidate only ever lowers the mark; lines past an already stale point are stale anyway.
  if (from < validUpTo_) validUpTo_ = from;
}

const std::string& TDCMemo::LineStyles(int index) {
  const auto target = static_cast<std::size_t>(index);
  while (validUpTo_ <= target) {
    const std::size_t i = validUpTo_;
    LineInfo& info = info_[i];
    const std::string& line = lines_[i];
    info.startState = i == 0 ? 0 : info_[i - 1].endState;
    if (parser_ && ColorSyntax) {
      parser_->InitStyleString(static_cast<int>(i), line, info.styles);
      parser_->SetLinePos(static_cast<int>(i));
      info.endState = parser_->ParseLine(line, info.startState, info.styles);
    } else {
      // Without an active parser every byte gets style 0, and the state passes through unchanged.
      info.styles.assign(line.size(), '\0');
      info.endState = info.startState;
    }
    // URL marking runs after the parser and overwrites whatever styles the parser gave those
    // bytes.
    if (HighlightUrls) MarkUrls(line, info.styles);
    info.valid = true;
    ++validUpTo_;
  }
  return info_[target].styles;
}

namespace {

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  // Callers pass at < text.size(). The prefixes must be lowercase, because only ASCII A..Z in the
  // text is lowered.
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// Any control byte, the space, quotes, angle brackets and all bracket pairs end an address.
bool EndsUrl(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == '\'' || c == '<' || c == '>' ||
         c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

}  // namespace

void TDCMemo::MarkUrls(const std::string& line, std::string& styles) const {
  static constexpr std::string_view kStarts[] = {"http://", "https://", "ftp://",
                                                 "mailto:", "www."};
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t length = 0;
    // None of the prefixes starts with another, so at most one matches at a given position.
    for (auto s : kStarts)
      if (StartsWithNoCase(line, i, s)) length = s.size();
    if (length == 0) {
      ++i;
      continue;
    }
    std::size_t end = i + length;
    while (end < line.size() && !EndsUrl(line[end])) ++end;
    while (end > i + length &&
           (line[end - 1] == '.' || line[end - 1] == ',' || line[end - 1] == ';'))
      --end;  // sentence punctuation after an address is not part of it
    if (end > i + length) std::memset(styles.data() + i, kUrlStyle, end - i);
    i = end;
  }
}

std::string TDCMemo::DisplayedLine(int index, std::string* styles) {
  const std::string& line = Line(index);
  // Styles are computed only when the caller asks for them, which may parse every line up to this
  // one.
  const std::string* lineStyles = styles ? &LineStyles(index) : nullptr;
  std::string out;
  if (styles) styles->clear();
  // A line without tabs is returned unchanged, with its stored styles.
  if (line.find('\t') == std::string::npos) {
    if (styles) *styles = *lineStyles;
    return line;
  }
  int column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      // With stops {8,16}, "ab\tc" puts the tab at column 2, so it becomes 6 blanks and c lands on
      // column 8.
      const int next = NextTabStop(column);
      out.append(static_cast<std::size_t>(next - column), ' ');
      if (styles) styles->append(static_cast<std::size_t>(next - column), (*lineStyles)[i]);
      column = next;
      continue;
    }
    out += c;
    if (styles) *styles += (*lineStyles)[i];
    // Columns count characters: continuation bytes of UTF-8 share their character's column.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
  }
  return out;
}

// ---- saving ----

std::string TDCMemo::ExportHtml() {
  std::string out;
  TDCHTMLExporter exporter(out);
  // The exporter writes into out as ExportText walks the memo.
  ExportText(*this, exporter);
  return out;
}

std::string TDCMemo::ExportRtf() {
  std::string out;
  TDCRTFExporter exporter(out);
  ExportText(*this, exporter);
  return out;
}

void TDCMemo::SaveToHtmlFile(const std::string& fileName) {
  // The whole export is built in memory before anything is written to the file.
  WriteFileBytes(fileName, ExportHtml());
}

void TDCMemo::SaveToRtfFile(const std::string& fileName) { WriteFileBytes(fileName, ExportRtf()); }
