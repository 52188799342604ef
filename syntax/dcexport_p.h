// The piece list behind the RTF exporter: output pieces in order, the font and colour tables
// that numbers are assigned from, and the group primitives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Graphics.h"

class TRTFWriterList {
 public:
  // keepPieces: remember where each piece ends, for Pieces(). An export does without: on a long
  // document the ends would take about as much memory as the text.
  explicit TRTFWriterList(bool keepPieces = false);

  // Fonts by name (compared without regard to case); a name keeps the charset it came with.
  int FontNumber(const std::string& name, int charset);
  // Colours by their "\redR\greenG\blueB" text.
  int ColorNumber(TColor color);

  std::string PendingName;
  int PendingCharset = 0;
  TColor PendingColor = 0;

  // "{\w " plus a CRLF piece; "f", "cf" and "highlight" take their number from the pending
  // font or colour instead and get no CRLF.
  void OpenGroup(std::string_view word);
  void CloseGroup(std::string_view word = {});
  void Add(std::string_view text);

  // The pieces so far, in order (for inspection; the list keeps them in one buffer). Empty unless
  // the list keeps pieces.
  std::vector<std::string> Pieces() const;
  // Writes every piece, the font and colour tables after the header piece.
  void WriteTo(std::string& out) const;
  // The same, giving up the list's buffer to an empty `out` instead of copying it: the end of an
  // export, where a long document would otherwise be held twice. The list is empty afterwards.
  void MoveTo(std::string& out);

 private:
  void Piece(std::string_view text);
  std::string Tables() const;  // the font table, then the colour table when there are colours

  // Pieces are kept back to back in one buffer: piece i ends at ends_[i] (when kept). A piece
  // holding the document header is followed by the tables when written; headers_ lists where
  // those pieces end in the buffer.
  std::string buffer_;
  bool keepPieces_ = false;
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> headers_;
  std::vector<std::pair<std::string, int>> fonts_;
  std::vector<std::string> colors_;
  std::vector<TColor> colorValues_;  // the RGB value of each entry of colors_, for quick lookup
};
