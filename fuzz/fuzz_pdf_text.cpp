// libFuzzer target for PDF page text: any bytes are read as RTF, laid out into pages and written
// by the PDF engine into memory, with font subsetting (so composite text, glyph codes, links and
// the subset programs all run). Nothing may crash, and the file must end with its trailer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "RichEdit.h"
#include "gtPDFEng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // a few pages are enough; long inputs only slow the search
  TRichEdit edit;
  edit.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  TgtPDFEngine pdf;
  pdf.SetMeasurementUnit(TgtUnitType::muPixels);
  pdf.Preferences.ShowSetupDialog = false;
  pdf.Preferences.OpenAfterCreate = false;
  pdf.Preferences.OutputToUserStream = true;
  pdf.Compression.Enabled = size % 3 == 0;
  pdf.Encryption.Enabled = size % 5 == 0;
  pdf.PDFPreferences.EmbedTrueTypeFonts = TgtTTFontEmbedding::etfSubset;
  pdf.Clock = [] { return TgtPDFClockReading{2024, 1, 31, 15, 45, 12, -60}; };
  std::ostringstream out;
  pdf.UserStream = &out;
  pdf.BeginDoc();
  pdf.RenderRichText(edit, 0, 25, 25, 750, 800, -1, clWhite);
  pdf.EndDoc();
  const std::string file = out.str();
  if (file.rfind("%PDF-1.4", 0) != 0 || !file.ends_with("%%EOF")) std::abort();
  return 0;
}
