// Font files read and rebuilt for PDF: the format 4 character map, the glyph widths and the
// subset program. A small font made here by hand gives exact answers, including the malformed
// cases; installed faces are subset and read back with FreeType, which knows nothing of our code.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Fonts.h"
#include "PdfTestUtil.h"
#include "gtPDFFont.h"

using pdf_test::TestFont;

namespace {

// ---- a hand-made font ------------------------------------------------------------------------

void Put16(std::string& s, unsigned v) {
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
  s.push_back(static_cast<char>(v & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v >> 16);
  Put16(s, v & 0xFFFF);
}
unsigned Get16(std::string_view d, std::size_t at) {
  return (static_cast<std::uint8_t>(d.at(at)) << 8) | static_cast<std::uint8_t>(d.at(at + 1));
}
std::uint32_t Get32(std::string_view d, std::size_t at) {
  return (static_cast<std::uint32_t>(Get16(d, at)) << 16) | Get16(d, at + 2);
}

// An sfnt with the tables in tag order, each padded to four bytes, checksums filled in.
std::string MakeSfnt(const std::map<std::string, std::string>& tables) {
  std::string font;
  Put32(font, 0x00010000);
  Put16(font, static_cast<unsigned>(tables.size()));
  Put16(font, 0);  // searchRange and friends: no reader here relies on them
  Put16(font, 0);
  Put16(font, 0);
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(tables.size());
  for (const auto& [tag, data] : tables) {
    font += tag;
    std::string summed = data;  // head is summed with checkSumAdjustment taken as 0
    if (tag == "head" && summed.size() >= 12) summed.replace(8, 4, 4, '\0');
    Put32(font, SfntChecksum(summed));
    Put32(font, offset);
    Put32(font, static_cast<std::uint32_t>(data.size()));
    offset += (static_cast<std::uint32_t>(data.size()) + 3) & ~3u;
  }
  for (const auto& [tag, data] : tables) {
    font += data;
    font.append((4 - data.size() % 4) % 4, '\0');
  }
  return font;
}

// Five glyphs: 0 empty, 1..3 simple, 4 composite. Codes A..C map to glyphs 1..3 by delta; U+0416
// and U+0417 through glyphIdArray (glyph 4 and an entry of 0), and U+0418's entry lies past the
// end of the table. Three advances for five glyphs at 2048 units per em.
const std::string kGlyph1 = std::string("\x00\x01", 2) + std::string(12, '\x11');
const std::string kGlyph2 = std::string("\x00\x02", 2) + std::string(8, '\x22');
const std::string kGlyph3 = std::string("\x00\x01", 2) + std::string(10, '\x33');
const std::string kGlyph4 = std::string("\xFF\xFF", 2) + std::string(10, '\x44');

std::string HandMadeCmap() {
  std::string sub;
  Put16(sub, 4);  // format
  Put16(sub, 0);  // length, patched below
  Put16(sub, 0);  // language
  Put16(sub, 6);  // segCountX2
  Put16(sub, 4);  // searchRange
  Put16(sub, 1);  // entrySelector
  Put16(sub, 2);  // rangeShift
  for (unsigned end : {0x43u, 0x418u, 0xFFFFu}) Put16(sub, end);
  Put16(sub, 0);  // reservedPad
  for (unsigned start : {0x41u, 0x416u, 0xFFFFu}) Put16(sub, start);
  for (unsigned delta : {0x10000u - 0x40u, 0u, 1u}) Put16(sub, delta);
  // Segment 1's glyphIdArray begins two words after its idRangeOffset word.
  for (unsigned rangeOffset : {0u, 4u, 0u}) Put16(sub, rangeOffset);
  Put16(sub, 4);  // U+0416
  Put16(sub, 0);  // U+0417
  sub[2] = 0;
  sub[3] = static_cast<char>(sub.size());
  std::string cmap;
  Put16(cmap, 0);  // version
  Put16(cmap, 2);  // two encoding records, both at the same subtable
  for (unsigned platform : {0u, 3u}) {
    Put16(cmap, platform);
    Put16(cmap, platform == 0 ? 3 : 1);
    Put32(cmap, 20);
  }
  return cmap + sub;
}

std::map<std::string, std::string> HandMadeTables() {
  std::string head(54, '\0');
  head[0] = 0, head[1] = 1;                                                    // version 1.0
  head[12] = '\x5F', head[13] = '\x0F', head[14] = '\x3C', head[15] = '\xF5';  // magic
  head[8] = '\x12', head[9] = '\x34', head[10] = '\x56', head[11] = '\x78';    // adjustment
  head[18] = 0x08, head[19] = 0x00;                                            // unitsPerEm 2048
  head[50] = 0, head[51] = 0;                                                  // short loca
  std::string hhea(36, '\0');
  hhea[0] = 0, hhea[1] = 1;
  hhea[35] = 3;  // numberOfHMetrics
  std::string hmtx;
  for (unsigned advance : {1229u, 1229u, 2048u}) {
    Put16(hmtx, advance);
    Put16(hmtx, 7);
  }
  Put16(hmtx, 1);  // left side bearings of glyphs 3 and 4
  Put16(hmtx, 2);
  std::string maxp;
  Put32(maxp, 0x00005000);
  Put16(maxp, 5);
  const std::string glyf = kGlyph1 + kGlyph2 + kGlyph3 + kGlyph4;
  std::string loca;
  unsigned at = 0;
  Put16(loca, 0);
  for (const std::string* g : {&kGlyph1, &kGlyph2, &kGlyph3, &kGlyph4}) {
    Put16(loca, at / 2);  // glyph 0 is empty: glyph 1 starts where it does
    at += static_cast<unsigned>(g->size());
  }
  Put16(loca, at / 2);
  return {{"cmap", HandMadeCmap()},
          {"cvt ", std::string("\x00\x10\x00\x20", 4)},
          {"fpgm", std::string("\xB0\x01\x2C", 3)},
          {"glyf", glyf},
          {"head", head},
          {"hhea", hhea},
          {"hmtx", hmtx},
          {"loca", loca},
          {"maxp", maxp},
          {"prep", std::string("\xB8\x01", 2)}};
}

TEST(PDFFontFile, CharacterMapOfAHandMadeFont) {
  const TgtFontCharacterMap map = ReadFontCharacterMap(MakeSfnt(HandMadeTables()));
  EXPECT_EQ(map.CodePoints, (std::vector<int>{0x41, 0x42, 0x43, 0x416, 0x417, 0x418}));
  EXPECT_EQ(map.GlyphIds, (std::vector<int>{1, 2, 3, 4, 0, 0}));
}

TEST(PDFFontFile, CharacterMapNeedsAWindowsUnicodeFormat4Subtable) {
  auto tables = HandMadeTables();
  tables["cmap"][15] = 0;  // the (3,1) record becomes (3,0)
  EXPECT_TRUE(ReadFontCharacterMap(MakeSfnt(tables)).GlyphIds.empty());
  tables = HandMadeTables();
  tables["cmap"][21] = 6;  // format 6
  EXPECT_TRUE(ReadFontCharacterMap(MakeSfnt(tables)).GlyphIds.empty());
  tables.erase("cmap");
  EXPECT_TRUE(ReadFontCharacterMap(MakeSfnt(tables)).GlyphIds.empty());
  EXPECT_TRUE(ReadFontCharacterMap("").GlyphIds.empty());
  EXPECT_TRUE(ReadFontCharacterMap("not a font at all").GlyphIds.empty());
}

TEST(PDFFontFile, OverlappingSegmentsCannotMakeTheMapUnbounded) {
  // 1000 segments, each 0x0000..0xFFFE: a valid map has at most 65535 codes.
  std::string sub;
  const unsigned segs = 1000;
  for (unsigned v : {4u, 0u, 0u, 2 * segs, 0u, 0u, 0u}) Put16(sub, v);
  for (unsigned i = 0; i < segs; ++i) Put16(sub, 0xFFFE);
  Put16(sub, 0);
  for (unsigned i = 0; i < segs; ++i) Put16(sub, 0);
  for (unsigned i = 0; i < 2 * segs; ++i) Put16(sub, 0);  // deltas and range offsets
  std::string cmap;
  for (unsigned v : {0u, 1u, 3u, 1u}) Put16(cmap, v);
  Put32(cmap, 12);
  const TgtFontCharacterMap map = ReadFontCharacterMap(MakeSfnt({{"cmap", cmap + sub}}));
  EXPECT_EQ(map.CodePoints.size(), 0xFFFFu);
  EXPECT_EQ(map.CodePoints.back(), 0xFFFE);
}

TEST(PDFFontFile, GlyphWidthsStopAtNumberOfHMetrics) {
  auto tables = HandMadeTables();
  // 1229 * 1000 div 2048 = 600 (600.1); 2048 -> 1000.
  EXPECT_EQ(ReadFontGlyphWidths(MakeSfnt(tables)), (std::vector<int>{600, 600, 1000}));
  // A numberOfHMetrics beyond the table gives as many as the table holds.
  tables["hhea"][35] = 9;
  EXPECT_EQ(ReadFontGlyphWidths(MakeSfnt(tables)).size(), 4u);  // 16 bytes of hmtx
  tables["head"][18] = tables["head"][19] = 0;                  // unitsPerEm 0
  EXPECT_TRUE(ReadFontGlyphWidths(MakeSfnt(tables)).empty());
  tables = HandMadeTables();
  tables.erase("hmtx");
  EXPECT_TRUE(ReadFontGlyphWidths(MakeSfnt(tables)).empty());
}

TEST(PDFFontFile, TruncatedFilesAreReadWithoutReadingPastTheEnd) {
  const std::string font = MakeSfnt(HandMadeTables());
  for (std::size_t n = 0; n < font.size(); ++n) {
    // Each copy is exactly n bytes long, so a read past it shows under AddressSanitizer.
    const auto bytes = std::make_unique<char[]>(n + 1);
    std::copy(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(n), bytes.get());
    const std::string_view cut(bytes.get(), n);
    const TgtFontCharacterMap map = ReadFontCharacterMap(cut);
    EXPECT_EQ(map.GlyphIds.size(), map.CodePoints.size());
    ReadFontGlyphWidths(cut);
    std::set<int> used{0x41, 0x42};
    const std::string subset = BuildSubsetFont(cut, {1, 2}, {0x41, 0x42}, used);
    // Only the padding after the last table may go.
    if (n + 2 < font.size()) {
      EXPECT_TRUE(subset.empty()) << n;
    }
  }
}

// ---- the subset of the hand-made font ---------------------------------------------------------

struct Record {
  std::string tag;
  std::uint32_t checksum, offset, length;
};
std::vector<Record> Directory(std::string_view font) {
  std::vector<Record> records;
  const unsigned n = Get16(font, 4);
  for (unsigned i = 0; i < n; ++i) {
    const std::size_t at = 12 + 16 * std::size_t{i};
    records.push_back({std::string(font.substr(at, 4)), Get32(font, at + 4), Get32(font, at + 8),
                       Get32(font, at + 12)});
  }
  return records;
}
std::string_view TableOf(std::string_view font, const Record& r) {
  return font.substr(r.offset, r.length);
}
// The table checksum worked out here, word by word.
std::uint32_t Checksum(std::string_view data) {
  std::uint32_t sum = 0;
  std::string padded(data);
  padded.append((4 - padded.size() % 4) % 4, '\0');
  for (std::size_t i = 0; i < padded.size(); i += 4) sum += Get32(padded, i);
  return sum;
}

TEST(PDFSubset, HandMadeFontKeepsTheUsedGlyphsOnly) {
  const auto source = HandMadeTables();
  const std::string full = MakeSfnt(source);
  const TgtFontCharacterMap map = ReadFontCharacterMap(full);
  std::set<int> used{0x41, 0x43, 0x30};  // A and C; '0' is not in the map
  const std::string subset = BuildSubsetFont(full, map.GlyphIds, map.CodePoints, used);
  ASSERT_FALSE(subset.empty());
  EXPECT_EQ(used, (std::set<int>{0x30}));  // what was kept is consumed

  // Offset table: version 1.0, ten tables, 128, 3, 32.
  EXPECT_EQ(Get32(subset, 0), 0x00010000u);
  EXPECT_EQ(Get16(subset, 4), 10u);
  EXPECT_EQ(Get16(subset, 6), 128u);
  EXPECT_EQ(Get16(subset, 8), 3u);
  EXPECT_EQ(Get16(subset, 10), 32u);
  const auto dir = Directory(subset);
  const std::vector<std::string> tags = {"cmap", "cvt ", "fpgm", "glyf", "head",
                                         "hhea", "hmtx", "loca", "maxp", "prep"};
  ASSERT_EQ(dir.size(), tags.size());
  std::map<std::string, Record> byTag;
  for (std::size_t i = 0; i < dir.size(); ++i) {
    EXPECT_EQ(dir[i].tag, tags[i]);
    byTag[dir[i].tag] = dir[i];
  }
  // Copied tables from 172 on in directory order, then glyf and loca, each at a multiple of 4.
  std::uint32_t at = 172;
  for (const char* tag :
       {"cmap", "cvt ", "fpgm", "head", "hhea", "hmtx", "maxp", "prep", "glyf", "loca"}) {
    EXPECT_EQ(byTag[tag].offset, at) << tag;
    at += (byTag[tag].length + 3) & ~3u;
  }
  EXPECT_EQ(subset.size(), at);

  for (const char* tag : {"cmap", "cvt ", "fpgm", "hhea", "hmtx", "maxp", "prep"})
    EXPECT_EQ(TableOf(subset, byTag[tag]), source.at(tag)) << tag;
  const std::string_view head = TableOf(subset, byTag["head"]);
  EXPECT_EQ(head.substr(0, 8), std::string_view(source.at("head")).substr(0, 8));
  EXPECT_EQ(head.substr(12), std::string_view(source.at("head")).substr(12));
  EXPECT_EQ(TableOf(subset, byTag["glyf"]), kGlyph1 + kGlyph3);
  std::string loca;
  for (unsigned v : {0u, 0u, 7u, 7u, 13u, 13u}) Put16(loca, v);
  EXPECT_EQ(TableOf(subset, byTag["loca"]), loca);

  // Every recorded checksum holds (head's with the adjustment taken as 0), and the whole font
  // sums to the magic number.
  for (const auto& r : dir) {
    std::string data(TableOf(subset, r));
    if (r.tag == "head") data.replace(8, 4, 4, '\0');
    EXPECT_EQ(r.checksum, Checksum(data)) << r.tag;
  }
  EXPECT_EQ(Checksum(subset), 0xB1B0AFBAu);
}

TEST(PDFSubset, LongLocaOffsets) {
  auto tables = HandMadeTables();
  tables["head"][51] = 1;
  std::string loca;
  std::uint32_t at = 0;
  Put32(loca, 0);
  for (const std::string* g : {&kGlyph1, &kGlyph2, &kGlyph3, &kGlyph4}) {
    Put32(loca, at);
    at += static_cast<std::uint32_t>(g->size());
  }
  Put32(loca, at);
  tables["loca"] = loca;
  const std::string full = MakeSfnt(tables);
  std::set<int> used{0x42};
  const std::string subset = BuildSubsetFont(full, {1, 2, 3}, {0x41, 0x42, 0x43}, used);
  ASSERT_FALSE(subset.empty());
  std::map<std::string, Record> byTag;
  for (const auto& r : Directory(subset)) byTag[r.tag] = r;
  EXPECT_EQ(TableOf(subset, byTag["glyf"]), kGlyph2);
  std::string expected;
  for (std::uint32_t v : {0u, 0u, 0u, 10u, 10u, 10u}) Put32(expected, v);
  EXPECT_EQ(TableOf(subset, byTag["loca"]), expected);
  EXPECT_EQ(Checksum(subset), 0xB1B0AFBAu);
}

TEST(PDFSubset, OnlyTheFirstPairOfAGlyphDecides) {
  const std::string full = MakeSfnt(HandMadeTables());
  // Glyph 2 is named by 'B' first and by 'b' later: only 'B' keeps it.
  std::set<int> used{'b'};
  std::string subset = BuildSubsetFont(full, {2, 2}, {'B', 'b'}, used);
  ASSERT_FALSE(subset.empty());
  EXPECT_EQ(used, (std::set<int>{'b'}));
  std::map<std::string, Record> byTag;
  for (const auto& r : Directory(subset)) byTag[r.tag] = r;
  EXPECT_EQ(byTag["glyf"].length, 0u);
}

TEST(PDFSubset, FontsWithoutHintingTablesAreSubsetToo) {
  auto tables = HandMadeTables();
  for (const char* tag : {"cvt ", "fpgm", "prep"}) tables.erase(tag);
  const std::string full = MakeSfnt(tables);
  const TgtFontCharacterMap map = ReadFontCharacterMap(full);
  std::set<int> used{0x41};
  const std::string subset = BuildSubsetFont(full, map.GlyphIds, map.CodePoints, used);
  ASSERT_FALSE(subset.empty());
  // Seven tables: searchRange 64, entrySelector 2, rangeShift 48; the whole sums to the magic.
  EXPECT_EQ(subset.substr(4, 8), std::string("\x00\x07\x00\x40\x00\x02\x00\x30", 8));
  std::vector<std::string> tags;
  for (const auto& r : Directory(subset)) tags.push_back(r.tag);
  EXPECT_EQ(tags,
            (std::vector<std::string>{"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"}));
  EXPECT_EQ(SfntChecksum(subset), 0xB1B0AFBAu);
}

TEST(PDFSubset, GivesWayToTheFullProgram) {
  const std::string full = MakeSfnt(HandMadeTables());
  const TgtFontCharacterMap map = ReadFontCharacterMap(full);
  std::set<int> used;
  // Any of the seven tables a glyph font cannot do without missing.
  for (const char* tag : {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"}) {
    auto tables = HandMadeTables();
    tables.erase(tag);
    used = {0x41};
    EXPECT_EQ(BuildSubsetFont(MakeSfnt(tables), map.GlyphIds, map.CodePoints, used), "") << tag;
  }
  // loca shorter than numGlyphs + 1 entries, or running backwards, or past glyf.
  auto tables = HandMadeTables();
  tables["loca"].resize(10);
  used = {0x41};
  EXPECT_EQ(BuildSubsetFont(MakeSfnt(tables), map.GlyphIds, map.CodePoints, used), "");
  tables = HandMadeTables();
  tables["loca"][3] = 10;  // glyph 1 runs from byte 20 back to byte 14
  used = {0x41};
  EXPECT_EQ(BuildSubsetFont(MakeSfnt(tables), map.GlyphIds, map.CodePoints, used), "");
  tables = HandMadeTables();
  tables["loca"][9] = 100;  // glyph 3 ends at byte 200 of a glyf of 48
  used = {0x43};
  EXPECT_EQ(BuildSubsetFont(MakeSfnt(tables), {3}, {0x43}, used), "");
  // Glyphs 1 and 3 both spanning the whole glyf: together more than glyf holds.
  tables = HandMadeTables();
  const unsigned whole = static_cast<unsigned>(tables["glyf"].size() / 2);
  tables["loca"].clear();
  for (unsigned v : {0u, 0u, whole, 0u, whole, whole}) Put16(tables["loca"], v);
  used = {0x41};
  EXPECT_FALSE(BuildSubsetFont(MakeSfnt(tables), {1, 3}, {0x41, 0x43}, used).empty());
  used = {0x41, 0x43};
  EXPECT_EQ(BuildSubsetFont(MakeSfnt(tables), {1, 3}, {0x41, 0x43}, used), "");
}

// ---- installed faces, read back with FreeType --------------------------------------------------

struct FreeTypeLibrary {
  FT_Library lib = nullptr;
  FreeTypeLibrary() { FT_Init_FreeType(&lib); }
  ~FreeTypeLibrary() { FT_Done_FreeType(lib); }
};

// The outline of each character's glyph in a font held in memory: its contour count, -1 for a
// composite glyph, or nothing when FreeType cannot open the font or load the glyph.
class FreeTypeFont {
 public:
  explicit FreeTypeFont(const std::string& bytes) : bytes_(bytes) {
    if (FT_New_Memory_Face(ft_.lib, reinterpret_cast<const FT_Byte*>(bytes_.data()),
                           static_cast<FT_Long>(bytes_.size()), 0, &face_) != 0)
      face_ = nullptr;
  }
  ~FreeTypeFont() {
    if (face_) FT_Done_Face(face_);
  }
  bool Opened() const { return face_ != nullptr; }
  long NumGlyphs() const { return face_->num_glyphs; }
  std::optional<int> Contours(char32_t ch) const {
    const FT_UInt gid = FT_Get_Char_Index(face_, ch);
    if (gid == 0) return std::nullopt;
    return ContoursOfGlyph(gid);
  }
  std::optional<int> ContoursOfGlyph(FT_UInt gid) const {
    if (FT_Load_Glyph(face_, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE) != 0)
      return std::nullopt;
    if (face_->glyph->format == FT_GLYPH_FORMAT_COMPOSITE) return -1;
    return face_->glyph->outline.n_contours;
  }

 private:
  FreeTypeLibrary ft_;
  std::string bytes_;
  FT_Face face_ = nullptr;
};

TEST(PDFSubset, LiberationMonoSubsetReadsBackWithFreeType) {
  TgtPDFFont font(TestFont("Courier New"), true, true, 1);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  const std::string full = font.FullFontData();
  ASSERT_EQ(full, ResolveFont(TestFont("Courier New"))->FileBytes());
  font.UseChars(u"Hello, World");
  const std::string subset = font.SubsetFontData();
  EXPECT_TRUE(font.UsedChars()->empty());  // all of them had a glyph and were consumed
  ASSERT_LT(subset.size(), full.size());

  const FreeTypeFont original(full), sub(subset);
  ASSERT_TRUE(sub.Opened());
  EXPECT_EQ(sub.NumGlyphs(), original.NumGlyphs());
  for (char32_t c : std::u32string(U"HeloWrd,")) {
    ASSERT_EQ(original.Contours(c).value_or(-2) > 0, true) << char(c);
    EXPECT_EQ(sub.Contours(c), original.Contours(c)) << char(c);
  }
  for (char32_t c : std::u32string(U"AZaqz09!")) EXPECT_EQ(sub.Contours(c), 0) << char(c);
  EXPECT_EQ(sub.ContoursOfGlyph(0), 0);  // .notdef goes too: no character names it

  for (const auto& r : Directory(subset)) {
    std::string data(TableOf(subset, r));
    if (r.tag == "head") data.replace(8, 4, 4, '\0');
    EXPECT_EQ(r.checksum, Checksum(data)) << r.tag;
  }
  EXPECT_EQ(Checksum(subset), 0xB1B0AFBAu);
}

TEST(PDFSubset, GreekTextInDejaVuSans) {
  TgtPDFFont font(TestFont("Tahoma", 10, {}, GREEK_CHARSET), true, true, 1);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  ASSERT_FALSE(font.IsSimple());
  // Letters drawn as outlines of their own (DejaVu builds mu and omicron from components).
  const std::u16string text = u"\u03A9\u03B3\u03B1\u03B2 x";
  EXPECT_EQ(font.GlyphCodes(text).size(), 4u * text.size());
  const std::string full = font.FullFontData();
  const std::string subset = font.SubsetFontData();
  ASSERT_LT(subset.size(), full.size());
  const FreeTypeFont original(full), sub(subset);
  ASSERT_TRUE(sub.Opened());
  for (char32_t c : std::u32string(U"\u03A9\u03B3\u03B1\u03B2x")) {
    ASSERT_GT(original.Contours(c).value_or(0), 0);
    EXPECT_EQ(sub.Contours(c), original.Contours(c));
  }
  for (char32_t c : std::u32string(U"\u03B5y")) EXPECT_EQ(sub.Contours(c), 0);
  EXPECT_EQ(Checksum(subset), 0xB1B0AFBAu);
}

TEST(PDFSubset, CompositeGlyphsKeepTheirComponents) {
  TgtPDFFont font(TestFont("Courier New"), true, true, 1);
  const std::string full = font.FullFontData();
  const FreeTypeFont original(full);
  // The first Latin-1 letter the face builds from components.
  char16_t composite = 0;
  for (char16_t c = 0xC0; c <= 0xFF && composite == 0; ++c)
    if (original.Contours(c) == -1) composite = c;
  if (composite == 0) GTEST_SKIP() << "no composite glyph among the Latin-1 letters";
  font.UseChars(std::u16string(u"A") + composite);
  const std::string subset = font.SubsetFontData();
  ASSERT_LT(subset.size(), full.size());
  // The composite letter still draws: FreeType resolves its components to outlines.
  FreeTypeLibrary ft;
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(ft.lib, reinterpret_cast<const FT_Byte*>(subset.data()),
                               static_cast<FT_Long>(subset.size()), 0, &face),
            0);
  ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, composite),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING),
            0);
  EXPECT_GT(face->glyph->outline.n_contours, 1);  // the base letter and its accent
  // A letter that was not used is empty.
  ASSERT_EQ(
      FT_Load_Glyph(face, FT_Get_Char_Index(face, U'Q'), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
  EXPECT_EQ(face->glyph->outline.n_contours, 0);
  FT_Done_Face(face);
}

TEST(PDFSubset, FontWithoutSubsettingHasNothingToConsume) {
  TgtPDFFont font(TestFont("Courier New"), true, false, 1);
  EXPECT_EQ(font.UsedChars(), nullptr);
  font.UseChars(u"abc");
  EXPECT_EQ(font.SubsetFontData(), font.FullFontData());
}

}  // namespace

// A renumbered subset keeps glyph 0, the glyphs asked for and their components, numbered in their
// old order; every table that counts glyphs follows, and cmap is left out.
TEST(PDFSubset, RenumberedSubsetHoldsOnlyItsGlyphs) {
  auto tables = HandMadeTables();
  // Glyph 4 made a real composite of glyph 2: flags 0 (byte offsets, last component), glyph 2.
  const std::string composite = std::string("\xFF\xFF", 2) + std::string(8, '\x44') +
                                std::string("\x00\x00\x00\x02\x05\x06", 6);
  std::string glyf = kGlyph1 + kGlyph2 + kGlyph3 + composite, loca;
  unsigned at = 0;
  Put16(loca, 0);
  for (std::size_t size : {kGlyph1.size(), kGlyph2.size(), kGlyph3.size(), composite.size()}) {
    Put16(loca, at / 2);
    at += static_cast<unsigned>(size);
  }
  Put16(loca, at / 2);
  tables["glyf"] = glyf;
  tables["loca"] = loca;
  std::vector<std::uint16_t> newGlyphOf;
  const std::string subset = BuildRenumberedSubsetFont(MakeSfnt(tables), {4}, newGlyphOf);
  ASSERT_FALSE(subset.empty());
  EXPECT_EQ(newGlyphOf, (std::vector<std::uint16_t>{0, 0, 1, 0, 2}));
  // Nine tables: searchRange 128, entrySelector 3, rangeShift 16.
  EXPECT_EQ(subset.substr(4, 8), std::string("\x00\x09\x00\x80\x00\x03\x00\x10", 8));
  std::map<std::string, Record> byTag;
  std::vector<std::string> tags;
  for (const auto& r : Directory(subset)) {
    byTag[r.tag] = r;
    tags.push_back(r.tag);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca",
                                            "maxp", "prep"}));
  // Glyphs 0, 2 and 4 as 0, 1 and 2; the composite now names glyph 1.
  std::string renamed = composite;
  renamed[13] = 1;
  EXPECT_EQ(TableOf(subset, byTag["glyf"]), kGlyph2 + renamed);
  std::string expectedLoca;
  for (unsigned v : {0u, 0u, 5u, 13u}) Put16(expectedLoca, v);
  EXPECT_EQ(TableOf(subset, byTag["loca"]), expectedLoca);
  // Full metrics for all three: glyph 4's advance is the last long one, its side bearing the
  // second of the short list.
  std::string hmtx;
  for (unsigned v : {1229u, 7u, 2048u, 7u, 2048u, 2u}) Put16(hmtx, v);
  EXPECT_EQ(TableOf(subset, byTag["hmtx"]), hmtx);
  EXPECT_EQ(Get16(TableOf(subset, byTag["hhea"]), 34), 3u);
  EXPECT_EQ(Get16(TableOf(subset, byTag["maxp"]), 4), 3u);
  for (const auto& r : Directory(subset)) {
    std::string data(TableOf(subset, r));
    if (r.tag == "head") data.replace(8, 4, 4, '\0');
    EXPECT_EQ(r.checksum, Checksum(data)) << r.tag;
  }
  EXPECT_EQ(Checksum(subset), 0xB1B0AFBAu);
  // A font without a table every glyph font needs, or with a broken loca, gives nothing.
  auto broken = tables;
  broken.erase("hmtx");
  EXPECT_EQ(BuildRenumberedSubsetFont(MakeSfnt(broken), {1}, newGlyphOf), "");
  broken = tables;
  broken["loca"] = "\x00";
  EXPECT_EQ(BuildRenumberedSubsetFont(MakeSfnt(broken), {1}, newGlyphOf), "");
}

TEST(PDFSubset, UsedWidthRunsJoinNeighboursOfEqualWidth) {
  const std::vector<int> widths = {0, 500, 500, 600, 600, 600, 1000};
  EXPECT_EQ(PDFUsedWidthRuns(widths, {1, 2, 4, 5, 6, 9}), "1 2 500 4 5 600 6 6 1000 ");
  EXPECT_EQ(PDFUsedWidthRuns(widths, {0}), "");
}
