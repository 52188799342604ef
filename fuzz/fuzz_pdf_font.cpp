// Arbitrary bytes as the font file of a PDF font: the character map and glyph widths are read and
// a subset is built with every mapped character used. Nothing may read out of range or run
// unbounded; a subset that comes back must be a font whose whole-file checksum is right.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "Fonts.h"
#include "gtPDFFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const TgtFontCharacterMap map = ReadFontCharacterMap(file);
  if (map.GlyphIds.size() != map.CodePoints.size()) std::abort();
  ReadFontGlyphWidths(file);
  PDFToUnicodeCMap(map.GlyphIds, map.CodePoints);

  std::set<int> used(map.CodePoints.begin(), map.CodePoints.end());
  used.insert(0x41);  // also a code the map may not have
  const std::string subset = BuildSubsetFont(file, map.GlyphIds, map.CodePoints, used);
  if (!subset.empty()) {
    try {
      ReadSfntDirectory(subset, 0);  // what we build must read back
    } catch (const EFontError&) {
      std::abort();
    }
    if (SfntChecksum(subset) != 0xB1B0AFBAu) std::abort();
    ReadFontCharacterMap(subset);
  }
  return 0;
}
