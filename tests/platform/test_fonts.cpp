// Fonts through fontconfig and FreeType. The expected faces are those scripts/setup installs
// (fonts-liberation2, fonts-dejavu, fonts-wqy-microhei); expected numbers are worked out from the
// faces' own tables, read back through the raw-data functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Fonts.h"

namespace {

// Builds a font request. A negative height asks for that many pixels of em, and a positive one for
// the whole cell height, as the metric tests below expect.
TFont Font(const std::string& name, int height, TFontStyles style = {}) {
  TFont f;
  f.Name = name;
  f.SetHeight(height);
  f.Style = style;
  return f;
}

// A temporary file of this process, so that concurrent runs of the suite do not collide.
std::filesystem::path TempFontPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("quillmark_" + std::to_string(::getpid()) + "_" + name);
}

std::string FileName(const TFontFace& face) {
  return std::filesystem::path(face.FilePath()).filename().string();
}

// Reads a big-endian 16-bit value, as sfnt tables store them. string::at throws out_of_range when
// the data ends too early, so a short table fails the test instead of being read past its end.
int BigEndian16(const std::string& d, std::size_t at) {
  return (static_cast<std::uint8_t>(d.at(at)) << 8) | static_cast<std::uint8_t>(d.at(at + 1));
}

// Joins two big-endian halves, high half first. Callers cast the result to a signed type where the
// field is signed, such as the italic angle.
std::uint32_t BigEndian32(const std::string& d, std::size_t at) {
  return (static_cast<std::uint32_t>(BigEndian16(d, at)) << 16) |
         static_cast<std::uint32_t>(BigEndian16(d, at + 2));
}

// Each Windows family name must map, through the installed fontconfig aliases, to face 0 of the
// listed TrueType file.
TEST(Fonts, WindowsNamesResolveThroughFontconfigAliases) {
  struct Case {
    const char* asked;
    const char* file;
    const char* family;
  } cases[] = {
      {"Courier New", "LiberationMono-Regular.ttf", "Liberation Mono"},
      {"Times New Roman", "LiberationSerif-Regular.ttf", "Liberation Serif"},
      {"Arial", "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"Tahoma", "DejaVuSans.ttf", "DejaVu Sans"},
  };
  for (const auto& c : cases) {
    auto face = ResolveFont(Font(c.asked, -13));
    EXPECT_EQ(FileName(*face), c.file) << c.asked;
    EXPECT_EQ(face->FamilyName(), c.family);
    EXPECT_EQ(face->FaceIndex(), 0);
    EXPECT_TRUE(face->IsTrueType());
  }
  // Bold and italic together must pick the dedicated bold-italic file, not the regular face.
  auto boldItalic = ResolveFont(Font("Arial", -13, {TFontStyle::fsBold, TFontStyle::fsItalic}));
  EXPECT_EQ(FileName(*boldItalic), "LiberationSans-BoldItalic.ttf");
  EXPECT_TRUE(boldItalic->IsBold());
  EXPECT_TRUE(boldItalic->IsItalic());
  // Faces are shared: another size or underline asks for the same face.
  EXPECT_EQ(ResolveFont(Font("Arial", -20, {TFontStyle::fsUnderline})),
            ResolveFont(Font("Arial", -13)));
}

TEST(Fonts, LiberationMonoAt13PixelsIsFixedPitch) {
  const TFont font = Font("Courier New", -13);
  auto face = ResolveFont(font);
  const TTextMetric tm = TextMetrics(*face, font);

  // Liberation Mono keeps Courier New's advance of 1229/2048 em: 7.8 pixels, rounded to 8.
  ASSERT_EQ(face->UnitsPerEm(), 2048);
  // Every printable ASCII character from space to tilde must round to the same 8-pixel advance.
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(CharAdvance(*face, font, c), 8) << char(c);
  EXPECT_EQ(tm.AveCharWidth, CharAdvance(*face, font, U'x'));
  EXPECT_EQ(tm.MaxCharWidth, 8);
  EXPECT_EQ(tm.PitchAndFamily & TMPF_FIXED_PITCH, 0);  // clear: fixed pitch
  EXPECT_NE(tm.PitchAndFamily & TMPF_TRUETYPE, 0);
  EXPECT_NE(tm.PitchAndFamily & TMPF_VECTOR, 0);
  // The high nibble of PitchAndFamily holds the family class, and a monospaced face reports
  // FF_MODERN.
  EXPECT_EQ(tm.PitchAndFamily & 0xF0, FF_MODERN);

  // Vertical metrics from the OS/2 table as the file holds it.
  const auto os2 = FontTable(*face, "OS/2");
  ASSERT_TRUE(os2.has_value());
  const int winAscent = BigEndian16(*os2, 74), winDescent = BigEndian16(*os2, 76);
  EXPECT_EQ(face->Units().WinAscent, winAscent);
  // A negative height makes the em 13 pixels, so each design-unit metric is scaled by 13/2048 and
  // rounded to the nearest pixel.
  EXPECT_EQ(tm.Ascent, std::lround(winAscent * 13.0 / 2048));
  EXPECT_EQ(tm.Descent, std::lround(winDescent * 13.0 / 2048));
  EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
  EXPECT_EQ(tm.InternalLeading, tm.Height - 13);
  EXPECT_GE(tm.ExternalLeading, 0);
  EXPECT_EQ(tm.Weight, 400);
  EXPECT_EQ(tm.CharSet, ANSI_CHARSET);
  EXPECT_FALSE(tm.Italic || tm.Underlined || tm.StruckOut);
  EXPECT_LE(tm.FirstChar, u' ');
  EXPECT_GE(tm.LastChar, u'\u20AC');
  // Six characters at 8 pixels each, with nothing added between them, make 48 pixels.
  EXPECT_EQ(TextExtent(*face, font, u"public").Width, 6 * 8);
  EXPECT_EQ(TextExtent(*face, font, u"public").Height, tm.Height);

  // A positive height is the cell height.
  const TTextMetric cell = TextMetrics(*face, Font("Courier New", 15));
  EXPECT_EQ(cell.Height, 15);
  EXPECT_EQ(cell.Ascent + cell.Descent, 15);
}

TEST(Fonts, LiberationSerifIsVariablePitch) {
  const TFont font = Font("Times New Roman", -13);
  auto face = ResolveFont(font);
  const TTextMetric tm = TextMetrics(*face, font);
  EXPECT_FALSE(face->IsFixedPitch());
  EXPECT_NE(tm.PitchAndFamily & TMPF_FIXED_PITCH, 0);  // set: variable pitch
  EXPECT_EQ(tm.PitchAndFamily & 0xF0, FF_ROMAN);
  EXPECT_LT(CharAdvance(*face, font, U'i'), CharAdvance(*face, font, U'W'));
  EXPECT_LT(tm.AveCharWidth, tm.MaxCharWidth);
  // Arial resolves to a proportional sans face. Its PitchAndFamily must therefore be exactly the
  // variable-pitch, vector and TrueType bits, plus FF_SWISS in the family nibble.
  EXPECT_EQ(TextMetrics(*ResolveFont(Font("Arial", -13)), Font("Arial", -13)).PitchAndFamily,
            TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS);
}

TEST(Fonts, BoldIsWiderThanRegular) {
  const TFont regular = Font("Arial", -13);
  const TFont bold = Font("Arial", -13, {TFontStyle::fsBold});
  auto regularFace = ResolveFont(regular);
  auto boldFace = ResolveFont(bold);
  EXPECT_NE(regularFace, boldFace);
  EXPECT_TRUE(boldFace->IsBold());
  const std::u16string text = u"The quick brown fox jumps over the lazy dog";
  EXPECT_GT(TextWidth(*boldFace, bold, text), TextWidth(*regularFace, regular, text));
  // The weight follows the request, 700 for bold, whether the face is a real bold one or, as
  // below, a regular face with simulated bold.
  EXPECT_EQ(TextMetrics(*boldFace, bold).Weight, 700);
  // Bold asked of a regular face is simulated: one pixel more per character.
  EXPECT_EQ(CharAdvance(*regularFace, bold, U'a'), CharAdvance(*regularFace, regular, U'a') + 1);
  EXPECT_EQ(TextMetrics(*regularFace, bold).Weight, 700);
}

TEST(Fonts, ExtentsAreSumsOfAdvancesWithoutKerning) {
  const TFont font = Font("Arial", -16);
  auto face = ResolveFont(font);
  // AV and To are pairs that fonts commonly kern. The equal sums show that the extent adds plain
  // advances and applies no kerning.
  EXPECT_EQ(TextWidth(*face, font, u"AV"),
            TextWidth(*face, font, u"A") + TextWidth(*face, font, u"V"));
  EXPECT_EQ(TextWidth(*face, font, u"To"),
            CharAdvance(*face, font, U'T') + CharAdvance(*face, font, U'o'));
  EXPECT_EQ(TextWidth(*face, font, u""), 0);

  // The text mixes ASCII, a character outside the BMP that takes a surrogate pair, and accented
  // and Greek letters, so the counts of UTF-16 units and code points differ.
  const std::u16string text = u"int x = a\U0001D400b; // \u00E9\u03B1";
  const std::vector<int> dx = CharAdvances(*face, font, text);
  // CharAdvances returns one advance per UTF-16 unit, not per code point, so the vector lines up
  // index for index with the string.
  ASSERT_EQ(dx.size(), text.size());
  int sum = 0;
  for (int d : dx) sum += d;
  // The advances for each unit must add up to the width of the whole string, so splitting a line
  // by them loses no pixels.
  EXPECT_EQ(sum, TextWidth(*face, font, text));
  // The surrogate pair: its advance on the high unit, 0 on the low one.
  const std::size_t pair = text.find(u'\xD835');
  ASSERT_NE(pair, std::u16string::npos);
  EXPECT_EQ(dx[pair], CharAdvance(*face, font, U'\U0001D400'));
  EXPECT_EQ(dx[pair + 1], 0);
  EXPECT_EQ(dx[text.find(u'\u00E9')], CharAdvance(*face, font, U'\u00E9'));
  // Scaling is linear: 2048 pixels per em gives the font units back.
  EXPECT_EQ(CharAdvance(*face, Font("Arial", -2048), U'W'), face->AdvanceUnits(U'W'));
}

TEST(Fonts, OutlineMetricsScaleTheFaceTables) {
  auto face = ResolveFont(Font("Times New Roman", -13, {TFontStyle::fsItalic}));
  const TOutlineMetrics& units = face->Units().Outline;
  EXPECT_EQ(units.EmSquare, 2048);
  // post.italicAngle, a 16.16 fixed-point number of degrees, in tenths of a degree.
  const auto post = FontTable(*face, "post");
  ASSERT_TRUE(post.has_value());
  const auto angle = static_cast<std::int32_t>(BigEndian32(*post, 4));
  // Dividing by 6553.6 is the same as dividing by 65536 and multiplying by 10. For example, a raw
  // value of -786432 (-12 degrees) gives -120.
  EXPECT_EQ(units.ItalicAngle, std::lround(angle / 6553.6));
  EXPECT_LT(units.ItalicAngle, 0);
  // The underline position is a signed 16-bit field, so the unsigned read is cast.
  EXPECT_EQ(units.UnderscorePosition, static_cast<std::int16_t>(BigEndian16(*post, 8)));

  // At -2048 pixels the scale factor is 2048/2048, so the pixel ascent must equal the unit ascent
  // exactly.
  EXPECT_EQ(OutlineMetrics(*face, Font("Times New Roman", -2048, {TFontStyle::fsItalic})).Ascent,
            units.Ascent);
  // This request has no italic but is measured on the italic face. The unchanged ItalicAngle shows
  // that the metrics come from the face passed in and only the size comes from the font.
  const TOutlineMetrics px = OutlineMetrics(*face, Font("Times New Roman", -13));
  EXPECT_EQ(px.EmSquare, 2048);
  EXPECT_EQ(px.ItalicAngle, units.ItalicAngle);
  EXPECT_EQ(px.Ascent, std::lround(units.Ascent * 13.0 / 2048));
  // Descent lies below the baseline, so here it is a negative number.
  EXPECT_LT(px.Descent, 0);
  EXPECT_GT(px.CapHeight, px.XHeight);
  EXPECT_GT(px.XHeight, 0);
  EXPECT_GT(px.StrikeoutPosition, 0);
  EXPECT_LT(px.UnderscorePosition, 0);
  EXPECT_LT(px.FontBox.Bottom, 0);
  EXPECT_GT(px.FontBox.Top, px.Ascent);
}

TEST(Fonts, MissingCjkFallsBackToACjkFamily) {
  const TFont font = Font("Arial", -13);
  auto face = ResolveFont(font);
  // Liberation Sans has no CJK ideographs, which is what forces a fallback for this character.
  EXPECT_FALSE(face->HasGlyph(U'\u4E2D'));
  EXPECT_TRUE(face->HasGlyph(U'A'));
  EXPECT_EQ(FallbackFamilyFor(U'A', font), "Liberation Sans");

  const std::string family = FallbackFamilyFor(U'\u4E2D', font);
  // rfind at position 0 is a prefix test, so any WenQuanYi family is accepted.
  EXPECT_EQ(family.rfind("WenQuanYi", 0), 0u) << family;
  auto cjk = ResolveFont(Font(family, -13));
  EXPECT_EQ(cjk->FamilyName(), family);
  EXPECT_TRUE(cjk->HasGlyph(U'\u4E2D'));
  EXPECT_GT(CharAdvance(*cjk, Font(family, -13), U'\u4E2D'), 0);
  EXPECT_EQ(FallbackFamilyFor(U'\u4E2D', font), family);  // cached, same answer
  EXPECT_EQ(FallbackFamilyFor(U'\U0010FFFD', font), "");  // private use: nobody has it
}

TEST(Fonts, CollectionFaceBecomesAStandaloneSfnt) {
  auto first = ResolveFont(Font("WenQuanYi Micro Hei", -13));
  ASSERT_EQ(FileName(*first), "wqy-microhei.ttc");
  const std::string& file = first->FileBytes();
  ASSERT_TRUE(IsFontCollection(file));

  for (int index : {0, 1}) {
    auto face = OpenFontFace(first->FilePath(), index);
    // FontData copies the face at this index out of the collection into a font file of its own.
    const std::string data = FontData(*face);
    ASSERT_FALSE(IsFontCollection(data));
    const TSfntDirectory dir = ReadSfntDirectory(data, 0);
    EXPECT_EQ(dir.Version, 0x00010000u);
    EXPECT_EQ(dir.Tables.size(),
              ReadSfntDirectory(file, static_cast<unsigned>(index)).Tables.size());
    const std::uint16_t n = static_cast<std::uint16_t>(dir.Tables.size());
    // Bytes 4 to 11 of an sfnt header hold numTables, searchRange, entrySelector and rangeShift.
    // The last three are derived from numTables for binary search.
    EXPECT_EQ(BigEndian16(data, 4), n);
    EXPECT_EQ(BigEndian16(data, 6), 16 * 16);  // 16 * the largest power of two <= 20
    EXPECT_EQ(BigEndian16(data, 8), 4);
    // rangeShift is numTables * 16 - searchRange; with 20 tables, that is 320 - 256 = 64.
    EXPECT_EQ(BigEndian16(data, 10), n * 16 - 256);
    for (std::size_t i = 0; i < dir.Tables.size(); ++i) {
      const TSfntTableRecord& r = dir.Tables[i];
      if (i > 0) {
        // Records must stay in ascending tag order, as the sfnt binary search needs.
        EXPECT_LT(dir.Tables[i - 1].Tag, r.Tag);
      }
      EXPECT_EQ(r.Offset % 4, 0u);
      const std::string_view table = std::string_view(data).substr(r.Offset, r.Length);
      // The stored checksum must match the bytes found at the new offset.
      EXPECT_EQ(SfntChecksum(table), r.Checksum) << "table " << i;
      std::string tag;
      // Rebuilds the four-character tag from its 32-bit form, high byte first, so the table can be
      // looked up by name in the collection.
      for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<char>(r.Tag >> shift));
      EXPECT_EQ(SfntTable(file, static_cast<unsigned>(index), tag), std::string(table)) << tag;
    }
    // The same bytes per table as the collection holds for this face.
    EXPECT_EQ(SfntTable(data, 0, "name"), FontTable(*face, "name"));
    EXPECT_EQ(SfntTable(data, 0, "cmap"), SfntTable(file, static_cast<unsigned>(index), "cmap"));

    // FreeType opens it as the same face.
    const auto path = TempFontPath("wqy_" + std::to_string(index) + ".ttf");
    std::ofstream(path, std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    // Written to a temporary file and reopened, the standalone bytes must load as the same face,
    // with the same glyph mapping and the same advances.
    auto standalone = OpenFontFace(path.string(), 0);
    EXPECT_EQ(standalone->FamilyName(), face->FamilyName());
    EXPECT_EQ(standalone->GlyphIndex(U'\u4E2D'), face->GlyphIndex(U'\u4E2D'));
    EXPECT_EQ(standalone->AdvanceUnits(U'\u4E2D'), face->AdvanceUnits(U'\u4E2D'));
    EXPECT_EQ(standalone->AdvanceUnits(U'i'), face->AdvanceUnits(U'i'));
    EXPECT_EQ(FontData(*standalone), data);  // a single font is handed out as it is
    std::filesystem::remove(path);
  }
  // Face 1 is a different family from face 0, so the loop above covered two distinct faces.
  EXPECT_NE(OpenFontFace(first->FilePath(), 1)->FamilyName(), first->FamilyName());  // ... Mono
}

TEST(Fonts, TablesOfASingleFont) {
  auto face = ResolveFont(Font("Arial", -13));
  EXPECT_EQ(FontData(*face), face->FileBytes());
  const auto name = FontTable(*face, "name");
  ASSERT_TRUE(name.has_value());
  EXPECT_LE(BigEndian16(*name, 0), 1);  // name table format 0 or 1
  EXPECT_GT(BigEndian16(*name, 2), 0);  // some records
  EXPECT_TRUE(FontTable(*face, "glyf").has_value());
  EXPECT_TRUE(FontTable(*face, "cvt").has_value());  // a three-letter tag is padded with a space
  // A tag the font lacks gives an empty optional, not an exception, and so does the empty tag.
  EXPECT_FALSE(FontTable(*face, "zzzz").has_value());
  EXPECT_FALSE(FontTable(*face, "").has_value());
}

// A directory of one table, built by hand.
std::string TinySfnt(std::uint32_t tableOffset, std::uint32_t tableLength) {
  // Twelve header bytes come first, then one 16-byte record tagged abcd whose offset and length
  // are written big-endian. The five data bytes start at 12 + 16 = 28.
  std::string d = {0, 1, 0, 0, 0, 1, 0, 16, 0, 0, 0, 0};
  d += "abcd";
  d += std::string{0, 0, 0, 0};
  for (std::uint32_t v : {tableOffset, tableLength})
    for (int s = 24; s >= 0; s -= 8) d.push_back(static_cast<char>((v >> s) & 0xFF));
  d += "DATA!";
  return d;
}

TEST(Fonts, UntrustedDirectoriesAreBoundsChecked) {
  // The checksum adds big-endian 32-bit words, padding a partial last word with zero bytes on the
  // right, so the lone 0x05 counts as 0x05000000.
  EXPECT_EQ(SfntChecksum("\x01\x02\x03\x04\x05"), 0x01020304u + 0x05000000u);
  EXPECT_EQ(SfntChecksum(""), 0u);
  EXPECT_EQ(SfntTag("cvt"), SfntTag("cvt "));

  EXPECT_EQ(SfntTable(TinySfnt(28, 5), 0, "abcd"), "DATA!");
  const std::string standalone = SfntFaceAsStandalone(TinySfnt(28, 5), 0);
  EXPECT_EQ(standalone.size(), 28u + 8u);  // five bytes padded to eight
  EXPECT_EQ(standalone.substr(28), std::string("DATA!\0\0\0", 8));

  // The buffer is 33 bytes long. A table of length 6 at offset 28 would end at 34, one byte past
  // it.
  EXPECT_THROW(ReadSfntDirectory(TinySfnt(28, 6), 0), EFontError);           // past the end
  // An end computed in 32 bits would wrap to 1 and look in range, but the directory must still be
  // refused.
  EXPECT_THROW(ReadSfntDirectory(TinySfnt(0xFFFFFFFFu, 2), 0), EFontError);  // offset overflow
  EXPECT_THROW(ReadSfntDirectory(TinySfnt(28, 5), 1), EFontError);  // no face 1 in a single font
  // Cut to 20 bytes, the record, which needs bytes 12 to 27, is incomplete.
  EXPECT_THROW(ReadSfntDirectory(TinySfnt(28, 5).substr(0, 20), 0), EFontError);
  EXPECT_THROW(ReadSfntDirectory("", 0), EFontError);
  EXPECT_THROW(ReadSfntDirectory(std::string("\0\1\0\0\xFF\xFF", 6), 0), EFontError);
  EXPECT_THROW(ReadSfntDirectory("not a font at all", 0), EFontError);

  // A collection whose face count promises more offsets than it holds.
  std::string ttc = "ttcf";
  ttc += std::string{0, 1, 0, 0, 0x7F, 0, 0, 0};
  EXPECT_THROW(ReadSfntDirectory(ttc, 5), EFontError);
  EXPECT_THROW(ReadSfntDirectory(ttc + std::string{0, 0, 0x10, 0}, 0), EFontError);  // past the end
  // Table offsets count from the start of the collection, not of the face's directory.
  ttc += std::string{0, 0, 0, 16};
  // The table offset 16 + 28 = 44 counts from the start of the collection, which is where DATA!
  // lies.
  ttc += TinySfnt(16 + 28, 5);
  EXPECT_EQ(SfntTable(ttc, 0, "abcd"), "DATA!");
  // Taking face 0 out must move that offset back to 28, giving the very bytes built from the
  // single font.
  EXPECT_EQ(SfntFaceAsStandalone(ttc, 0), standalone);

  // Records pointing many times at the same bytes would blow a standalone face up; refused.
  std::string many = {0, 1, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0};
  // After the 12-byte header come 4096 records of 16 bytes, and every one of them names the same
  // 4096 bytes. Copied once per table, about 70 KB of input would grow to 16 MB.
  const std::uint32_t dataAt = 12 + 0x1000 * 16;
  for (int i = 0; i < 0x1000; ++i) {
    many += "t";
    // A t, the two bytes of i and a NUL make 4096 distinct tags in ascending order.
    many += std::string{static_cast<char>(i >> 8), static_cast<char>(i & 0xFF), 0};
    many += std::string{0, 0, 0, 0};
    for (std::uint32_t v : {dataAt, std::uint32_t{4096}})
      for (int s = 24; s >= 0; s -= 8) many.push_back(static_cast<char>((v >> s) & 0xFF));
  }
  many += std::string(4096, 'x');
  EXPECT_THROW(SfntFaceAsStandalone(many, 0), EFontError);
}

TEST(Fonts, InstalledFamiliesAndCharsets) {
  const auto families = InstalledFontFamilies();
  // Family names come back sorted, and adjacent_find shows there are no duplicates.
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  for (const char* f : {"Liberation Mono", "Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"})
    EXPECT_NE(std::find(families.begin(), families.end(), f), families.end()) << f;

  EXPECT_FALSE(FamilyHasCharset("Liberation Sans", SYMBOL_CHARSET));
  EXPECT_TRUE(FamilyHasCharset("Liberation Sans", ANSI_CHARSET));
  EXPECT_TRUE(FamilyHasCharset("Liberation Sans", RUSSIAN_CHARSET));
  EXPECT_FALSE(FamilyHasCharset("Liberation Sans", SHIFTJIS_CHARSET));
  EXPECT_TRUE(FamilyHasCharset("WenQuanYi Micro Hei", GB2312_CHARSET));
}

TEST(Fonts, SymbolCmapMakesASymbolFont) {
  // No symbol font is installed, so make one: Liberation Sans with its Windows Unicode cmap
  // subtable relabelled (3,1) -> (3,0).
  auto face = ResolveFont(Font("Arial", -13));
  // The bytes are copied, so the edit below leaves the resolved face untouched.
  std::string data = FontData(*face);
  const TSfntDirectory dir = ReadSfntDirectory(data, 0);
  const auto cmap = std::find_if(dir.Tables.begin(), dir.Tables.end(),
                                 [](const auto& r) { return r.Tag == SfntTag("cmap"); });
  ASSERT_NE(cmap, dir.Tables.end());
  bool relabelled = false;
  // The cmap header holds its subtable count at offset 2. The 8-byte encoding records start at
  // offset 4, each beginning with a platform ID and then an encoding ID.
  for (int i = 0; i < BigEndian16(data, cmap->Offset + 2); ++i) {
    const std::size_t record = cmap->Offset + 4 + 8 * static_cast<std::size_t>(i);
    if (BigEndian16(data, record) == 3 && BigEndian16(data, record + 2) == 1) {
      // Encoding 1 has a zero high byte, so zeroing the low byte turns (3,1) into (3,0).
      data[record + 3] = 0;
      relabelled = true;
    }
  }
  ASSERT_TRUE(relabelled);
  const auto path = TempFontPath("symbol.ttf");
  std::ofstream(path, std::ios::binary)
      .write(data.data(), static_cast<std::streamsize>(data.size()));
  auto symbol = OpenFontFace(path.string(), 0);
  EXPECT_TRUE(symbol->HasSymbolCmap());
  EXPECT_FALSE(face->HasSymbolCmap());
  // The same request on the two faces gives different charsets, so the symbol cmap alone decides
  // it.
  EXPECT_EQ(TextMetrics(*symbol, Font("Arial", -13)).CharSet, SYMBOL_CHARSET);
  EXPECT_EQ(TextMetrics(*face, Font("Arial", -13)).CharSet, ANSI_CHARSET);
  std::filesystem::remove(path);
}

// Measuring from four threads at once must give exactly the results of a serial run, while faces
// and fallback lookups are shared between threads.
TEST(Fonts, ConcurrentMeasuringAgreesWithSerial) {
  const std::u16string texts[] = {
      u"public static void main(String[] args) {",
      u"// \u03A3\u03C6\u03AC\u03BB\u03BC\u03B1 \u041E\u0448\u0438\u0431\u043A\u0430",
      u"/* \u4E2D\u6587\u6CE8\u91CA */ int x = 42;",
      u"\U0001D400\U0001D401 \u00E9\u00E8\u00EA",
  };
  const char* names[] = {"Courier New", "Arial", "WenQuanYi Micro Hei", "DejaVu Sans"};
  // Each seed rotates which font name comes first, so the threads ask for different faces at the
  // same moment, yet each thread's sequence depends only on its seed.
  auto measure = [&](int seed) {
    std::vector<int> widths;
    for (int round = 0; round < 50; ++round)
      for (int n = 0; n < 4; ++n) {
        // Heights cycle from -10 to -16, and bold alternates from round to round.
        const TFont font = Font(names[(n + seed) % 4], -10 - round % 7,
                                round % 2 ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
        auto face = ResolveFont(font);
        for (const auto& t : texts) {
          widths.push_back(TextWidth(*face, font, t));
          widths.push_back(TextMetrics(*face, font).Height);
        }
        // The fallback family's name length goes in as a number, so a differing fallback answer
        // also shows up as a mismatch.
        widths.push_back(FallbackFamilyFor(U'\u6587', font).size());
      }
    return widths;
  };
  std::vector<int> expected[4];
  for (int i = 0; i < 4; ++i) expected[i] = measure(i);

  std::vector<int> got[4];
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { got[i] = measure(i); });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], expected[i]) << "thread " << i;
}

}  // namespace
