// The Lotus worksheet engine, byte for byte: the file's records, number and label cells with
// their format bytes and prefixes, and what a document that does not fit gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "SheetTestUtil.h"
#include "TextUtils.h"
#include "WkTestUtil.h"
#include "gtLotusEng.h"

namespace {

using namespace wk_test;

// Writes with a fresh engine and returns the file's bytes. Tests that read the engine's counters
// afterwards build their own engine and call Write directly.
wk_read::Bytes WriteWk1(const std::function<void(TgtLotusEngine&)>& draw) {
  TgtLotusEngine e;
  return Write<TgtLotusEngine>(e, draw);
}

// The records between MARGINS and EOF.
std::vector<std::string> CellRecords(const wk_read::Bytes& file) {
  std::vector<std::string> out;
  for (const auto& r : wk_read::WalkRecords(file))
    if (r.Type == 0x000E || r.Type == 0x000F) out.push_back(RecordHex(r));
  return out;
}

TEST(LotusFile, IsBofMarginsCellsEof) {
  const auto file = WriteWk1([](TgtLotusEngine& e) { e.SetCellText(2, 1, ctText, caLeft, u"ab"); });
  // SetCellText takes the row first: (2, 1) comes out in the label as column bytes 01 00 followed
  // by row bytes 02 00.
  EXPECT_EQ(Hex(file),
            "00 00 02 00 04 04 "                          // BOF, 1-2-3 file
            "28 00 0A 00 0A 00 14 00 E8 03 1E 00 28 00 "  // MARGINS: 10, 20, 1000, 30, 40 pixels
            "0F 00 09 00 F5 01 00 02 00 27 61 62 00 "     // LABEL at column 1, row 2: 'ab
            "01 00 00 00");                               // EOF
}

TEST(LotusFile, AnEmptyDocumentHasNoCells) {
  const auto file = WriteWk1([](TgtLotusEngine&) {});
  // These are the same bytes as in the test above, minus the label record.
  EXPECT_EQ(Hex(file), "00 00 02 00 04 04 28 00 0A 00 0A 00 14 00 E8 03 1E 00 28 00 01 00 00 00");
}

struct CellCase {
  const char* name;
  const char16_t* text;
  const char* record;
};

class LotusCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(LotusCells, AreWrittenByteForByte) {
  const auto file = WriteWk1([](TgtLotusEngine& e) { e.TextOut(GetParam().text, 0, 0); });
  const auto records = CellRecords(file);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], GetParam().record);
}

// The low bits of the format byte follow the decimals the text shows: 0x83 for "3.250", 0x82 for
// "1,234.50" and 0x80 for integers. "0.00000000000000000" shows 17 decimals but is written as
// 0x8F, that is 15.
INSTANTIATE_TEST_SUITE_P(
    Wk1, LotusCells,
    ::testing::Values(
        // Fixed with as many decimals as the text shows.
        CellCase{"FloatKeepsItsDecimals", u"3.250",
                 "0E 00 0D 00 83 00 00 00 00 00 00 00 00 00 00 0A 40"},
        CellCase{"Integer", u"42", "0E 00 0D 00 80 00 00 00 00 00 00 00 00 00 00 45 40"},
        CellCase{"ThousandsAreRead", u"1,234.50",
                 "0E 00 0D 00 82 00 00 00 00 00 00 00 00 00 4A 93 40"},
        // The format byte holds at most 15 decimals; more would change the format's kind.
        CellCase{"DecimalsStopAtFifteen", u"0.00000000000000000",
                 "0E 00 0D 00 8F 00 00 00 00 00 00 00 00 00 00 00 00"},
        CellCase{"CurrencyIsANumber", u"$12", "0E 00 0D 00 A0 00 00 00 00 00 00 00 00 00 00 28 40"},
        CellCase{"ParenthesesMakeItNegative", u"(7)",
                 "0E 00 0D 00 80 00 00 00 00 00 00 00 00 00 00 1C C0"},
        CellCase{"TimeIsALabel", u"12:30", "0F 00 0C 00 F5 00 00 00 00 27 31 32 3A 33 30 00"},
        CellCase{"TextIsALabel", u"x", "0F 00 08 00 F5 00 00 00 00 27 78 00"},
        CellCase{"NonWindows1252IsAQuestionMark", u"\u03A9",
                 "0F 00 08 00 F5 00 00 00 00 27 3F 00"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LotusCells, ALabelIsItsTextBetweenPrefixAndZero) {
  const std::string text(300, 'x');
  const auto file = WriteWk1([&](TgtLotusEngine& e) { e.TextOut(Utf8ToUtf16(text), 0, 0); });
  const auto sheet = wk_read::ReadWk1(file);
  ASSERT_EQ(sheet.Cells.size(), 1u);
  EXPECT_EQ(sheet.Cells[0].Text, text);
  for (const auto& r : sheet.Records)
    if (r.Type == 0x000F) {
      // A label's length is its text plus 7 bytes: the format byte, two bytes each for column and
      // row, the prefix and the closing zero. "ab" gives 9, and 300 characters give 307, written
      // uncut.
      EXPECT_EQ(r.Data.size(), 307u);  // n + 7
    }
}

TEST(LotusCells, ThePrefixGivesTheAlignment) {
  const auto sheet = wk_read::ReadWk1(WriteWk1([](TgtLotusEngine& e) {
    e.SetCellText(0, 0, ctText, caLeft, u"l");
    e.SetCellText(1, 0, ctText, caRight, u"r");
    e.SetCellText(2, 0, ctText, caCenter, u"c");
    e.SetCellText(3, 0, ctText, caGeneral, u"g");
  }));
  ASSERT_EQ(sheet.Cells.size(), 4u);
  EXPECT_EQ(sheet.Cells[0].Prefix, '\'');
  EXPECT_EQ(sheet.Cells[1].Prefix, '"');
  EXPECT_EQ(sheet.Cells[2].Prefix, '^');
  // caGeneral gets the same left prefix as caLeft.
  EXPECT_EQ(sheet.Cells[3].Prefix, '\'');
}

TEST(LotusCells, CharactersOutsideWindows1252AreCounted) {
  TgtLotusEngine e;
  const auto sheet = wk_read::ReadWk1(Write<TgtLotusEngine>(
      e, [](TgtLotusEngine& en) { en.TextOut(u"\u03A9mega caf\u00E9 \U0001F600", 0, 0); }));
  ASSERT_EQ(sheet.Cells.size(), 1u);
  EXPECT_EQ(sheet.Cells[0].Text, "?mega caf\xE9 ?");
  // Here too the Omega and the emoji each become one '?', giving 2.
  EXPECT_EQ(e.ReplacedCharacters(), 2);
}

TEST(LotusCells, TextsPastTheLastColumnShareItsCell) {
  TgtLotusEngine e;
  const auto sheet = wk_read::ReadWk1(Write<TgtLotusEngine>(e, [](TgtLotusEngine& en) {
    en.SetCellText(0, 300, ctText, caLeft, u"b");
    // Columns 300 and 256 both lie past the last column and are joined in column 255. The joined
    // text is "a b" although "b" was set first, and JoinedCells counts one joined cell.
    en.SetCellText(0, 256, ctText, caLeft, u"a");
  }));
  ASSERT_EQ(sheet.Cells.size(), 1u);
  EXPECT_EQ(sheet.Cells[0].Column, 255);
  EXPECT_EQ(sheet.Cells[0].Text, "a b");
  EXPECT_EQ(e.JoinedCells(), 1);
}

TEST(LotusCells, BlankTextsWriteNothing) {
  const auto sheet = wk_read::ReadWk1(WriteWk1([](TgtLotusEngine& e) {
    e.TextOut(u"   ", 0, 0);
    e.TextOut(u"", 0, 20);
  }));
  // Blank and empty texts produce no cell record at all.
  EXPECT_TRUE(sheet.Cells.empty());
}

TEST(LotusPages, TheSecondPageStartsBelowTheFirst) {
  TgtLotusEngine e;
  const auto sheet = wk_read::ReadWk1(Write<TgtLotusEngine>(e, [](TgtLotusEngine& en) {
    en.TextOut(u"one", 0, 0);
    en.NewPage();
    en.TextOut(u"two", 0, 0);
  }));
  ASSERT_EQ(sheet.Cells.size(), 2u);
  EXPECT_EQ(sheet.Cells[0].Row, 0);
  // 1000 pixels of page hold at least 1000 / CharHeight rows of 10-point text.
  EXPECT_GE(sheet.Cells[1].Row, static_cast<int>(1000 / e.CharHeight()));
}

TEST(LotusLimits, TheLastRowIsWritten) {
  const auto sheet = wk_read::ReadWk1(
      WriteWk1([](TgtLotusEngine& e) { e.SetCellText(8191, 0, ctText, caLeft, u"last"); }));
  ASSERT_EQ(sheet.Cells.size(), 1u);
  // Row 8191 is still written; row 8192 makes the next test fail.
  EXPECT_EQ(sheet.Cells[0].Row, 8191);
}

TEST(LotusLimits, ADocumentPastTheLastRowFailsAndLeavesNoFile) {
  sheet_test::Scratch dir;
  TgtLotusEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Preferences.ShowSetupDialog = false;
  // The name is given without an extension, and the file is checked for below as "big.wk1".
  e.SetFileName(dir.File("big"));
  e.BeginDoc();
  e.SetCellText(8192, 0, ctText, caLeft, u"too far");
  try {
    // EndDoc throws ESheetRowLimit, whose message names the 8192-row limit, and leaves no file
    // behind.
    e.EndDoc();
    FAIL() << "no error";
  } catch (const ESheetRowLimit& error) {
    EXPECT_NE(std::string(error.what()).find("8192 rows"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("big.wk1")));
  // The engine is ready for the next document.
  e.BeginDoc();
  e.SetCellText(0, 0, ctText, caLeft, u"fits");
  e.EndDoc();
  EXPECT_TRUE(std::filesystem::exists(dir.File("big.wk1")));
}

}  // namespace
