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
  TRTFWriterList();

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

  // The pieces so far, in order (for inspection; the list keeps them in one buffer).
  std::vector<std::string> Pieces() const;
  // Writes every piece, the font and colour tables after the header piece.
  void WriteTo(std::string& out) const;

 private:
  void Piece(std::string_view text);

  // Pieces are kept back to back in one buffer: piece i ends at ends_[i]. A piece holding the
  // document header is followed by the tables when written; headers_ lists those pieces.
  std::string buffer_;
  std::vector<std::size_t> ends_;
  std::vector<std::size_t> headers_;
  std::vector<std::pair<std::string, int>> fonts_;
  std::vector<std::string> colors_;
  std::vector<TColor> colorValues_;  // the RGB value of each entry of colors_, for quick lookup
};
