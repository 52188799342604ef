// The Quattro Pro notebook engine, byte for byte: the file's records, fonts, the 16-colour
// palette and what happens past it, cell attributes, and number and label cells.
#include <gtest/gtest.h>

#include <filesystem>

#include "SheetTestUtil.h"
#include "TextUtils.h"
#include "WkTestUtil.h"
#include "gtQProEng.h"

namespace {

using namespace wk_test;

wk_read::Bytes WriteWb1(const std::function<void(TgtQuattroProEngine&)>& draw) {
  TgtQuattroProEngine e;
  return Write<TgtQuattroProEngine>(e, draw);
}

std::vector<std::string> Records(const wk_read::Bytes& file, std::uint16_t type) {
  std::vector<std::string> out;
  for (const auto& r : wk_read::WalkRecords(file))
    if (r.Type == type) out.push_back(RecordHex(r));
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<std::string> CellRecords(const wk_read::Bytes& file) {
  std::vector<std::string> out;
  for (const auto& r : wk_read::WalkRecords(file))
    if (r.Type == 0x000E || r.Type == 0x000F) out.push_back(RecordHex(r));
  return out;
}

TEST(QuattroProFile, IsEveryRecordInItsPlace) {
  // The engine's font is "MS Sans Serif" 8 pt in the window-text colour; white is numbered
  // first (palette entry 0), the font's black second (entry 1).
  const auto file =
      WriteWb1([](TgtQuattroProEngine& e) { e.SetCellText(1, 2, ctText, caLeft, u"ab"); });
  EXPECT_EQ(Hex(file),
            "00 00 02 00 01 10 "  // BOF, version 0x1001
            // FONT: 8 pt, no flags, the face name padded with zeros to 32 bytes.
            "CF 00 24 00 08 00 00 00 4D 53 20 53 61 6E 73 20 53 65 72 69 66 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 "
            // PALETTE: white, black, 14 empty entries.
            "E8 00 40 00 FF FF FF 00 00 00 00 00 " +
                Repeat("00 00 00 00 ", 14) +
                // ATTRIBUTE 1, the default: format 2, left, colours 0x0100 + white 0 * 16 + brush
                // white 0 + font black 1 << 12, font 1.
                "CE 00 0C 00 02 01 00 11 01 00 FF 00 00 00 00 00 "
                "CA 00 01 00 00 "  // block start
                // LABEL at column 2, row 1, attribute word 1 * 8.
                "0F 00 0A 00 02 00 01 00 08 00 00 61 62 00 "
                "CB 00 01 00 00 "  // block end
                "01 00 00 00");    // EOF
}

struct CellCase {
  const char* name;
  const char16_t* text;
  const char* record;
};

class QuattroProCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(QuattroProCells, AreWrittenByteForByte) {
  const auto file = WriteWb1([](TgtQuattroProEngine& e) { e.TextOut(GetParam().text, 0, 0); });
  const auto records = CellRecords(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], GetParam().record);
}

// Numbers have format code 0 and so the second attribute (word 16); text keeps the default
// attribute (word 8); currency and time get attributes of their own formats (word 16).
INSTANTIATE_TEST_SUITE_P(
    Wb1, QuattroProCells,
    ::testing::Values(
        CellCase{"Integer", u"42", "0E 00 0E 00 00 00 00 00 10 00 00 00 00 00 00 00 45 40"},
        CellCase{"Float", u"3.250", "0E 00 0E 00 00 00 00 00 10 00 00 00 00 00 00 00 0A 40"},
        CellCase{"ParenthesesMakeItNegative", u"(12)",
                 "0E 00 0E 00 00 00 00 00 10 00 00 00 00 00 00 00 28 C0"},
        CellCase{"CurrencyIsALabel", u"$12", "0F 00 0B 00 00 00 00 00 10 00 00 24 31 32 00"},
        CellCase{"TimeIsALabel", u"12:30", "0F 00 0D 00 00 00 00 00 10 00 00 31 32 3A 33 30 00"},
        CellCase{"Text", u"x", "0F 00 09 00 00 00 00 00 08 00 00 78 00"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(QuattroProCells, FormatCodesGoToTheAttributes) {
  const auto file = WriteWb1([](TgtQuattroProEngine& e) {
    e.TextOut(u"$12", 0, 0);
    e.TextOut(u"12:30", 0, 40);
  });
  const auto attributes = Records(file, 0x00CE);
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[1].substr(12, 2), "30");  // currency: 48
  EXPECT_EQ(attributes[2].substr(12, 2), "0C");  // time: 12
}

TEST(QuattroProCells, ALabelIsCutTo250Bytes) {
  TgtQuattroProEngine e;
  const auto file = Write<TgtQuattroProEngine>(
      e, [](TgtQuattroProEngine& en) { en.TextOut(std::u16string(300, u'x'), 0, 0); });
  const auto sheet = wk_read::ReadWb1(file);
  ASSERT_EQ(sheet.Cells.size(), 1u);
  EXPECT_EQ(sheet.Cells[0].Text, std::string(250, 'x'));
  for (const auto& r : sheet.Records)
    if (r.Type == 0x000F) {
      EXPECT_EQ(r.Data.size(), 258u);
    }
  EXPECT_EQ(e.TruncatedCells(), 1);
}

TEST(QuattroProCells, AlignmentOfSheetCellsGoesToTheAttribute) {
  const auto file = WriteWb1([](TgtQuattroProEngine& e) {
    e.SetCellText(0, 0, ctText, caRight, u"r");
    e.SetCellText(1, 0, ctText, caCenter, u"c");
  });
  const auto attributes = Records(file, 0x00CE);
  ASSERT_EQ(attributes.size(), 3u);
  EXPECT_EQ(attributes[1].substr(15, 2), "03");
  EXPECT_EQ(attributes[2].substr(15, 2), "02");
}

TEST(QuattroProFonts, StylesAreFlagsAndLongFacesAreCut) {
  const auto file = WriteWb1([](TgtQuattroProEngine& e) {
    e.Font.Name = std::string(40, 'F');
    e.Font.SetSize(12);
    e.Font.Style = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                    TFontStyle::fsStrikeOut};
    e.TextOut(u"x", 0, 0);
  });
  const auto fonts = Records(file, 0x00CF);
  ASSERT_EQ(fonts.size(), 2u);
  std::string face;
  for (int i = 0; i < 31; ++i) face += " 46";
  EXPECT_EQ(fonts[1], "CF 00 24 00 0C 00 27 00" + face + " 00");
}

TEST(QuattroProPalette, ColoursPastTheSixteenthAreEntryZero) {
  TgtQuattroProEngine e;
  std::vector<int> indexes;
  const auto file = Write<TgtQuattroProEngine>(e, [&](TgtQuattroProEngine& en) {
    for (int i = 0; i < 16; ++i) indexes.push_back(en.ColorIndex(RGB(i + 1, 0x80, 0)));
  });
  // White is 0 and the font's black 1: the next 14 colours fill the palette, 2 are left out.
  const std::vector<int> expected = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0};
  EXPECT_EQ(indexes, expected);
  const auto palette = Records(file, 0x00E8);
  ASSERT_EQ(palette.size(), 1u);
  std::string entries = "E8 00 40 00 FF FF FF 00 00 00 00 00";
  char buf[16];
  for (int i = 0; i < 14; ++i) {
    std::snprintf(buf, sizeof buf, " %02X 80 00 00", i + 1);
    entries += buf;
  }
  EXPECT_EQ(palette[0], entries);
}

TEST(QuattroProPalette, BackgroundColourAndBrushAreNumbered) {
  TgtQuattroProEngine e;
  e.BackgroundColor = RGB(0x11, 0x22, 0x33);
  // The default attribute has the background colour; a cell of another brush gets its own.
  e.Brush.Color = RGB(0x00, 0x80, 0x00);
  const auto file = Write<TgtQuattroProEngine>(
      e, [](TgtQuattroProEngine& en) { en.SetCellText(0, 0, ctText, caLeft, u"x"); });
  const auto attributes = Records(file, 0x00CE);
  ASSERT_EQ(attributes.size(), 2u);
  // Palette: white 0, black 1, background 2, brush 3.
  EXPECT_EQ(attributes[0], "CE 00 0C 00 02 01 02 11 01 00 FF 00 00 00 00 00");
  EXPECT_EQ(attributes[1], "CE 00 0C 00 02 01 03 11 01 00 FF 00 00 00 00 00");
  const auto palette = Records(file, 0x00E8);
  ASSERT_EQ(palette.size(), 1u);
  EXPECT_EQ(palette[0].substr(12, 47), "FF FF FF 00 00 00 00 00 11 22 33 00 00 80 00 00");
}

TEST(QuattroProLimits, ADocumentPastTheLastRowFailsAndLeavesNoFile) {
  sheet_test::Scratch dir;
  TgtQuattroProEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Preferences.ShowSetupDialog = false;
  e.SetFileName(dir.File("big"));
  e.BeginDoc();
  e.SetCellText(8191, 0, ctText, caLeft, u"last");
  e.SetCellText(8192, 0, ctText, caLeft, u"too far");
  EXPECT_THROW(e.EndDoc(), ESheetRowLimit);
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.wb1")));
}

TEST(QuattroProCells, TextsPastTheLastColumnShareItsCell) {
  TgtQuattroProEngine e;
  const auto sheet = wk_read::ReadWb1(Write<TgtQuattroProEngine>(e, [](TgtQuattroProEngine& en) {
    en.SetCellText(0, 256, ctText, caLeft, u"a");
    en.SetCellText(0, 511, ctText, caLeft, u"b");
  }));
  ASSERT_EQ(sheet.Cells.size(), 1u);
  EXPECT_EQ(sheet.Cells[0].Column, 255);
  EXPECT_EQ(sheet.Cells[0].Text, "a b");
}

}  // namespace
