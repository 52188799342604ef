// TgtPDFFont: what a PDF document says about one of its fonts, worked out from the fonts platform
// (metrics of the face at 1000 points) and from the font file's own tables. The file readers
// follow the TrueType font file format (table directory, "cmap" format 4, "head", "hhea",
// "hmtx", "maxp", "loca", "glyf") and treat the bytes as untrusted.
#include "gtPDFFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

#include "Fonts.h"
#include "InternalError.h"
#include "TextUtils.h"
#include "gtCstPDFEng.h"
#include "gtPDFCrypt.h"
#include "gtSfntBytes.h"

using namespace sfnt_bytes;

const char* const kPDFStandardFontNames[14] = {
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Symbol",      "ZapfDingbats"};

// The system code page is Windows-1252, so DEFAULT_CHARSET behaves as ANSI_CHARSET.
bool IsSingleByteCharset(TFontCharset charset) {
  return charset == ANSI_CHARSET || charset == SYMBOL_CHARSET || charset == DEFAULT_CHARSET;
}

bool IsAnsiLikeCharset(TFontCharset charset) {
  return charset == ANSI_CHARSET || charset == DEFAULT_CHARSET;
}

namespace {

constexpr std::string_view kSubsetPrefix = "WYOIAS+";
constexpr int kMeasuringSize = 1000;  // points: metrics then come out in 1/1000 em
constexpr int kStemV = 78;            // the faces give no stem width; a common regular weight

// ---- bytes -------------------------------------------------------------------------------------

// Four upper-case hexadecimal digits.
void AppendHex4(std::string& out, int value) {
  const char bytes[2] = {static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
  AppendHex(out, std::string_view(bytes, 2));
}

// One table of a font file, nothing when the file has none or its directory is malformed.
std::optional<std::string> Table(std::string_view file, std::string_view tag) {
  try {
    return SfntTable(file, 0, tag);
  } catch (const EFontError&) {
    return std::nullopt;
  }
}

// ---- metrics -----------------------------------------------------------------------------------

// Nearest integer, halves to even, held inside int.
int RoundHalfEven(double v) {
  constexpr double kLimit = 1 << 30;
  if (!(v > -kLimit)) return -(1 << 30);  // also NaN
  if (v > kLimit) return 1 << 30;
  return static_cast<int>(std::nearbyint(v));
}

// Screen pixels of the 1000-point font to 1/1000 em.
int PixelsToUnits(int pixels) {
  return RoundHalfEven(static_cast<double>(pixels) * 72.0 / ScreenPPI());
}

// GDI-style metrics in whole 72nds of an inch: the pixel value divided by the resolution first,
// so the result is always a multiple of 72.
int TruncatedToUnits(int pixels) { return pixels / ScreenPPI() * 72; }

// Characters 32..255 of Windows-1252, one UTF-16 unit each.
const std::u16string& SingleByteCharacters() {
  static const std::u16string chars = [] {
    std::string ansi;
    for (int c = 32; c < 256; ++c) ansi.push_back(static_cast<char>(c));
    std::u16string wide = Utf8ToUtf16(Cp1252ToUtf8(ansi));
    if (wide.size() != 224) InternalError("Windows-1252 characters 32..255 are not 224 units");
    return wide;
  }();
  return chars;
}

// Whether the family supports the charset; DEFAULT also passes with the charset the code page
// stands for (ANSI for 1252).
bool FamilySupports(const std::string& family, TFontCharset charset) {
  try {
    if (FamilyHasCharset(family, charset)) return true;
    return charset == DEFAULT_CHARSET && FamilyHasCharset(family, ANSI_CHARSET);
  } catch (const EFontError&) {
    return false;
  }
}

// ---- character map -----------------------------------------------------------------------------

// A format 4 subtable maps at most the codes 0..0xFFFE once each when its segments are sorted
// and disjoint, as the format requires; overlapping segments must not make the work unbounded.
constexpr std::size_t kMaxCharacterMapPairs = 0xFFFF;

void ReadFormat4(std::string_view cmap, std::uint64_t at, TgtFontCharacterMap& map) {
  if (ReadU16(cmap, at) != std::uint16_t{4}) return;
  const auto segCountX2 = ReadU16(cmap, at + 6);
  if (!segCountX2) return;
  const std::uint64_t segCount = *segCountX2 / 2u;
  const std::uint64_t endCodes = at + 14;
  const std::uint64_t startCodes = endCodes + 2 * segCount + 2;  // after reservedPad
  const std::uint64_t idDeltas = startCodes + 2 * segCount;
  const std::uint64_t idRangeOffsets = idDeltas + 2 * segCount;
  if (idRangeOffsets + 2 * segCount > cmap.size()) return;

  for (std::uint64_t seg = 0; seg < segCount; ++seg) {
    const std::uint32_t end = ReadU16(cmap, endCodes + 2 * seg).value_or(0);
    const std::uint32_t start = ReadU16(cmap, startCodes + 2 * seg).value_or(0);
    const std::uint32_t delta = ReadU16(cmap, idDeltas + 2 * seg).value_or(0);
    const std::uint64_t rangeOffsetAt = idRangeOffsets + 2 * seg;
    const std::uint32_t rangeOffset = ReadU16(cmap, rangeOffsetAt).value_or(0);
    for (std::uint32_t code = start; code <= end && code != 0xFFFF; ++code) {
      if (map.CodePoints.size() >= kMaxCharacterMapPairs) return;
      int glyph = 0;
      if (rangeOffset == 0) {
        glyph = static_cast<int>((code + delta) & 0xFFFF);
      } else {
        // The glyphIdArray entry sits idRangeOffset bytes past the idRangeOffset word itself;
        // one outside the table maps to the missing glyph, as an entry of 0 does.
        const auto entry = ReadU16(cmap, rangeOffsetAt + rangeOffset + 2 * (code - start));
        if (entry && *entry != 0) glyph = static_cast<int>((*entry + delta) & 0xFFFF);
      }
      map.GlyphIds.push_back(glyph);
      map.CodePoints.push_back(static_cast<int>(code));
    }
  }
}

// Characters beyond the Basic Multilingual Plane (emoji, rare CJK) come from a format 12
// subtable; only those are taken from it, after the format 4 pairs. Groups are bounded like the
// format 4 segments.
constexpr std::size_t kMaxSupplementaryPairs = 0x20000;

void ReadFormat12(std::string_view cmap, std::uint64_t at, TgtFontCharacterMap& map) {
  if (ReadU16(cmap, at) != std::uint16_t{12}) return;
  const auto groups = ReadU32(cmap, at + 12);
  if (!groups) return;
  std::size_t added = 0;
  for (std::uint64_t i = 0; i < *groups; ++i) {
    const std::uint64_t g = at + 16 + 12 * i;
    const auto start = ReadU32(cmap, g), end = ReadU32(cmap, g + 4), glyph = ReadU32(cmap, g + 8);
    if (!start || !end || !glyph) return;
    for (std::uint64_t code = std::max<std::uint64_t>(*start, 0x10000);
         code <= *end && code <= 0x10FFFF; ++code) {
      if (++added > kMaxSupplementaryPairs) return;
      map.GlyphIds.push_back(static_cast<int>((*glyph + (code - *start)) & 0xFFFF));
      map.CodePoints.push_back(static_cast<int>(code));
    }
  }
}

// ---- subset ------------------------------------------------------------------------------------

// The tables a subset is made of, in the order of its table directory (sorted by tag).
constexpr std::array<std::string_view, 10> kSubsetTables = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                                            "hhea", "hmtx", "loca", "maxp", "prep"};
enum : std::size_t { kCmap, kCvt, kFpgm, kGlyf, kHead, kHhea, kHmtx, kLoca, kMaxp, kPrep };
// The tables copied as they are (head with its checkSumAdjustment cleared), in file order; the
// new glyf and loca follow them.
constexpr std::array<std::size_t, 8> kCopiedTables = {kCmap, kCvt,  kFpgm, kHead,
                                                      kHhea, kHmtx, kMaxp, kPrep};
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;

// For each glyph below numGlyphs, the code of the first character-map pair naming it, or -1.
std::vector<int> FirstCodeOfGlyph(const std::vector<int>& glyphIds,
                                  const std::vector<int>& codePoints, unsigned numGlyphs) {
  std::vector<int> first(numGlyphs, -1);
  const std::size_t n = std::min(glyphIds.size(), codePoints.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int g = glyphIds[i];
    if (g >= 0 && static_cast<unsigned>(g) < numGlyphs && first[static_cast<std::size_t>(g)] < 0)
      first[static_cast<std::size_t>(g)] = codePoints[i];
  }
  return first;
}

// The new glyf and loca: the glyphs whose code is used keep their outlines, with the glyphs
// composite ones are built from; every other glyph is empty. False when subsetting must give
// way to the full program: loca is malformed (too short, backwards, out of glyf). Kept glyphs of
// a well-formed font never add up to more than the source glyf, so a total beyond it also means
// overlapping ranges and is refused before it can grow without bound.
bool BuildGlyfAndLoca(std::string_view srcGlyf, std::string_view srcLoca, bool longLoca,
                      unsigned numGlyphs, const std::vector<int>& firstCode, std::set<int>& used,
                      std::string& glyf, std::string& loca) {
  const std::uint64_t entrySize = longLoca ? 4 : 2;
  const TGlyphTable source{srcGlyf, srcLoca, longLoca};
  if (!source.Covers(numGlyphs)) return false;
  auto glyphBytes = [&](unsigned g) { return source.Glyph(g); };
  // Which glyphs stay: those of used characters, then, one level after another, the components
  // of composite ones (each glyph is looked at once, so a component cycle cannot loop).
  std::vector<bool> kept(numGlyphs, false);
  std::vector<unsigned> pending;
  for (unsigned g = 0; g < numGlyphs; ++g) {
    const int code = firstCode[g];
    if (code >= 0 && used.erase(code) != 0) {
      kept[g] = true;
      pending.push_back(g);
    }
  }
  while (!pending.empty()) {
    const unsigned g = pending.back();
    pending.pop_back();
    const auto bytes = glyphBytes(g);
    if (!bytes) return false;
    for (const auto& component : GlyphComponents(*bytes))
      if (const unsigned c = component.Glyph; c < numGlyphs && !kept[c]) {
        kept[c] = true;
        pending.push_back(c);
      }
  }
  loca.reserve(static_cast<std::size_t>((std::uint64_t{numGlyphs} + 1) * entrySize));
  for (unsigned g = 0;; ++g) {
    if (longLoca) {
      PutU32(loca, static_cast<std::uint32_t>(glyf.size()));
    } else {
      if (glyf.size() / 2 > 0xFFFF) return false;
      PutU16(loca, static_cast<std::uint32_t>(glyf.size() / 2));
    }
    if (g == numGlyphs) break;
    if (!kept[g]) continue;
    const auto glyph = glyphBytes(g);
    if (!glyph || glyf.size() + glyph->size() > srcGlyf.size()) return false;
    glyf.append(*glyph);
  }
  return true;
}

}  // namespace

// ---- free functions ----------------------------------------------------------------------------

namespace {

// A face name as a PDF name token: blanks dropped (as readers expect of TrueType names), other
// bytes outside '!'..'~', the delimiters and '#' written as #XX, so no face name can end the
// token early or break the dictionary it stands in.
std::string PdfNameToken(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') continue;
    if (c < 0x21 || c > 0x7E ||
        std::string_view("()<>[]{}/%#").find(ch) != std::string_view::npos) {
      out += '#';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string PDFBaseFontName(const TFont& font, const TgtPDFFontNaming& naming) {
  if (naming.Kind != TgtPDFFontKind::fkStandardType1) {
    std::string name = PdfNameToken(font.Name);
    if (font.Name != "Symbol") {
      const bool bold = font.Style.Contains(TFontStyle::fsBold);
      const bool italic = font.Style.Contains(TFontStyle::fsItalic);
      if (bold && italic)
        name += ",BoldItalic";
      else if (bold)
        name += ",Bold";
      else if (italic)
        name += ",Italic";
    }
    return name;
  }
  for (const char* standard : kPDFStandardFontNames)
    if (font.Name == standard) return font.Name;
  if (naming.CharSet == SYMBOL_CHARSET) return "ZapfDingbats";
  // Other character sets would map to "Symbol" only under a code page other than 1252.
  const std::uint8_t pf = naming.PitchAndFamily;
  const bool fixedPitch = (pf & TMPF_FIXED_PITCH) == 0;
  // The family is the high nibble: testing its bits one by one took the modern family (0x30,
  // monospaced faces) for the Swiss one (0x20) and named it Helvetica.
  const std::uint8_t family = pf & 0xF0;
  int index = -1;  // a variable-pitch font of no known family
  if (fixedPitch || family == FF_MODERN)
    index = 11;  // Courier-BoldOblique
  else if (family == FF_SWISS)
    index = 7;  // Helvetica-BoldOblique
  else if (family == FF_ROMAN)
    index = 3;  // Times-BoldItalic
  if (!naming.Italic) index -= 2;
  if (naming.Weight < 700) index -= 1;
  if (index < 0) return PdfNameToken(font.Name);
  return kPDFStandardFontNames[index];
}

namespace {

TgtFontCharacterMap CharacterMapOf(const std::optional<std::string>& cmap) {
  TgtFontCharacterMap map;
  if (!cmap) return map;
  const auto count = ReadU16(*cmap, 2);
  if (!count) return map;
  std::optional<std::uint32_t> unicodeBmp, unicodeFull;
  for (unsigned i = 0; i < *count; ++i) {
    const std::uint64_t record = 4 + std::uint64_t{i} * 8;
    const auto platform = ReadU16(*cmap, record), encoding = ReadU16(*cmap, record + 2);
    const auto offset = ReadU32(*cmap, record + 4);
    if (!platform || !encoding || !offset) break;
    if (*platform == 3 && *encoding == 1 && !unicodeBmp) unicodeBmp = offset;
    if (*platform == 3 && *encoding == 10 && !unicodeFull) unicodeFull = offset;
  }
  if (!unicodeBmp) return map;
  ReadFormat4(*cmap, *unicodeBmp, map);
  if (unicodeFull) ReadFormat12(*cmap, *unicodeFull, map);
  return map;
}

std::vector<int> GlyphWidthsOf(const std::optional<std::string>& head,
                               const std::optional<std::string>& hhea,
                               const std::optional<std::string>& hmtx) {
  if (!head || !hhea || !hmtx) return {};
  const auto unitsPerEm = ReadU16(*head, 18);
  const auto numberOfHMetrics = ReadU16(*hhea, 34);
  if (!unitsPerEm || *unitsPerEm == 0 || !numberOfHMetrics) return {};
  const std::size_t count = std::min<std::size_t>(*numberOfHMetrics, hmtx->size() / 4);
  std::vector<int> widths(count);
  for (std::size_t g = 0; g < count; ++g)
    widths[g] = ReadU16(*hmtx, 4 * g).value_or(0) * 1000 / *unitsPerEm;
  return widths;
}

}  // namespace

TgtFontCharacterMap ReadFontCharacterMap(std::string_view fontFile) {
  return CharacterMapOf(Table(fontFile, "cmap"));
}

std::vector<int> ReadFontGlyphWidths(std::string_view fontFile) {
  return GlyphWidthsOf(Table(fontFile, "head"), Table(fontFile, "hhea"), Table(fontFile, "hmtx"));
}

std::string PDFWidthRuns(const std::vector<int>& glyphWidths) {
  std::string s;
  auto run = [&](std::size_t first, std::size_t last) {
    s += std::to_string(first) + " " + std::to_string(last) + " " +
         std::to_string(glyphWidths[first]) + " ";
  };
  const std::size_t n = glyphWidths.size();
  for (std::size_t g = 1; g < n;) {
    std::size_t last = g;
    while (last + 1 < n && glyphWidths[last + 1] == glyphWidths[g]) ++last;
    if (last == n - 1 && last > g) {
      run(g, last - 1);
      run(last, last);
    } else {
      run(g, last);
    }
    g = last + 1;
  }
  return s;
}

std::string PDFUsedWidthRuns(const std::vector<int>& glyphWidths, const std::set<int>& used) {
  std::string s;
  const int n = static_cast<int>(glyphWidths.size());
  for (auto it = used.begin(); it != used.end();) {
    const int first = *it;
    if (first <= 0 || first >= n) {
      ++it;
      continue;
    }
    int last = first;
    auto next = std::next(it);
    while (next != used.end() && *next == last + 1 && *next < n &&
           glyphWidths[static_cast<std::size_t>(*next)] ==
               glyphWidths[static_cast<std::size_t>(first)]) {
      last = *next;
      ++next;
    }
    s += std::to_string(first) + " " + std::to_string(last) + " " +
         std::to_string(glyphWidths[static_cast<std::size_t>(first)]) + " ";
    it = next;
  }
  return s;
}

std::string PDFToUnicodeCMap(const std::vector<int>& glyphIds, const std::vector<int>& codePoints) {
  const std::size_t n = std::min(glyphIds.size(), codePoints.size());
  if (n == 0) return {};
  static constexpr std::string_view kHeader[] = {
      "%!PS-Adobe-3.0 Resource-CMap",
      "%%DocumentNeededResources: ProcSet (CIDInit)",
      "%%IncludeResource: ProcSet (CIDInit)",
      "%%BeginResource: CMap (Identity-H)",
      "%%Title: (Identity-H Adobe Identity 0)",
      "%%Version: 10.001",
      "%%----------------------------------------------------------------------",
      "%% Character map of one composite font of this document.",
      "%%",
      "%% Codes are the two-byte glyph indices of the font's TrueType program,",
      "%% shown with the Identity-H encoding, so every code is its own CID.",
      "%% Each bfchar line names one glyph index and then the character that",
      "%% glyph was taken for (UTF-16BE), as the font's own Unicode character",
      "%% maps give it.",
      "%%",
      "%% Readers use the map only to turn shown text back into characters,",
      "%% for searching and copying; it does not change what is drawn.",
      "%%",
      "%%----------------------------------------------------------------------",
      "%%EndComments",
      "",
      "/CIDInit /ProcSet findresource begin",
      "",
      "12 dict begin",
      "",
      "begincmap",
      "",
      "/CIDSystemInfo 3 dict dup begin",
      "/Registry (Adobe) def",
      "/Ordering (Identity) def",
      "/Supplement 0 def",
      "end def",
      "",
      "/CMapName /Identity-H def",
      "/CMapVersion 10.001 def",
      "/CMapType 1 def",
      "",
      "/XUID [1 10 25404 9999] def",
      "",
      "/WMode 0 def",
      "",
      "1 begincodespacerange"};
  std::string s;
  auto line = [&s](std::string_view text) {
    s += text;
    s += "\r\n";
  };
  for (std::string_view text : kHeader) line(text);
  // Identity-H codes are any two bytes.
  line("<0000> <FFFF>");
  line("endcodespacerange");
  line("");
  // A ToUnicode map gives characters as bfchar entries (glyph code, then the character in
  // UTF-16BE), at most 100 to a block.
  for (std::size_t first = 0; first < n; first += 100) {
    const std::size_t last = std::min(n, first + 100);
    line(std::to_string(last - first) + " beginbfchar");
    for (std::size_t i = first; i < last; ++i) {
      s += "<";
      AppendHex4(s, glyphIds[i]);
      s += "> <";
      const int cp = codePoints[i];
      if (cp >= 0x10000) {
        AppendHex4(s, 0xD800 + ((cp - 0x10000) >> 10));
        AppendHex4(s, 0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        AppendHex4(s, cp);
      }
      line(">");
    }
    line("endbfchar");
  }
  for (std::string_view text : {"endcmap", "CMapName currentdict /CMap defineresource pop", "end",
                                "end", "", "%%EndResource"})
    line(text);
  s += "%%EOF";
  return s;
}

std::string BuildSubsetFont(std::string_view fullFont, const std::vector<int>& glyphIds,
                            const std::vector<int>& codePoints, std::set<int>& used) {
  TSfntDirectory dir;
  try {
    dir = ReadSfntDirectory(fullFont, 0);
  } catch (const EFontError&) {
    return {};
  }
  // The first record of each tag counts, so a duplicated record cannot add tables.
  std::array<std::optional<TSfntTableRecord>, kSubsetTables.size()> found;
  for (const TSfntTableRecord& r : dir.Tables)
    for (std::size_t i = 0; i < kSubsetTables.size(); ++i)
      if (r.Tag == SfntTag(kSubsetTables[i]) && !found[i]) found[i] = r;
  // The hinting tables are optional (many CJK faces have none); the subset then leaves them out.
  auto optional = [](std::size_t i) { return i == kCvt || i == kFpgm || i == kPrep; };
  std::size_t tableCount = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i])
      ++tableCount;
    else if (!optional(i))
      return {};
  }
  auto source = [&](std::size_t i) {
    return found[i] ? fullFont.substr(found[i]->Offset, found[i]->Length) : std::string_view();
  };

  std::string head(source(kHead));
  const auto indexToLocFormat = ReadU16(head, 50);
  const auto numGlyphs = ReadU16(source(kMaxp), 4);
  if (!indexToLocFormat || !numGlyphs) return {};
  SetU32(head, 8, 0);  // checkSumAdjustment, set again once the whole font is summed

  std::string glyf, loca;
  if (!BuildGlyfAndLoca(source(kGlyf), source(kLoca), *indexToLocFormat == 1, *numGlyphs,
                        FirstCodeOfGlyph(glyphIds, codePoints, *numGlyphs), used, glyf, loca))
    return {};

  std::array<std::string_view, kSubsetTables.size()> data;
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = source(i);
  data[kHead] = head;
  data[kGlyf] = glyf;
  data[kLoca] = loca;

  std::array<std::uint64_t, kSubsetTables.size()> offsets{};
  std::uint64_t offset = 12 + 16 * tableCount;  // after the table directory
  for (std::size_t i : kCopiedTables) {
    if (!found[i]) continue;
    offsets[i] = offset;
    offset += PaddedLength(data[i].size());
  }
  for (std::size_t i : {kGlyf, kLoca}) {
    offsets[i] = offset;
    offset += PaddedLength(data[i].size());
  }
  if (offset > 0xFFFFFFFFu) return {};

  // The binary-search fields of the directory: the largest power of two not above the count.
  std::uint32_t power = 1, log2 = 0;
  while (power * 2 <= tableCount) {
    power *= 2;
    ++log2;
  }
  std::string font;
  font.reserve(static_cast<std::size_t>(offset));
  PutU32(font, 0x00010000);  // sfnt version
  PutU16(font, static_cast<std::uint32_t>(tableCount));
  PutU16(font, 16 * power);                                                // searchRange
  PutU16(font, log2);                                                      // entrySelector
  PutU16(font, static_cast<std::uint32_t>(16 * tableCount - 16 * power));  // rangeShift
  for (std::size_t i = 0; i < kSubsetTables.size(); ++i) {
    if (!found[i]) continue;
    // Copied tables keep their recorded checksums (head's is taken with the adjustment at 0).
    const bool rebuilt = i == kGlyf || i == kLoca;
    PutU32(font, SfntTag(kSubsetTables[i]));
    PutU32(font, rebuilt ? SfntChecksum(data[i]) : found[i]->Checksum);
    PutU32(font, static_cast<std::uint32_t>(offsets[i]));
    PutU32(font, static_cast<std::uint32_t>(data[i].size()));
  }
  for (std::size_t i : kCopiedTables) {
    if (!found[i]) continue;
    font.append(data[i]);
    PadToFour(font);
  }
  for (std::size_t i : {kGlyf, kLoca}) {
    font.append(data[i]);
    PadToFour(font);
  }
  SetU32(font, static_cast<std::size_t>(offsets[kHead]) + 8, kChecksumMagic - SfntChecksum(font));
  return font;
}

// ---- TgtPDFFontInfo ----------------------------------------------------------------------------

TgtPDFFontInfo::TgtPDFFontInfo(int objectNumber, const TFont& font)
    : ObjectNumber(objectNumber),
      StrikeOutSize(font.Size() / 20),
      StrikeOutPosition(std::abs(font.Height()) / 5),
      UnderlineSize(font.Size() / 10) {
  std::fill(std::begin(Widths), std::end(Widths), 600);
}

// ---- TgtPDFFont --------------------------------------------------------------------------------

TgtPDFFont::TgtPDFFont(const TFont& font, bool checkCharset, bool subset, int objectNumber,
                       bool composite)
    : Info(objectNumber, font), Subset(subset), font_(font), composite_(composite) {
  GatherMetrics(checkCharset);
  BuildBaseFontName();
  // Composite text is written by glyph index, and a subset keeps glyphs by character: both need
  // the character map and the glyph widths.
  const bool ansiLike = IsAnsiLikeCharset(font_.Charset) && !composite_;
  if ((Info.Kind == TgtPDFFontKind::fkTrueType && !ansiLike) || Subset) {
    // Only the four tables are read: a face of a collection would otherwise be copied whole.
    auto table = [this](std::string_view tag) -> std::optional<std::string> {
      if (!face_) return std::nullopt;
      try {
        return FontTable(*face_, tag);
      } catch (const EFontError&) {
        return std::nullopt;
      }
    };
    SetCharacterMap(CharacterMapOf(table("cmap")));
    glyphWidths_ = GlyphWidthsOf(table("head"), table("hhea"), table("hmtx"));
  }
  if (Info.Kind == TgtPDFFontKind::fkTrueType && Subset)
    usedChars_ = std::make_unique<std::set<int>>();
}

TgtPDFFont::~TgtPDFFont() = default;

void TgtPDFFont::GatherMetrics(bool checkCharset) {
  TFont measuring = font_;
  measuring.SetSize(kMeasuringSize);
  try {
    face_ = ResolveFont(measuring);
  } catch (const EFontError&) {
    naming_.CharSet = font_.Charset;
    return;  // every value keeps its default
  }
  const TTextMetric tm = TextMetrics(*face_, measuring);
  const std::uint8_t pf = tm.PitchAndFamily;
  const bool variablePitch = (pf & TMPF_FIXED_PITCH) != 0;  // GDI's inverted bit

  if ((pf & TMPF_TRUETYPE) && (!checkCharset || FamilySupports(font_.Name, font_.Charset)))
    Info.Kind = TgtPDFFontKind::fkTrueType;
  else if ((pf & (TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_DEVICE)) ==
           (TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_DEVICE))
    Info.Kind = TgtPDFFontKind::fkDeviceType1;
  Info.FixedPitch = variablePitch ? 0 : 1;
  naming_ = {Info.Kind, pf, tm.Italic, tm.Weight, tm.CharSet};

  // A fixed-pitch font keeps the nominal 600 per character unless it is subset; the engine's
  // character spacing absorbs the difference from the real advance.
  if (!Info.FixedPitch || Subset) {
    const std::u16string& chars = SingleByteCharacters();
    for (std::size_t i = 0; i < chars.size(); ++i)
      Info.Widths[i] = PixelsToUnits(CharAdvance(*face_, measuring, chars[i]));
  } else {
    Info.MaxWidth = PixelsToUnits(CharAdvance(*face_, measuring, U' '));
  }

  Info.Flags = 33 - (variablePitch ? 1 : 0) + ((pf & 0x10) ? 2 : 0) + ((pf & 0x40) ? 8 : 0) -
               (tm.CharSet == SYMBOL_CHARSET ? 28 : 0);
  if (tm.Italic) Info.Flags |= 64;
  Info.Ascent = TruncatedToUnits(tm.Ascent);
  Info.CapHeight = Info.Ascent;
  Info.Descent = TruncatedToUnits(-std::abs(tm.Descent));
  Info.AvgWidth = TruncatedToUnits(tm.AveCharWidth);
  if (!Info.FixedPitch) Info.MaxWidth = TruncatedToUnits(tm.MaxCharWidth);
  Info.FontBBox.Top = Info.Ascent;
  Info.FontBBox.Right = Info.MaxWidth;
  Info.FontBBox.Bottom = Info.Descent;

  if (Info.Kind == TgtPDFFontKind::fkTrueType) {
    const TOutlineMetrics om = OutlineMetrics(*face_, measuring);
    Info.ItalicAngle = om.ItalicAngle / 10;
    // Line metrics at the real size, in points.
    const double size = font_.Size();
    auto points = [&](int pixels) {
      return RoundHalfEven(size * (pixels * 72.0 / ScreenPPI()) / kMeasuringSize);
    };
    Info.StrikeOutSize = points(om.StrikeoutSize);
    Info.StrikeOutPosition = points(om.StrikeoutPosition);
    Info.UnderlineSize = points(om.UnderscoreSize);
    Info.UnderlinePosition = points(om.UnderscorePosition) - 1;
    Info.StemV = kStemV;
  }
}

void TgtPDFFont::BuildBaseFontName() { BaseFontName = PDFBaseFontName(font_, naming_); }

void TgtPDFFont::SetCharacterMap(TgtFontCharacterMap map) {
  glyphIds_ = std::move(map.GlyphIds);
  codePoints_ = std::move(map.CodePoints);
  firstIndexOfCode_.clear();
  firstIndexOfCode_.reserve(codePoints_.size());
  for (std::size_t i = 0; i < codePoints_.size(); ++i) firstIndexOfCode_.emplace(codePoints_[i], i);
}

bool TgtPDFFont::Matches(const TFont& font, bool composite) const {
  auto has = [](const TFont& f, TFontStyle s) { return f.Style.Contains(s); };
  return font.Name == font_.Name && font.Charset == font_.Charset &&
         has(font, TFontStyle::fsBold) == has(font_, TFontStyle::fsBold) &&
         has(font, TFontStyle::fsItalic) == has(font_, TFontStyle::fsItalic) &&
         composite == composite_;
}

bool TgtPDFFont::IsSimple() const { return IsSingleByteCharset(font_.Charset) && !composite_; }

namespace {

// The code points of UTF-16 text; a surrogate pair is one character, a lone surrogate itself.
template <typename F>
void ForEachCodePoint(std::u16string_view text, F f) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    f(cp);
  }
}

}  // namespace

std::string TgtPDFFont::GlyphCodes(std::u16string_view text) {
  std::string codes;
  ForEachCodePoint(text, [&](int cp) {
    const auto it = firstIndexOfCode_.find(cp);
    if (it == firstIndexOfCode_.end()) return;
    if (usedChars_ && cp != ' ') usedChars_->insert(cp);
    usedGlyphs_.insert(glyphIds_[it->second]);
    AppendHex4(codes, glyphIds_[it->second]);
  });
  return codes;
}

void TgtPDFFont::UseChars(std::u16string_view text) {
  if (!usedChars_) return;
  ForEachCodePoint(text, [&](int cp) {
    if (cp != ' ') usedChars_->insert(cp);
  });
}

// ---- object bodies -----------------------------------------------------------------------------

namespace {

std::string WidthsArray(const TgtPDFFontInfo& info) {
  std::string s;
  for (std::size_t i = 0; i < std::size(info.Widths); ++i) {
    if (i > 0) s += ' ';
    s += std::to_string(info.Widths[i]);
  }
  return s;
}

// [left bottom right top], the order PDF rectangles take.
std::string BBox(const TgtPDFFontInfo& info) {
  return std::to_string(info.FontBBox.Left) + " " + std::to_string(info.FontBBox.Bottom) + " " +
         std::to_string(info.FontBBox.Right) + " " + std::to_string(info.FontBBox.Top);
}

// The vertical metrics every descriptor lists after the bounding box.
std::string DescriptorMetrics(const TgtPDFFontInfo& info) {
  return "/Ascent " + std::to_string(info.Ascent) + "/Descent " + std::to_string(info.Descent) +
         "/CapHeight " + std::to_string(info.CapHeight) + "/AvgWidth " +
         std::to_string(info.AvgWidth) + "/MaxWidth " + std::to_string(info.MaxWidth);
}

std::string FontFileEntry(int fontFile) {
  return fontFile != 0 ? "/FontFile2 " + ObjectRef(fontFile) : std::string();
}

std::string Prefix(bool prefixed) { return prefixed ? std::string(kSubsetPrefix) : std::string(); }

}  // namespace

std::string TgtPDFFont::Type1FontBody(int index, int descriptor, std::string_view encoding) const {
  return "/Type /Font/Subtype /Type1/Name /F" + std::to_string(index) + "/BaseFont /" +
         BaseFontName + "/Encoding /" + std::string(encoding) + "/FirstChar 32/LastChar 255" +
         "/Widths [" + WidthsArray(Info) + "]/FontDescriptor " + ObjectRef(descriptor) + "\r\n";
}

std::string TgtPDFFont::Type1DescriptorBody() const {
  return "/Type /FontDescriptor/FontName /" + BaseFontName + "/Flags " +
         std::to_string(Info.Flags) + "/FontBBox[" + BBox(Info) + "]" + DescriptorMetrics(Info) +
         "/StemH " + std::to_string(Info.StemV) + "/StemV " + std::to_string(Info.StemV) + "\r\n";
}

std::string TgtPDFFont::TrueTypeFontBody(int index, int descriptor, std::string_view encoding,
                                         bool prefixed) const {
  return "/Type /Font/Subtype /TrueType/Name /F" + std::to_string(index) + "/BaseFont /" +
         Prefix(prefixed) + BaseFontName + " /Encoding /" + std::string(encoding) +
         "/FirstChar 32/LastChar 255/Widths [" + WidthsArray(Info) + "]/FontDescriptor " +
         ObjectRef(descriptor) + "\r\n";
}

std::string TgtPDFFont::TrueTypeDescriptorBody(bool prefixed, int fontFile) const {
  return "/Type /FontDescriptor/FontName /" + Prefix(prefixed) + BaseFontName + " /Flags " +
         std::to_string(Info.Flags) + "/FontBBox[" + BBox(Info) + "]" + DescriptorMetrics(Info) +
         "/MissingWidth " + std::to_string(Info.MaxWidth) + "/StemH " + std::to_string(Info.StemV) +
         "/StemV " + std::to_string(Info.StemV) + "/ItalicAngle " +
         std::to_string(Info.ItalicAngle) + FontFileEntry(fontFile) + "\r\n";
}

std::string TgtPDFFont::NonSingleByteType1Body(int index, std::string_view encoding) const {
  return "/Type/Font/Subtype /Type1/Name /F" + std::to_string(index) + "/BaseFont /" +
         BaseFontName + "/Encoding /" + std::string(encoding) + "\r\n";
}

std::string TgtPDFFont::Type0FontBody(int index, int toUnicode, int descendant) const {
  return "/Type/Font/Subtype/Type0/Name/F" + std::to_string(index) + "/BaseFont/" + Prefix(Subset) +
         BaseFontName + "/Encoding/Identity-H/ToUnicode " + ObjectRef(toUnicode) +
         "/DescendantFonts [" + ObjectRef(descendant) + "]\r\n";
}

std::string TgtPDFFont::CIDFontBody(int descriptor, std::string_view adobeHex,
                                    std::string_view identityHex, int cidToGidMap) const {
  std::string s = "/Type/Font/Subtype/CIDFontType2/BaseFont/" + Prefix(Subset) + BaseFontName +
                  "/FontDescriptor " + ObjectRef(descriptor) + "/CIDSystemInfo\r\n<<\r\n" +
                  "/Registry<" + std::string(adobeHex) + ">/Ordering<" + std::string(identityHex) +
                  ">/Supplement 0\r\n>>\r\n";
  // Every glyph's width, fixed pitch or not: a "monospaced" face may still hold wider glyphs
  // (CJK faces draw ideographs twice as wide), and a subset font's MaxWidth is the face's
  // widest advance, not its common one.
  if (cidToGidMap == 0) {
    s += "/W [" + WidthRuns() + "]";
    s += "/DW " + std::to_string(Info.MaxWidth) + "/CIDToGIDMap/Identity";
  } else {
    s += "/W [" + PDFUsedWidthRuns(glyphWidths_, usedGlyphs_) + "]";
    s += "/DW " + std::to_string(Info.MaxWidth) + "/CIDToGIDMap " + ObjectRef(cidToGidMap);
  }
  return s;
}

std::string TgtPDFFont::CIDDescriptorBody(int fontFile) const {
  return "/Type/FontDescriptor/FontName/" + Prefix(Subset) + BaseFontName + "/Flags " +
         std::to_string(Info.Flags) + "/FontBBox [" + BBox(Info) + "]" + DescriptorMetrics(Info) +
         "/MissingWidth " + std::to_string(Info.MaxWidth) + "/StemV " + std::to_string(Info.StemV) +
         "/ItalicAngle " + std::to_string(Info.ItalicAngle) + FontFileEntry(fontFile) + "\r\n";
}

std::string TgtPDFFont::WidthRuns() const { return PDFWidthRuns(glyphWidths_); }

std::string TgtPDFFont::CMapText() const { return PDFToUnicodeCMap(glyphIds_, codePoints_); }

std::string TgtPDFFont::UsedCMapText() const {
  std::vector<int> glyphs, codes;
  const std::size_t n = std::min(glyphIds_.size(), codePoints_.size());
  for (std::size_t i = 0; i < n; ++i)
    if (usedGlyphs_.count(glyphIds_[i]) != 0) {
      glyphs.push_back(glyphIds_[i]);
      codes.push_back(codePoints_[i]);
    }
  return PDFToUnicodeCMap(glyphs, codes);
}

// ---- font programs -----------------------------------------------------------------------------

std::string TgtPDFFont::FullFontData() const {
  if (!face_) return {};
  try {
    return FontData(*face_);
  } catch (const EFontError&) {
    return {};
  }
}

std::string TgtPDFFont::SubsetFontData() {
  std::string full = FullFontData();
  if (!usedChars_ || full.empty()) return full;
  std::string subset = BuildSubsetFont(full, glyphIds_, codePoints_, *usedChars_);
  if (!subset.empty() && subset.size() < full.size()) return subset;
  return full;
}

TgtPDFFont::TRenumberedSubset TgtPDFFont::RenumberedSubsetData() const {
  TRenumberedSubset subset;
  const std::string full = FullFontData();
  if (full.empty() || usedGlyphs_.empty()) return subset;
  std::vector<std::uint16_t> newGlyphOf;
  subset.Program = BuildRenumberedSubsetFont(full, usedGlyphs_, newGlyphOf);
  if (subset.Program.empty()) return subset;
  subset.CIDToGIDMap.reserve(2 * newGlyphOf.size());
  for (std::uint16_t g : newGlyphOf) PutU16(subset.CIDToGIDMap, g);
  return subset;
}
