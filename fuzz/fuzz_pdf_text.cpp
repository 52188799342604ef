// libFuzzer target for PDF page text: any bytes are read as RTF, laid out into pages and written
// by the PDF engine into memory, with font subsetting (so composite text, glyph codes, links and
// the subset programs all run). Nothing may crash, and the file must end with its trailer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "HeadlessPdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // a few pages are enough; long inputs only slow the search
  TgtPDFEngine pdf;
  pdf.Compression.Enabled = size % 3 == 0;
  pdf.Encryption.Enabled = size % 5 == 0;
  pdf.PDFPreferences.EmbedTrueTypeFonts = TgtTTFontEmbedding::etfSubset;
  const std::string file =
      RtfToPdf(pdf, std::string_view(reinterpret_cast<const char*>(data), size));
  if (file.rfind("%PDF-1.4", 0) != 0 || !file.ends_with("%%EOF")) std::abort();
  return 0;
}
