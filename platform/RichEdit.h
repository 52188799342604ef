// A rich-text control without a window: RTF read into formatted runs, laid out into lines inside
// a formatting rectangle, and drawn a page at a time into an enhanced-metafile canvas.
//
//   TRichEdit edit;
//   edit.LoadFromFile("print.rtf");
//   int next = 0;
//   do next = edit.FormatRange(canvas, rectTwips, next, -1);   // one page per call
//   while (next != -1 && next < edit.TextLength() - 1);
//   edit.ReleaseFormatting();
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "EmfRecords.h"

class TEmfWriter;

class TRichEdit {
 public:
  TRichEdit();
  ~TRichEdit();
  TRichEdit(const TRichEdit&) = delete;
  TRichEdit& operator=(const TRichEdit&) = delete;

  // Replaces the content with an RTF document (plain text when the bytes are not RTF). Malformed
  // RTF loads what it can. A file that cannot be read throws EFileError.
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(std::istream& stream);
  void LoadFromBytes(std::string_view bytes);
  void Clear();

  // Character positions as the control counts them: each character, each line break, each
  // paragraph end and the final paragraph mark count one.
  int TextLength() const;

  // Draws the characters from cpMin (up to cpMax, -1 for the end) whose lines fit into rect
  // (twips, page coordinates) onto the canvas, and returns the first position not drawn, or -1
  // when nothing can be formatted (an empty rectangle, a position outside the text).
  int FormatRange(TEmfWriter& canvas, const TRectL& rectTwips, int cpMin, int cpMax);
  // Drops the layout cached between FormatRange calls.
  void ReleaseFormatting();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
