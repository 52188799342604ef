// Arbitrary bytes as the font file of a PDF font: the character map and glyph widths are read and
// a subset is built with every mapped character used, and a renumbered one of every mapped glyph.
// Nothing may read out of range or run unbounded; a subset that comes back must be a font whose
// whole-file checksum is right.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
  const std::set<int> glyphs(map.GlyphIds.begin(), map.GlyphIds.end());
  std::vector<std::uint16_t> newGlyphOf;
  const std::string renumbered = BuildRenumberedSubsetFont(file, glyphs, newGlyphOf);
  if (!renumbered.empty()) {
    try {
      ReadSfntDirectory(renumbered, 0);
    } catch (const EFontError&) {
      std::abort();
    }
    if (SfntChecksum(renumbered) != 0xB1B0AFBAu) std::abort();
    // The map reaches no further than the largest glyph asked for.
    if (!glyphs.empty() && newGlyphOf.size() > static_cast<std::size_t>(*glyphs.rbegin()) + 1)
      std::abort();
  }
  return 0;
}
