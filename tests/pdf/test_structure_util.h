// Shared by the structure tests: a PDF engine set up for tests (no dialog, no viewer, a fixed
// clock, Letter paper in pixels) and a few byte helpers.
#pragma once

#include <sstream>
#include <string>

#include "gtPDFEng.h"

namespace structure_test {

// 2024-01-31 15:45:12 at UTC+01:00.
inline TgtPDFClockReading FixedClock() { return {2024, 1, 31, 15, 45, 12, -60}; }
inline const char* const kFixedDate = "D:20240131154512+01'00'";

inline void Prepare(TgtPDFEngine& e) {
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Page().SetPaperSize(TgtPaperSize::Letter);
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
  e.Clock = FixedClock;
}

// One empty page written to memory.
inline std::string WriteToMemory(TgtPDFEngine& e) {
  std::ostringstream out;
  e.Preferences.OutputToUserStream = true;
  e.UserStream = &out;
  e.BeginDoc();
  e.EndDoc();
  return out.str();
}

}  // namespace structure_test
