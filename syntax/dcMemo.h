// The text core of the editors, without any window: lines of UTF-8 text, the editor's font,
// colours and tab stops, an attached parser, and style strings and line states computed line
// after line the way the editor computes them for drawing. The desktop editors wrap this core;
// exports and the command-line tool use it directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"
#include "dcSyntax.h"

class TDCMemo {
 public:
  TDCMemo();
  ~TDCMemo();
  TDCMemo(const TDCMemo&) = delete;
  TDCMemo& operator=(const TDCMemo&) = delete;

  // ---- text ----
  void SetText(std::string_view text);  // split at LF, CR LF or a lone CR
  std::string Text() const;             // lines joined with LF
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
  void SetLine(int index, std::string text);
  bool Empty() const;  // no text at all
  void Clear() { SetText({}); }
  // Reads a file as source text: valid UTF-8 as it is, anything else as Windows-1252.
  void LoadFromFile(const std::string& fileName);

  // The document name (a file name, or empty for pasted text) and the component name; an export
  // takes its title from the first that is not empty.
  std::string DocumentName;
  std::string Name;

  // ---- look ----
  // With UseGlobalOptions the font and background come from the editors' global options;
  // otherwise from Font and Color below.
  bool UseGlobalOptions = true;
  TFont Font;
  TColor Color = clWindow;
  TFont EditorFont() const;
  TColor EditorColor() const;

  // Tab stops as the editor writes them: "9,17" puts stops at columns 9 and 17 (1-based) and
  // repeats the last distance after that.
  void SetTabStops(std::string_view stops);
  // The display column (0-based) the next character lands on after a tab at column `column`.
  int NextTabStop(int column) const;

  // ---- highlighting ----
  void SetParser(TSimpleParser* parser);  // not owned; may be null
  TSimpleParser* Parser() const { return parser_; }
  bool ColorSyntax = true;     // the colour-syntax option
  bool HighlightUrls = false;  // web and mail addresses drawn with the URL style (12)
  bool HighlightingActive() const { return (parser_ && ColorSyntax) || HighlightUrls; }

  // The style string of a line as stored (one byte per byte of the line), computed with the line
  // state carried from the lines before it.
  const std::string& LineStyles(int index);
  // The line as displayed: tabs expanded to blanks, each blank of a tab carrying the tab's style.
  std::string DisplayedLine(int index, std::string* styles);

  // Exports begin each line with its number, right-aligned, in the gutter's grey.
  bool ExportLineNumbers = false;

  // Saving the highlighted text; the file is written whole or not at all.
  void SaveToHtmlFile(const std::string& fileName);
  void SaveToRtfFile(const std::string& fileName);
  std::string ExportHtml();
  std::string ExportRtf();

 private:
  struct LineInfo {
    std::uint32_t startState = 0;
    std::uint32_t endState = 0;
    std::string styles;
    bool valid = false;
  };
  void Invalidate(std::size_t from);
  void MarkUrls(const std::string& line, std::string& styles) const;

  std::vector<std::string> lines_;
  std::vector<LineInfo> info_;
  std::size_t validUpTo_ = 0;  // lines before this have valid styles
  TSimpleParser* parser_ = nullptr;
  int parserListener_ = 0;
  std::vector<int> tabStops_;  // 0-based columns
};
