// Shared by the PDF tests: an engine set up for tests (headless, the fixed clock, Letter paper in
// pixels), a one-page file written to memory, and fonts as the tests ask for them.
#pragma once

#include <sstream>
#include <string>

#include "HeadlessPdf.h"

namespace pdf_test {

inline void Prepare(TgtCustomPDFEngine& e) {
  MakeHeadless(e);
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Page().SetPaperSize(TgtPaperSize::Letter);
  e.Clock = FixedPDFClock;
}

// One empty page written to memory.
inline std::string WriteToMemory(TgtCustomPDFEngine& e) {
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  e.EndDoc();
  e.UserStream = nullptr;
  return out.str();
}

// A font of `points` points at 96 pixels per inch.
inline TFont TestFont(const std::string& name, int points = 10, TFontStyles style = {},
                      TFontCharset charset = DEFAULT_CHARSET) {
  TFont f;
  f.Name = name;
  f.SetSize(points);
  f.Style = style;
  f.Charset = charset;
  return f;
}

}  // namespace pdf_test
