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
  void Add(std::string text);

  const std::vector<std::string>& Pieces() const { return pieces_; }
  // Writes every piece, the font and colour tables after the header piece.
  void WriteTo(std::string& out) const;

 private:
  std::vector<std::string> pieces_;
  std::vector<std::pair<std::string, int>> fonts_;
  std::vector<std::string> colors_;
};
