// The PDF engine without a desktop: a fixed clock, output into memory, and the chain the PDF
// export runs (RTF read by the rich-text control, laid out into pages, written by the engine).
#pragma once

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "HeadlessEngine.h"
#include "RichEdit.h"
#include "gtPDFEng.h"

// 2024-01-31 15:45:12 at UTC+01:00, and the document date it gives.
inline TgtPDFClockReading FixedPDFClock() { return {2024, 1, 31, 15, 45, 12, -60}; }
inline constexpr const char* kFixedPDFDate = "D:20240131154512+01'00'";

// Headless, in pixels, on the fixed clock, writing into `out` (which must outlive the document).
inline void WriteIntoMemory(TgtCustomPDFEngine& engine, std::ostream& out) {
  MakeHeadless(engine);
  engine.SetMeasurementUnit(TgtUnitType::muPixels);
  engine.Clock = FixedPDFClock;
  engine.Preferences.OutputToUserStream = true;
  engine.UserStream = &out;
}

// The text rectangle the PDF export lays rich text into, in pixels.
inline constexpr double kRichTextLeft = 25, kRichTextTop = 25, kRichTextRight = 750,
                        kRichTextBottom = 800;

// The RTF laid out into pages and written by the engine with its other settings as they are;
// the file's bytes.
inline std::string RtfToPdf(TgtCustomPDFEngine& engine, std::string_view rtf) {
  std::ostringstream out;
  WriteIntoMemory(engine, out);
  TRichEdit edit;
  edit.LoadFromBytes(rtf);
  engine.BeginDoc();
  engine.RenderRichText(edit, 0, kRichTextLeft, kRichTextTop, kRichTextRight, kRichTextBottom, -1,
                        clWhite);
  engine.EndDoc();
  engine.UserStream = nullptr;
  return out.str();
}
