// Writing small WK1 and WB1 files with the Lotus and Quattro Pro engines into memory, and showing
// bytes as hex for byte-exact comparisons.
#pragma once

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

#include "LotusReader.h"
#include "gtCstSpdEng.h"

namespace wk_test {

inline std::string Hex(const wk_read::Bytes& b, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  std::string s;
  char buf[4];
  for (std::size_t i = from; i < b.size() && i < to; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", b[i]);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// A record with its header, as hex.
inline std::string RecordHex(const wk_read::Record& r) {
  wk_read::Bytes b = {static_cast<std::uint8_t>(r.Type & 0xFF),
                      static_cast<std::uint8_t>(r.Type >> 8),
                      static_cast<std::uint8_t>(r.Data.size() & 0xFF),
                      static_cast<std::uint8_t>(r.Data.size() >> 8)};
  b.insert(b.end(), r.Data.begin(), r.Data.end());
  return Hex(b);
}

// An engine set up as the tests use it: pixels, page coordinates, no dialogs, nothing opened,
// a page of 800 x 1000 pixels with margins 10, 20, 30 and 40 (left, right, top, bottom), and
// the file written to memory.
inline void Prepare(TgtCustomSpreadSheetEngine& e, std::ostream& out) {
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.Preferences.OutputToUserStream = true;
  e.UserStream = &out;
  e.Page().SetPaperSize(TgtPaperSize::Custom);
  e.Page().SetWidth(800);
  e.Page().SetHeight(1000);
  e.Page().SetLeftMargin(10);
  e.Page().SetRightMargin(20);
  e.Page().SetTopMargin(30);
  e.Page().SetBottomMargin(40);
}

template <class Engine>
wk_read::Bytes Write(Engine& e, const std::function<void(Engine&)>& draw) {
  std::ostringstream out;
  Prepare(e, out);
  e.BeginDoc();
  draw(e);
  e.EndDoc();
  const std::string s = out.str();
  return wk_read::Bytes(s.begin(), s.end());
}

}  // namespace wk_test
