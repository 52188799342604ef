// PDF fonts: metrics gathered from the installed faces, names, the object bodies byte for byte,
// width runs, the ToUnicode CMap and glyph codes. The faces are those scripts/setup installs:
// "Courier New" resolves to Liberation Mono, "Times New Roman" to Liberation Serif, "Arial" to
// Liberation Sans and "Tahoma" to DejaVu Sans. Expected numbers are worked out by hand from the
// faces' tables (quoted where used) at 1000 points = 1333 pixels at 96 pixels per inch.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Fonts.h"
#include "PdfTestUtil.h"
#include "gtPDFFont.h"

using pdf_test::TestFont;

namespace {

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v);
  return buf;
}

std::string Repeat(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += (i ? " " : "") + item;
  return s;
}

int BigEndian16(const std::string& d, std::size_t at) {
  return (static_cast<std::uint8_t>(d.at(at)) << 8) | static_cast<std::uint8_t>(d.at(at + 1));
}

// ---- defaults and names --------------------------------------------------------------------

TEST(PDFFontInfo, DefaultsFollowTheFontSize) {
  TFont f = TestFont("Whatever", 30);  // height -40
  const TgtPDFFontInfo info(17, f);
  EXPECT_EQ(info.ObjectNumber, 17);
  for (int w : info.Widths) EXPECT_EQ(w, 600);
  EXPECT_EQ(info.Flags, 0);
  EXPECT_EQ(info.FontBBox.Left, -250);
  EXPECT_EQ(info.FontBBox.Top, -200);
  EXPECT_EQ(info.FontBBox.Right, 1000);
  EXPECT_EQ(info.FontBBox.Bottom, 900);
  EXPECT_EQ(info.Ascent, 800);
  EXPECT_EQ(info.Descent, -200);
  EXPECT_EQ(info.CapHeight, 700);
  EXPECT_EQ(info.AvgWidth, 576);
  EXPECT_EQ(info.MaxWidth, 576);
  EXPECT_EQ(info.StemV, 0);
  EXPECT_EQ(info.ItalicAngle, 0);
  EXPECT_EQ(info.StrikeOutSize, 1);      // 30 div 20
  EXPECT_EQ(info.StrikeOutPosition, 8);  // 40 div 5
  EXPECT_EQ(info.UnderlineSize, 3);      // 30 div 10
  EXPECT_EQ(info.UnderlinePosition, -1);
  EXPECT_EQ(info.Kind, TgtPDFFontKind::fkStandardType1);
  EXPECT_EQ(info.FixedPitch, 0);
}

TEST(PDFFontNames, TrueTypeNamesLoseTheirSpacesAndGainTheirStyle) {
  const TgtPDFFontNaming trueType{TgtPDFFontKind::fkTrueType, 0x36, false, 400, ANSI_CHARSET};
  EXPECT_EQ(PDFBaseFontName(TestFont("Courier New"), trueType), "CourierNew");
  EXPECT_EQ(PDFBaseFontName(TestFont("Courier New", 10, {TFontStyle::fsBold}), trueType),
            "CourierNew,Bold");
  EXPECT_EQ(PDFBaseFontName(TestFont("Courier New", 10, {TFontStyle::fsItalic}), trueType),
            "CourierNew,Italic");
  EXPECT_EQ(PDFBaseFontName(TestFont("Courier New", 10, {TFontStyle::fsBold, TFontStyle::fsItalic}),
                            trueType),
            "CourierNew,BoldItalic");
  // Underline and strike-out are drawn, not named.
  EXPECT_EQ(PDFBaseFontName(TestFont("A B  C", 10, {TFontStyle::fsUnderline}), trueType), "ABC");
  EXPECT_EQ(PDFBaseFontName(TestFont("A[B]", 10, {TFontStyle::fsBold}), trueType), "A#5BB#5D,Bold");
  EXPECT_EQ(PDFBaseFontName(TestFont("Symbol", 10, {TFontStyle::fsBold}), trueType), "Symbol");
  const TgtPDFFontNaming device{TgtPDFFontKind::fkDeviceType1, 0x0B, false, 400, ANSI_CHARSET};
  EXPECT_EQ(PDFBaseFontName(TestFont("My Font", 10, {TFontStyle::fsItalic}), device),
            "MyFont,Italic");
}

TEST(PDFFontNames, OtherFontsStandForAStandardType1Font) {
  constexpr auto kStandard = TgtPDFFontKind::fkStandardType1;
  constexpr std::uint8_t kVariable = TMPF_FIXED_PITCH | TMPF_VECTOR;
  constexpr std::uint8_t kFixed = TMPF_VECTOR;
  struct Case {
    const char* name;
    TgtPDFFontNaming naming;
    const char* expected;
  } cases[] = {
      // A standard name is kept whatever the metrics say.
      {"Times-Bold", {kStandard, kVariable | FF_SWISS, false, 400, ANSI_CHARSET}, "Times-Bold"},
      {"ZapfDingbats", {kStandard, kFixed, false, 400, ANSI_CHARSET}, "ZapfDingbats"},
      {"Wingbats",
       {kStandard, kVariable | FF_DECORATIVE, false, 400, SYMBOL_CHARSET},
       "ZapfDingbats"},
      // Times for 0x10, Helvetica for 0x20, Courier for fixed pitch; -2 upright, -1 not bold.
      {"Serif", {kStandard, kVariable | FF_ROMAN, true, 700, ANSI_CHARSET}, "Times-BoldItalic"},
      {"Serif", {kStandard, kVariable | FF_ROMAN, false, 400, ANSI_CHARSET}, "Times-Roman"},
      {"Serif", {kStandard, kVariable | FF_ROMAN, true, 699, ANSI_CHARSET}, "Times-Italic"},
      {"Sans", {kStandard, kVariable | FF_SWISS, false, 400, ANSI_CHARSET}, "Helvetica"},
      {"Sans", {kStandard, kVariable | FF_SWISS, false, 700, ANSI_CHARSET}, "Helvetica-Bold"},
      {"Sans", {kStandard, kVariable | FF_SWISS, true, 400, ANSI_CHARSET}, "Helvetica-Oblique"},
      {"Sans", {kStandard, kVariable | FF_SWISS, true, 900, ANSI_CHARSET}, "Helvetica-BoldOblique"},
      {"Mono", {kStandard, kFixed, false, 400, ANSI_CHARSET}, "Courier"},
      {"Mono", {kStandard, kFixed, true, 700, RUSSIAN_CHARSET}, "Courier-BoldOblique"},
      // A variable-pitch font of no family only maps when bold and italic (-1 + 0 + 0 < 0 ...).
      {"Plain", {kStandard, kVariable, true, 700, ANSI_CHARSET}, "Plain"},
      {"Plain", {kStandard, kVariable, false, 400, ANSI_CHARSET}, "Plain"},
      // The modern family (0x30) is monospaced: Courier, not Helvetica.
      {"Mono", {kStandard, kFixed | FF_MODERN, false, 400, ANSI_CHARSET}, "Courier"},
      {"Mono", {kStandard, kVariable | FF_MODERN, true, 700, ANSI_CHARSET}, "Courier-BoldOblique"},
      // The script (0x40) and decorative (0x50) families have no standard font: the face's own
      // name, as a valid PDF name.
      {"Hand", {kStandard, kVariable | FF_SCRIPT, false, 400, ANSI_CHARSET}, "Hand"},
      {"Deco Face", {kStandard, kVariable | FF_DECORATIVE, false, 400, ANSI_CHARSET}, "DecoFace"},
      {"Nimbus Roman", {kStandard, kVariable, false, 400, ANSI_CHARSET}, "NimbusRoman"},
      {"Odd(1)/<2>#%",
       {kStandard, kVariable, false, 400, ANSI_CHARSET},
       "Odd#281#29#2F#3C2#3E#23#25"},
      {"Caf\xC3\xA9", {kStandard, kVariable, false, 400, ANSI_CHARSET}, "Caf#C3#A9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PDFBaseFontName(TestFont(c.name), c.naming), c.expected) << c.name;
}

TEST(PDFFontNames, CharacterSetClasses) {
  for (TFontCharset c : {ANSI_CHARSET, DEFAULT_CHARSET}) {
    EXPECT_TRUE(IsSingleByteCharset(c));
    EXPECT_TRUE(IsAnsiLikeCharset(c));
  }
  EXPECT_TRUE(IsSingleByteCharset(SYMBOL_CHARSET));
  EXPECT_FALSE(IsAnsiLikeCharset(SYMBOL_CHARSET));
  for (TFontCharset c : {RUSSIAN_CHARSET, GREEK_CHARSET, SHIFTJIS_CHARSET, EASTEUROPE_CHARSET}) {
    EXPECT_FALSE(IsSingleByteCharset(c));
    EXPECT_FALSE(IsAnsiLikeCharset(c));
  }
}

// ---- a simple TrueType font ------------------------------------------------------------------

// Liberation Mono: unitsPerEm 2048, usWinAscent 1705, usWinDescent 615, xAvgCharWidth and every
// advance 1229, post underline -393/84, OS/2 strike-out 530/102, upright, PANOSE "monospaced".
TEST(PDFFont, CourierNewIsAFixedPitchTrueTypeFont) {
  const TgtPDFFont font(TestFont("Courier New"), true, false, 9);
  EXPECT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_EQ(font.Info.FixedPitch, 1);
  EXPECT_TRUE(font.IsSimple());
  EXPECT_FALSE(font.Composite());
  EXPECT_EQ(font.BaseFontName, "CourierNew");
  for (int w : font.Info.Widths) EXPECT_EQ(w, 600);
  // 33 (nonsymbolic, fixed) + 2: the modern family 0x30 carries the 0x10 bit.
  EXPECT_EQ(font.Info.Flags, 35);
  EXPECT_EQ(font.Info.Ascent, 792);  // round(1705 * 1333 / 2048) = 1110 px, 1110 div 96 = 11
  EXPECT_EQ(font.Info.CapHeight, 792);
  EXPECT_EQ(font.Info.Descent, -288);  // 400 px, -(400 div 96) * 72
  EXPECT_EQ(font.Info.AvgWidth, 576);  // 800 px, 800 div 96 = 8
  EXPECT_EQ(font.Info.MaxWidth, 600);  // the space: 800 px * 72 / 96
  EXPECT_EQ(font.Info.FontBBox.Left, -250);
  EXPECT_EQ(font.Info.FontBBox.Top, 792);
  EXPECT_EQ(font.Info.FontBBox.Right, 600);
  EXPECT_EQ(font.Info.FontBBox.Bottom, -288);
  EXPECT_EQ(font.Info.ItalicAngle, 0);
  EXPECT_EQ(font.Info.StemV, 78);
  // An ANSI font that is not subset needs no character map.
  EXPECT_TRUE(font.GlyphIds().empty());
  EXPECT_TRUE(font.GlyphWidths().empty());
  EXPECT_EQ(font.UsedChars(), nullptr);
  EXPECT_EQ(font.CMapText(), "");

  EXPECT_EQ(font.TrueTypeFontBody(0, 12, "WinAnsiEncoding", false),
            "/Type /Font/Subtype /TrueType/Name /F0/BaseFont /CourierNew /Encoding /WinAnsiEncoding"
            "/FirstChar 32/LastChar 255/Widths [" +
                Repeat("600", 224) + "]/FontDescriptor 12 0 R\r\n");
  EXPECT_EQ(font.TrueTypeDescriptorBody(false, 13),
            "/Type /FontDescriptor/FontName /CourierNew /Flags 35/FontBBox[-250 -288 600 792]"
            "/Ascent 792/Descent -288/CapHeight 792/AvgWidth 576/MaxWidth 600/MissingWidth 600"
            "/StemH 78/StemV 78/ItalicAngle 0/FontFile2 13 0 R\r\n");
  // The subset prefix is the engine's choice (it knows the exclude list); no program, no entry.
  EXPECT_EQ(font.TrueTypeFontBody(3, 20, "MacRomanEncoding", true).substr(0, 86),
            "/Type /Font/Subtype /TrueType/Name /F3/BaseFont /WYOIAS+CourierNew /Encoding "
            "/MacRoman");
  EXPECT_EQ(font.TrueTypeDescriptorBody(true, 0),
            "/Type /FontDescriptor/FontName /WYOIAS+CourierNew /Flags 35/FontBBox[-250 -288 600 "
            "792]/Ascent 792/Descent -288/CapHeight 792/AvgWidth 576/MaxWidth 600/MissingWidth 600"
            "/StemH 78/StemV 78/ItalicAngle 0\r\n");
}

TEST(PDFFont, BoldIsAnotherFontWithAnotherName) {
  const TgtPDFFont regular(TestFont("Courier New"), true, false, 9);
  const TFont boldFont = TestFont("Courier New", 10, {TFontStyle::fsBold});
  const TgtPDFFont bold(boldFont, true, false, 10);
  EXPECT_FALSE(regular.Matches(boldFont));
  EXPECT_TRUE(bold.Matches(boldFont));
  EXPECT_EQ(regular.BaseFontName, "CourierNew");
  EXPECT_EQ(bold.BaseFontName, "CourierNew,Bold");
  // Size, colour and underline do not make another font; name case and charset do.
  TFont other = TestFont("Courier New", 30, {TFontStyle::fsUnderline});
  other.Color = clRed;
  EXPECT_TRUE(regular.Matches(other));
  EXPECT_FALSE(regular.Matches(TestFont("courier new")));
  EXPECT_FALSE(regular.Matches(TestFont("Courier New", 10, {}, ANSI_CHARSET)));
  EXPECT_FALSE(regular.Matches(TestFont("Courier New", 10, {TFontStyle::fsItalic})));
  EXPECT_FALSE(regular.Matches(TestFont("Courier New"), true));
}

TEST(PDFFont, LineMetricsAreInPointsAtTheRealSize) {
  // 20 points: height -27. Outline metrics at 1333 px: strike-out 66 and 345 px, underline 55
  // and -256 px; each * 72 / 96 * 20 / 1000, rounded: 0.99, 5.175, 0.825, -3.84.
  const TgtPDFFont font(TestFont("Courier New", 20), true, false, 1);
  EXPECT_EQ(font.Info.StrikeOutSize, 1);
  EXPECT_EQ(font.Info.StrikeOutPosition, 5);
  EXPECT_EQ(font.Info.UnderlineSize, 1);
  EXPECT_EQ(font.Info.UnderlinePosition, -5);  // -4, then minus 1
}

TEST(PDFFont, FixedPitchFontThatIsSubsetMeasuresItsCharacters) {
  const TgtPDFFont font(TestFont("Courier New"), true, true, 1);
  for (int w : font.Info.Widths) EXPECT_EQ(w, 600);  // 800 px each, glyph 0 included
  // MaxWidth comes neither from the space nor from tmMaxCharWidth: it keeps its default.
  EXPECT_EQ(font.Info.MaxWidth, 576);
  EXPECT_NE(font.UsedChars(), nullptr);
  EXPECT_FALSE(font.GlyphIds().empty());  // a subset keeps glyphs by character
}

TEST(PDFFont, VariablePitchWidthsAreMeasuredPerCharacter) {
  // Liberation Sans: unitsPerEm 2048; space 569, 'W' 1933, 'i' 455. At 1333 px: 370, 1258 and
  // 296 px; * 72 / 96 = 277.5 (to even: 278), 943.5 (944), 222.
  const TgtPDFFont font(TestFont("Arial"), true, false, 1);
  EXPECT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_EQ(font.Info.FixedPitch, 0);
  EXPECT_EQ(font.Info.Widths[' ' - 32], 278);
  EXPECT_EQ(font.Info.Widths['W' - 32], 944);
  EXPECT_EQ(font.Info.Widths['i' - 32], 222);
  EXPECT_EQ(font.Info.Widths[0x80 - 32], font.Info.Widths[0xA2 - 32]);  // euro and cent signs
  // 33 - 1 (variable) + 0 (swiss family 0x20) = 32.
  EXPECT_EQ(font.Info.Flags, 32);
  EXPECT_EQ(font.Info.MaxWidth % 72, 0);
}

// ---- fonts written as Type1 ------------------------------------------------------------------

TEST(PDFFont, FaceWithoutTheCharsetBecomesAStandardType1Font) {
  // Liberation Serif lists no Japanese code page, so the charset check fails.
  const TgtPDFFont times(TestFont("Times New Roman", 10, {}, SHIFTJIS_CHARSET), true, false, 4);
  EXPECT_EQ(times.Info.Kind, TgtPDFFontKind::fkStandardType1);
  EXPECT_EQ(times.BaseFontName, "Times-Roman");
  EXPECT_FALSE(times.IsSimple());
  EXPECT_EQ(times.Info.StemV, 0);
  EXPECT_TRUE(times.GlyphIds().empty());
  EXPECT_EQ(
      times.NonSingleByteType1Body(2, "WinAnsiEncoding"),
      "/Type/Font/Subtype /Type1/Name /F2/BaseFont /Times-Roman/Encoding /WinAnsiEncoding\r\n");

  const TgtPDFFont boldItalic(
      TestFont("Times New Roman", 10, {TFontStyle::fsBold, TFontStyle::fsItalic}, SHIFTJIS_CHARSET),
      true, false, 5);
  EXPECT_EQ(boldItalic.BaseFontName, "Times-BoldItalic");
  EXPECT_EQ(boldItalic.Info.Flags, 32 + 2 + 64);  // variable, serif (0x10), italic

  const TgtPDFFont helvetica(TestFont("Arial", 10, {}, SHIFTJIS_CHARSET), true, false, 6);
  EXPECT_EQ(helvetica.BaseFontName, "Helvetica");

  // Without the check the same font is TrueType.
  const TgtPDFFont unchecked(TestFont("Times New Roman", 10, {}, SHIFTJIS_CHARSET), false, false,
                             7);
  EXPECT_EQ(unchecked.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_EQ(unchecked.BaseFontName, "TimesNewRoman");
}

TEST(PDFFont, Type1BodiesCarryTheMeasuredMetrics) {
  const TgtPDFFont font(TestFont("Arial", 10, {}, SHIFTJIS_CHARSET), true, false, 6);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkStandardType1);
  const TgtPDFFontInfo& i = font.Info;
  std::string widths;
  for (int k = 0; k < 224; ++k) widths += (k ? " " : "") + std::to_string(i.Widths[k]);
  EXPECT_EQ(font.Type1FontBody(1, 30, "WinAnsiEncoding"),
            "/Type /Font/Subtype /Type1/Name /F1/BaseFont /Helvetica/Encoding /WinAnsiEncoding"
            "/FirstChar 32/LastChar 255/Widths [" +
                widths + "]/FontDescriptor 30 0 R\r\n");
  // Liberation Sans: usWinAscent 1854, usWinDescent 434, xAvgCharWidth 1187, advanceWidthMax 2740
  // -> 1207, 282, 773, 1783 px -> 864, -144, 576, 1296.
  EXPECT_EQ(
      font.Type1DescriptorBody(),
      "/Type /FontDescriptor/FontName /Helvetica/Flags 32/FontBBox[-250 -144 1296 864]"
      "/Ascent 864/Descent -144/CapHeight 864/AvgWidth 576/MaxWidth 1296/StemH 0/StemV 0\r\n");
}

TEST(PDFFont, TimesBoldThatIsNotTrueTypeKeepsItsName) {
  // Whatever face fontconfig finds for it lacks the Japanese code page, so it is no TrueType font
  // of ours; a standard name is written as it is.
  const TgtPDFFont font(TestFont("Times-Bold", 10, {}, SHIFTJIS_CHARSET), true, false, 3);
  EXPECT_EQ(font.Info.Kind, TgtPDFFontKind::fkStandardType1);
  EXPECT_EQ(font.BaseFontName, "Times-Bold");
}

// Nimbus Roman (fonts-urw-base35, which ghostscript brings) is a CFF font: not TrueType at all.
// Its PANOSE and family class are empty, so it is a variable-pitch font of no family: -1, and
// bold and italic take nothing off; a negative index keeps the font's own name, blanks dropped
// so that it is one PDF name.
TEST(PDFFont, CffFaceOfNoFamilyKeepsItsName) {
  const TFont f = TestFont("Nimbus Roman", 10, {TFontStyle::fsBold, TFontStyle::fsItalic});
  std::shared_ptr<const TFontFace> face;
  try {
    face = ResolveFont(f);
  } catch (const EFontError&) {
  }
  if (!face || face->IsTrueType() || face->FamilyName() != "Nimbus Roman" ||
      face->Units().Family != FF_DONTCARE)
    GTEST_SKIP() << "Nimbus Roman is not installed as expected";
  const TgtPDFFont font(f, true, false, 3);
  EXPECT_EQ(font.Info.Kind, TgtPDFFontKind::fkStandardType1);
  EXPECT_EQ(font.BaseFontName, "NimbusRoman");
  EXPECT_EQ(font.Info.StemV, 0);
  EXPECT_EQ(font.Info.Flags, 32 + 64);  // variable pitch, italic
  EXPECT_TRUE(font.IsSimple());
}

// ---- composite fonts -------------------------------------------------------------------------

TEST(PDFFont, CompositeFixedPitchBodies) {
  // Liberation Mono covers Greek, so the check passes; Greek is not single-byte.
  const TgtPDFFont font(TestFont("Courier New", 10, {}, GREEK_CHARSET), true, false, 8);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_FALSE(font.IsSimple());
  EXPECT_EQ(font.Type0FontBody(2, 40, 41),
            "/Type/Font/Subtype/Type0/Name/F2/BaseFont/CourierNew/Encoding/Identity-H"
            "/ToUnicode 40 0 R/DescendantFonts [41 0 R]\r\n");
  // Fixed pitch too lists its widths (runs of equal widths stay short).
  EXPECT_EQ(font.CIDFontBody(42, "AAAA", "BBBB"),
            "/Type/Font/Subtype/CIDFontType2/BaseFont/CourierNew/FontDescriptor 42 0 R"
            "/CIDSystemInfo\r\n<<\r\n/Registry<AAAA>/Ordering<BBBB>/Supplement 0\r\n>>\r\n"
            "/W [" +
                font.WidthRuns() + "]/DW 600/CIDToGIDMap/Identity");
  EXPECT_LT(font.WidthRuns().size(), 1000u);
  EXPECT_EQ(font.CIDDescriptorBody(43),
            "/Type/FontDescriptor/FontName/CourierNew/Flags 35/FontBBox [-250 -288 600 792]"
            "/Ascent 792/Descent -288/CapHeight 792/AvgWidth 576/MaxWidth 600/MissingWidth 600"
            "/StemV 78/ItalicAngle 0/FontFile2 43 0 R\r\n");
  EXPECT_EQ(font.CIDDescriptorBody(0).find("/FontFile2"), std::string::npos);

  // A subset document names the composite font with the prefix in all three.
  const TgtPDFFont subset(TestFont("Courier New", 10, {TFontStyle::fsBold}, GREEK_CHARSET), true,
                          true, 8);
  EXPECT_NE(subset.Type0FontBody(0, 1, 2).find("/BaseFont/WYOIAS+CourierNew,Bold/Encoding"),
            std::string::npos);
  EXPECT_NE(subset.CIDFontBody(1, "", "").find("/BaseFont/WYOIAS+CourierNew,Bold/FontDescriptor"),
            std::string::npos);
  EXPECT_NE(subset.CIDDescriptorBody(0).find("/FontName/WYOIAS+CourierNew,Bold/Flags"),
            std::string::npos);
}

TEST(PDFFont, CompositeFlagTakesTheCompositeFormWhateverTheCharset) {
  const TFont ansi = TestFont("Courier New", 10, {}, ANSI_CHARSET);
  const TgtPDFFont font(ansi, true, false, 8, true);
  EXPECT_TRUE(font.Composite());
  EXPECT_FALSE(font.IsSimple());
  EXPECT_TRUE(font.Matches(ansi, true));
  EXPECT_FALSE(font.Matches(ansi, false));
  EXPECT_FALSE(font.GlyphIds().empty());
  EXPECT_EQ(font.GlyphIds().size(), font.CodePoints().size());
  EXPECT_FALSE(font.GlyphWidths().empty());
  EXPECT_EQ(font.UsedChars(), nullptr);  // not subset
}

// Reads "first last width " triples.
struct WidthRun {
  int first, last, width;
};
std::vector<WidthRun> ParseRuns(const std::string& runs) {
  std::istringstream in(runs);
  std::vector<WidthRun> out;
  WidthRun r{};
  while (in >> r.first >> r.last >> r.width) out.push_back(r);
  return out;
}

// DejaVu Sans: 6253 glyphs, numberOfHMetrics 6238, unitsPerEm 2048.
TEST(PDFFont, CompositeVariablePitchFontListsItsWidths) {
  const TgtPDFFont font(TestFont("Tahoma"), true, false, 8, true);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  ASSERT_EQ(font.Info.FixedPitch, 0);
  auto face = ResolveFont(TestFont("Tahoma"));
  const auto hhea = FontTable(*face, "hhea");
  const auto hmtx = FontTable(*face, "hmtx");
  const auto maxp = FontTable(*face, "maxp");
  ASSERT_TRUE(hhea && hmtx && maxp);
  const int numberOfHMetrics = BigEndian16(*hhea, 34);
  const int numGlyphs = BigEndian16(*maxp, 4);
  ASSERT_LT(numberOfHMetrics, numGlyphs) << "the face should have fewer advances than glyphs";
  ASSERT_EQ(static_cast<int>(font.GlyphWidths().size()), numberOfHMetrics);

  const std::string runs = font.WidthRuns();
  const std::string body = font.CIDFontBody(5, "", "");
  EXPECT_NE(body.find(">>\r\n/W [" + runs + "]/DW " + std::to_string(font.Info.MaxWidth) +
                      "/CIDToGIDMap/Identity"),
            std::string::npos);
  // Runs cover glyphs 1 .. numberOfHMetrics - 1 in order, each once, with hmtx's advances; the
  // glyphs past numberOfHMetrics are left to /DW.
  int next = 1;
  for (const WidthRun& r : ParseRuns(runs)) {
    ASSERT_EQ(r.first, next);
    ASSERT_LE(r.first, r.last);
    for (int g = r.first; g <= r.last; ++g)
      ASSERT_EQ(r.width, BigEndian16(*hmtx, 4 * static_cast<std::size_t>(g)) * 1000 / 2048) << g;
    next = r.last + 1;
  }
  EXPECT_EQ(next, numberOfHMetrics);
  const auto parsed = ParseRuns(runs);
  EXPECT_EQ(parsed.back().first, numberOfHMetrics - 1);
  EXPECT_EQ(parsed.back().last, numberOfHMetrics - 1);
}

TEST(PDFFont, FewerAdvancesThanGlyphsInAMonospacedFace) {
  // DejaVu Sans Mono: 4 advances for 3377 glyphs; 1233 units (602 per 1000) but 0 for glyph 1.
  const TgtPDFFont font(TestFont("DejaVu Sans Mono"), false, false, 8, true);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_EQ(font.GlyphWidths(), (std::vector<int>{602, 0, 602, 602}));
  EXPECT_EQ(font.WidthRuns(), "1 1 0 2 2 602 3 3 602 ");
}

TEST(PDFWidthRuns, EqualNeighboursShareARunAndTheLastGlyphStandsAlone) {
  // Glyph 0 is never listed.
  EXPECT_EQ(PDFWidthRuns({}), "");
  EXPECT_EQ(PDFWidthRuns({500}), "");
  EXPECT_EQ(PDFWidthRuns({500, 600}), "1 1 600 ");
  EXPECT_EQ(PDFWidthRuns({500, 600, 600}), "1 1 600 2 2 600 ");
  EXPECT_EQ(PDFWidthRuns({500, 600, 600, 600}), "1 2 600 3 3 600 ");
  EXPECT_EQ(PDFWidthRuns({0, 5, 5, 5, 7, 5, 5, 9}), "1 3 5 4 4 7 5 6 5 7 7 9 ");
  EXPECT_EQ(PDFWidthRuns({0, 5, 7, 7, 5}), "1 1 5 2 3 7 4 4 5 ");
  EXPECT_EQ(PDFWidthRuns({0, 1, 2, 3}), "1 1 1 2 2 2 3 3 3 ");
}

TEST(PDFToUnicodeCMap, BlocksHoldAtMostAHundredCharacters) {
  std::vector<int> glyphs(250), codes(250);
  for (int i = 0; i < 250; ++i)
    glyphs[static_cast<std::size_t>(i)] = codes[static_cast<std::size_t>(i)] = 0x100 + i;
  const std::string cmap = PDFToUnicodeCMap(glyphs, codes);
  EXPECT_NE(cmap.find("\r\n100 beginbfchar\r\n<0100> <0100>\r\n"), std::string::npos);
  EXPECT_NE(cmap.find("endbfchar\r\n100 beginbfchar\r\n<0164> <0164>\r\n"), std::string::npos);
  EXPECT_NE(cmap.find("endbfchar\r\n50 beginbfchar\r\n<01C8> <01C8>\r\n"), std::string::npos);
}

TEST(PDFToUnicodeCMap, TextShape) {
  EXPECT_EQ(PDFToUnicodeCMap({}, {}), "");
  const std::string cmap = PDFToUnicodeCMap({36, 3, 0x1A2B, 0x0BEE}, {0x41, 0x20, 0x416, 0x1F600});
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = cmap.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(cmap.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_EQ(cmap.substr(at), "%%EOF");  // no line end after the last line
  EXPECT_EQ(cmap.find('\n'), cmap.find("\r\n") + 1);
  for (const auto& l : lines) EXPECT_EQ(l.find('\r'), std::string::npos);

  const std::vector<std::string> head = {
      "%!PS-Adobe-3.0 Resource-CMap",           "%%DocumentNeededResources: ProcSet (CIDInit)",
      "%%IncludeResource: ProcSet (CIDInit)",   "%%BeginResource: CMap (Identity-H)",
      "%%Title: (Identity-H Adobe Identity 0)", "%%Version: 10.001"};
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]);
  // Thirteen comment lines framed by dashes.
  for (std::size_t i = 6; i < 19; ++i) EXPECT_EQ(lines[i].substr(0, 2), "%%") << i;
  for (std::size_t i : {6u, 18u})
    EXPECT_EQ(lines[i].find_first_not_of('-', 2), std::string::npos) << lines[i];
  for (std::size_t i = 7; i < 18; ++i) EXPECT_NE(lines[i].substr(0, 3), "%%-") << i;
  const std::vector<std::string> tail = {"%%EndComments",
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
                                         "1 begincodespacerange",
                                         "<0000> <FFFF>",  // every two-byte code
                                         "endcodespacerange",
                                         "",
                                         "4 beginbfchar",
                                         "<0024> <0041>",
                                         "<0003> <0020>",
                                         "<1A2B> <0416>",
                                         "<0BEE> <D83DDE00>",  // beyond the BMP: a surrogate pair
                                         "endbfchar",
                                         "endcmap",
                                         "CMapName currentdict /CMap defineresource pop",
                                         "end",
                                         "end",
                                         "",
                                         "%%EndResource"};
  ASSERT_EQ(lines.size(), 19 + tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i) EXPECT_EQ(lines[19 + i], tail[i]) << i;
}

// ---- glyph codes -----------------------------------------------------------------------------

TEST(PDFFont, CharactersBeyondTheBasicPlaneComeFromTheFullUnicodeMap) {
  // DejaVu Sans has U+1F600 in its format 12 map only.
  TgtPDFFont font(TestFont("DejaVu Sans", 10, {}, ANSI_CHARSET), true, true, 8, true);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  auto face = ResolveFont(font.Font());
  const unsigned smiley = face->GlyphIndex(U'\U0001F600');
  ASSERT_NE(smiley, 0u);
  EXPECT_EQ(font.GlyphCodes(u"a\U0001F600"), Hex4(face->GlyphIndex(U'a')) + Hex4(smiley));
  EXPECT_TRUE(font.UsedChars()->contains(0x1F600));
  EXPECT_NE(font.CMapText().find("<" + Hex4(smiley) + "> <D83DDE00>\r\n"), std::string::npos);
}

TEST(PDFFont, GlyphCodesOfCyrillicText) {
  const TFont f = TestFont("Courier New", 10, {}, RUSSIAN_CHARSET);
  TgtPDFFont font(f, true, false, 8);
  ASSERT_EQ(font.Info.Kind, TgtPDFFontKind::fkTrueType);
  EXPECT_FALSE(font.IsSimple());
  auto face = ResolveFont(f);
  const unsigned a = face->GlyphIndex(U'A');
  const unsigned zhe = face->GlyphIndex(U'\u0416');
  ASSERT_NE(a, 0u);
  ASSERT_NE(zhe, 0u);
  EXPECT_EQ(font.GlyphCodes(u"A"), Hex4(a));
  // A character the face lacks (a CJK ideograph) is left out.
  EXPECT_EQ(font.GlyphCodes(u"\u0416\u4E00A"), Hex4(zhe) + Hex4(a));
  EXPECT_EQ(font.GlyphCodes(u""), "");
  EXPECT_EQ(font.UsedChars(), nullptr);
  // The CMap maps each glyph to its character.
  const std::string cmap = font.CMapText();
  EXPECT_NE(cmap.find("\r\n<" + Hex4(zhe) + "> <0416>\r\n"), std::string::npos);
  EXPECT_NE(cmap.find("\r\n" + std::to_string(std::min<std::size_t>(font.GlyphIds().size(), 100)) +
                      " beginbfchar\r\n"),
            std::string::npos);
}

TEST(PDFFont, GlyphCodesRegisterUsedCharactersOfASubsetFont) {
  TgtPDFFont font(TestFont("Courier New", 10, {}, GREEK_CHARSET), true, true, 8);
  ASSERT_NE(font.UsedChars(), nullptr);
  EXPECT_EQ(font.GlyphCodes(u"\u03A9 \u03A9x\u4E00").size(), 16u);  // Ω, space, Ω, x
  EXPECT_EQ(*font.UsedChars(), (std::set<int>{0x3A9, 'x'}));        // no space, no ideograph
  font.UseChars(u"ab a");
  EXPECT_EQ(*font.UsedChars(), (std::set<int>{0x3A9, 'a', 'b', 'x'}));
}

TEST(PDFFont, UnknownFontKeepsItsDefaults) {
  // fontconfig always finds some face, so this checks only what must hold for any of them.
  const TgtPDFFont font(TestFont("No Such Font Anywhere"), true, false, 2);
  EXPECT_EQ(font.Info.ObjectNumber, 2);
  EXPECT_FALSE(font.BaseFontName.empty());
}

}  // namespace
