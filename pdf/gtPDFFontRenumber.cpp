// The subset program of a composite font, renumbered: composite text names glyphs by number, so
// a subset that keeps every glyph slot carries loca and hmtx entries for all of them (tens of
// thousands in a CJK face, for a page with two ideographs). Here the kept glyphs are numbered
// from 1 in their old order, and the CIDFont's CIDToGIDMap says where each went.
#include <algorithm>
#include <array>

#include "Fonts.h"
#include "gtPDFFont.h"
#include "gtSfntBytes.h"

using namespace sfnt_bytes;

namespace {

// The tables of a renumbered program in directory order (sorted by tag). A composite font is
// drawn by glyph number: no cmap, name or post is needed.
constexpr std::array<std::string_view, 9> kTables = {"cvt ", "fpgm", "glyf", "head", "hhea",
                                                     "hmtx", "loca", "maxp", "prep"};
enum : std::size_t { kCvt, kFpgm, kGlyf, kHead, kHhea, kHmtx, kLoca, kMaxp, kPrep };
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;

bool Optional(std::size_t i) { return i == kCvt || i == kFpgm || i == kPrep; }

// The sfnt around the tables (empty views are left out), with checksums and checkSumAdjustment.
std::string AssembleSfnt(std::array<std::string, kTables.size()>& data) {
  std::size_t count = 0;
  for (const auto& d : data) count += d.empty() ? 0 : 1;
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  std::string font;
  PutU32(font, 0x00010000);
  PutU16(font, static_cast<std::uint32_t>(count));
  PutU16(font, 16 * power);
  PutU16(font, log2);
  PutU16(font, static_cast<std::uint32_t>(16 * count - 16 * power));
  std::uint64_t offset = 12 + 16 * count;
  std::array<std::uint64_t, kTables.size()> offsets{};
  for (std::size_t i = 0; i < kTables.size(); ++i) {
    if (data[i].empty()) continue;
    offsets[i] = offset;
    PutU32(font, SfntTag(kTables[i]));
    PutU32(font, SfntChecksum(data[i]));
    PutU32(font, static_cast<std::uint32_t>(offset));
    PutU32(font, static_cast<std::uint32_t>(data[i].size()));
    offset += PaddedLength(data[i].size());
  }
  for (const auto& d : data) {
    if (d.empty()) continue;
    font.append(d);
    PadToFour(font);
  }
  SetU32(font, static_cast<std::size_t>(offsets[kHead]) + 8, kChecksumMagic - SfntChecksum(font));
  return font;
}

}  // namespace

std::string BuildRenumberedSubsetFont(std::string_view fullFont, const std::set<int>& glyphs,
                                      std::vector<std::uint16_t>& newGlyphOf) {
  newGlyphOf.clear();
  TSfntDirectory dir;
  try {
    dir = ReadSfntDirectory(fullFont, 0);
  } catch (const EFontError&) {
    return {};
  }
  std::array<std::string_view, kTables.size()> source;
  std::array<bool, kTables.size()> found{};
  for (const TSfntTableRecord& r : dir.Tables)
    for (std::size_t i = 0; i < kTables.size(); ++i)
      if (r.Tag == SfntTag(kTables[i]) && !found[i]) {
        found[i] = true;
        source[i] = fullFont.substr(r.Offset, r.Length);
      }
  for (std::size_t i = 0; i < kTables.size(); ++i)
    if (!found[i] && !Optional(i)) return {};

  const std::string_view head = source[kHead], hhea = source[kHhea], hmtx = source[kHmtx];
  const std::string_view srcGlyf = source[kGlyf], srcLoca = source[kLoca];
  const auto locFormat = ReadU16(head, 50);
  const auto numGlyphs = ReadU16(source[kMaxp], 4);
  const auto numberOfHMetrics = ReadU16(hhea, 34);
  if (!locFormat || !numGlyphs || *numGlyphs == 0 || !numberOfHMetrics || *numberOfHMetrics == 0 ||
      hmtx.size() < 4ull * *numberOfHMetrics)
    return {};
  const bool longLoca = *locFormat == 1;
  const TGlyphTable glyphTable{srcGlyf, srcLoca, longLoca};
  if (!glyphTable.Covers(*numGlyphs)) return {};
  auto glyphBytes = [&](unsigned g) { return glyphTable.Glyph(g); };

  // Glyph 0 (the missing glyph, which readers expect first), the asked-for glyphs, and the
  // components of composite ones, level by level (each glyph looked at once).
  std::vector<bool> kept(*numGlyphs, false);
  std::vector<unsigned> pending = {0};
  kept[0] = true;
  for (int g : glyphs)
    if (g > 0 && g < *numGlyphs && !kept[static_cast<unsigned>(g)]) {
      kept[static_cast<unsigned>(g)] = true;
      pending.push_back(static_cast<unsigned>(g));
    }
  while (!pending.empty()) {
    const unsigned g = pending.back();
    pending.pop_back();
    const auto bytes = glyphBytes(g);
    if (!bytes) return {};
    for (const auto& component : GlyphComponents(*bytes))
      if (component.Glyph < *numGlyphs && !kept[component.Glyph]) {
        kept[component.Glyph] = true;
        pending.push_back(component.Glyph);
      }
  }
  std::vector<std::uint16_t> newNumber(*numGlyphs, 0);
  std::uint32_t count = 0;
  for (unsigned g = 0; g < *numGlyphs; ++g)
    if (kept[g]) newNumber[g] = static_cast<std::uint16_t>(count++);

  std::array<std::string, kTables.size()> data;
  for (std::size_t i : {kCvt, kFpgm, kPrep}) data[i] = std::string(source[i]);
  std::string& glyf = data[kGlyf];
  std::string& loca = data[kLoca];
  std::string& metrics = data[kHmtx];
  for (unsigned g = 0; g < *numGlyphs; ++g) {
    if (!kept[g]) continue;
    if (longLoca) {
      PutU32(loca, static_cast<std::uint32_t>(glyf.size()));
    } else {
      if (glyf.size() / 2 > 0xFFFF) return {};
      PutU16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
    }
    const auto bytes = glyphBytes(g);
    if (!bytes || glyf.size() + bytes->size() > srcGlyf.size()) return {};
    std::string glyph(*bytes);
    for (const auto& component : GlyphComponents(glyph))
      SetU16(glyph, static_cast<std::size_t>(component.IndexAt),
             component.Glyph < *numGlyphs ? newNumber[component.Glyph] : 0);
    glyf.append(glyph);
    // Glyph data stays 2-byte aligned so short loca offsets remain exact.
    if (glyf.size() % 2 != 0) glyf.push_back('\0');
    // Every kept glyph gets a full metric: the advance of the last long metric repeats for the
    // glyphs after numberOfHMetrics, whose side bearings follow the long metrics.
    const unsigned m = std::min<unsigned>(g, *numberOfHMetrics - 1u);
    const auto advance = ReadU16(hmtx, 4ull * m);
    const auto lsb = g < *numberOfHMetrics
                         ? ReadU16(hmtx, 4ull * g + 2)
                         : ReadU16(hmtx, 4ull * *numberOfHMetrics + 2ull * (g - *numberOfHMetrics));
    PutU16(metrics, advance.value_or(0));
    PutU16(metrics, lsb.value_or(0));
  }
  if (longLoca)
    PutU32(loca, static_cast<std::uint32_t>(glyf.size()));
  else
    PutU16(loca, static_cast<std::uint32_t>(glyf.size() / 2));

  data[kHead] = std::string(head);
  if (data[kHead].size() < 54) return {};
  SetU32(data[kHead], 8, 0);
  data[kHhea] = std::string(hhea);
  SetU16(data[kHhea], 34, count);
  data[kMaxp] = std::string(source[kMaxp]);
  SetU16(data[kMaxp], 4, count);

  std::string font = AssembleSfnt(data);
  const int last = glyphs.empty() ? 0 : std::max(0, *glyphs.rbegin());
  newGlyphOf.assign(static_cast<std::size_t>(std::min<int>(last, *numGlyphs - 1)) + 1, 0);
  for (std::size_t g = 0; g < newGlyphOf.size(); ++g) newGlyphOf[g] = newNumber[g];
  return font;
}
