// The Excel engine end to end: text items at positions become cells in rows and columns, pages
// become worksheets, and odd input still makes a well-formed workbook.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EmfMetafile.h"
#include "EmfRecords.h"
#include "RichEdit.h"
#include "SheetTestUtil.h"
#include "TextUtils.h"
#include "gtSpdMetafilePicture.h"

namespace {

using namespace sheet_test;

// ---- placement: items at positions (in column and row units) and the cells they land in ----

struct PlacedItem {
  const char* text;
  double x, y;  // multiples of ColumnUnit and RowUnit
  // The zero-based row and column the item is expected to land in.
  int row, column;
};

struct PlacementCase {
  const char* name;
  std::vector<PlacedItem> items;
  // Both values are copied into e.Formatting as they are, -1 included; only the cases that name
  // another value change the spacing.
  int rowSpacing = -1;
  int columnSpacing = -1;
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsItemsIntoTheirCells) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.Formatting.RowSpacing = GetParam().rowSpacing;
  // ColumnSpacing is a 16-bit field, hence the cast from the case's int.
  e.Formatting.ColumnSpacing = static_cast<std::int16_t>(GetParam().columnSpacing);
  // With AutoFormatCells off, every text is written as a label, so each cell can be looked up
  // below by its Text.
  e.ExcelPreferences().AutoFormatCells = false;
  const auto wb = Write(e, dir.File("p"), [&](TgtExcelEngine& en) {
    for (const auto& it : GetParam().items)
      en.TextOut(Utf8ToUtf16(it.text), it.x * en.ColumnUnit(), it.y * en.RowUnit());
  });
  ASSERT_EQ(wb.Sheets.size(), 1u);
  // The map is keyed by text, so the texts within a case must all differ, or a later cell would
  // overwrite an earlier one.
  std::map<std::string, std::pair<int, int>> cells;
  for (const auto& c : wb.Sheets[0].Cells) cells[c.Text] = {c.Row, c.Column};
  std::size_t expected = 0;
  for (const auto& it : GetParam().items) {
    // Blank texts such as "   " and "" must make no cell, so they are neither looked up nor
    // counted.
    if (Trim(it.text).empty()) continue;
    ++expected;
    ASSERT_EQ(cells.count(it.text), 1u) << it.text;
    EXPECT_EQ(cells[it.text], std::make_pair(it.row, it.column)) << it.text;
  }
  // The total catches extra cells that the lookups above would miss, for example a cell made from
  // a blank text.
  EXPECT_EQ(wb.Sheets[0].Cells.size(), expected);
}

// Worked examples: in RowSpacingZeroClosesGaps, items on unit rows 0, 6 and 20 land in rows 0, 1
// and 2; with a spacing of 2, rows 0 and 1 become 2 and 5; with a column spacing of 1, columns at
// 0, 5 and 9 become 1, 3 and 5.
INSTANTIATE_TEST_SUITE_P(
    Layout, Placement,
    ::testing::Values(
        PlacementCase{"TokensOfALineTakeColumnsByPosition",
                      {{"int", 0, 0, 0, 0}, {"x", 1.2, 0, 0, 1}, {"=", 2.4, 0, 0, 2}}},
        PlacementCase{"TextsCloserThanAColumnShareIt",
                      {{"first", 0, 0, 0, 0}, {"second", 0.5, 2, 2, 0}}},
        PlacementCase{"ATextAtTheColumnsEndOpensTheNext",
                      {{"a", 0.4, 0, 0, 0}, {"b", 1.45, 3, 3, 1}}},
        PlacementCase{"BlankLinesLeaveEmptyRows",
                      {{"one", 0, 0, 0, 0}, {"two", 0, 1, 1, 0}, {"five", 0, 4, 4, 0}}},
        PlacementCase{"RowSpacingZeroClosesGaps",
                      {{"one", 0, 0, 0, 0}, {"two", 0, 6, 1, 0}, {"three", 0, 20, 2, 0}},
                      0},
        // The spacing comes before the first row too.
        PlacementCase{"RowSpacingTwoLeavesTwoRows", {{"one", 0, 0, 2, 0}, {"two", 0, 1, 5, 0}}, 2},
        PlacementCase{"ColumnSpacingRenumbersColumns",
                      {{"a", 0, 0, 0, 1}, {"b", 5, 0, 0, 3}, {"c", 9, 0, 0, 5}},
                      -1,
                      1},
        PlacementCase{"EmptyTextsMakeNoCells",
                      {{"   ", 0, 0, 0, 0}, {"", 1, 0, 0, 0}, {"x", 2, 1, 1, 2}}},
        PlacementCase{"ATextStartingPastItsNeighbourGetsAColumnOfItsOwn",
                      {{"a", 0, 0, 0, 0}, {"b", 0.5, 0.1, 0, 1}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PlacementPasses, MultiPassMovesASecondTextOutOfAnOccupiedCell) {
  Scratch dir;
  // The same drawing is written twice, once in a single pass and once with MultiPass, into
  // separate files.
  for (bool multi : {false, true}) {
    TgtExcelEngine e;
    Prepare(e);
    e.ExcelPreferences().MultiPass = multi;
    const auto wb = Write(e, dir.File(multi ? "m" : "s"), [&](TgtExcelEngine& en) {
      en.TextOut(u"abcdefghij", 0, 0);
      // The position is in pixels, not units: "x" starts 10 pixels into a ten-character text, so a
      // single pass puts it in column 0 as well and only multi-pass moves it to column 1.
      en.TextOut(u"x", 10, 0);  // starts inside the first text
    });
    std::map<std::string, std::pair<int, int>> cells;
    for (const auto& c : wb.Sheets[0].Cells) cells[c.Text] = {c.Row, c.Column};
    EXPECT_EQ(cells["abcdefghij"], std::make_pair(0, 0));
    EXPECT_EQ(cells["x"], std::make_pair(0, multi ? 1 : 0)) << multi;
  }
}

TEST(PlacementPasses, RightAlignedNumbersStayUnderTheirHeader) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().ApplyAlignment = true;
  e.ExcelPreferences().AutoFormatCells = false;
  const auto wb = Write(e, dir.File("r"), [&](TgtExcelEngine& en) {
    en.TextOut(u"Name", 0, 0);
    en.TextOut(u"Amount", 2 * en.ColumnUnit(), 0);
    // Numbers right-aligned under "Amount": their left edges stand where the header is.
    for (int i = 1; i <= 3; ++i) {
      // The item is pushed straight into CurrentTextItems rather than drawn with TextOut, so its
      // Alignment can be set to caRight.
      auto item = std::make_unique<TgtFmTextItem>();
      item->Lines = {i == 2 ? u"1000000" : u"7"};
      item->Font = en.Font;
      // Each number's X is 3 pixels right of the header's, and both the one-character and the
      // seven-character text are expected in the header's column.
      item->X = 2 * en.ColumnUnit() + 3;
      item->Y = i * en.RowUnit();
      item->Alignment = caRight;
      en.CurrentTextItems().push_back(std::move(item));
    }
  });
  int amountColumn = -1;
  for (const auto& c : wb.Sheets[0].Cells)
    if (c.Text == "Amount") amountColumn = c.Column;
  // Stops here if the header cell is missing, because the column comparison below would otherwise
  // be against -1.
  ASSERT_GE(amountColumn, 0);
  for (const auto& c : wb.Sheets[0].Cells) {
    if (c.Text == "7" || c.Text == "1000000") {
      EXPECT_EQ(c.Column, amountColumn) << c.Text;
    }
  }
}

// ---- numbers, labels, text ----

TEST(Cells, NumbersLabelsAndTheirValues) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  const auto wb = Write(e, dir.File("n"), [&](TgtExcelEngine& en) {
    const char16_t* texts[] = {u"12-", u"(7)", u"1,234.50", u"0x1F", u"$3.25", u"12:30"};
    // Each text is drawn one row unit below the previous one, so cells[i] holds texts[i].
    for (int i = 0; i < 6; ++i) en.TextOut(texts[i], 0, i * en.RowUnit());
  });
  const auto& cells = wb.Sheets[0].Cells;
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_TRUE(cells[0].IsNumber);
  // "12-" becomes the number -12 here, although CellTypeOf with default separators types it as
  // text.
  EXPECT_EQ(cells[0].Number, -12);
  // "(7)" is written as the number -7.
  EXPECT_EQ(cells[1].Number, -7);
  EXPECT_EQ(cells[2].Number, 1234.5);
  EXPECT_FALSE(cells[3].IsNumber);
  EXPECT_EQ(cells[3].Text, "0x1F");
  EXPECT_TRUE(cells[4].IsNumber);
  EXPECT_EQ(cells[4].Number, 3.25);
  EXPECT_FALSE(cells[5].IsNumber);  // a time is a label with the time format
  EXPECT_EQ(cells[5].Text, "12:30");
}

TEST(Cells, WithoutAutoFormatEverythingIsALabel) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().AutoFormatCells = false;
  // "42" would be a number cell with AutoFormatCells on; here it stays a label.
  const auto wb = Write(e, dir.File("a"), [](TgtExcelEngine& en) { en.TextOut(u"42", 0, 0); });
  ASSERT_EQ(wb.Sheets[0].Cells.size(), 1u);
  EXPECT_FALSE(wb.Sheets[0].Cells[0].IsNumber);
}

TEST(Cells, LongLabelsAreCutAndCounted) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  const auto wb = Write(e, dir.File("l"), [](TgtExcelEngine& en) {
    en.TextOut(std::u16string(300, u'x'), 0, 0);
    // An empty text further down adds no cell, so the only cell is the long one.
    en.TextOut(std::u16string(), 0, 40);
  });
  ASSERT_EQ(wb.Sheets[0].Cells.size(), 1u);
  EXPECT_EQ(wb.Sheets[0].Cells[0].Text, std::string(255, 'x'));
  // The 300-character text is cut to 255, and TruncatedCells counts that one cut cell.
  EXPECT_EQ(e.TruncatedCells(), 1);
}

TEST(Cells, CharactersOutsideWindows1252BecomeQuestionMarksAndAreCounted) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  const auto wb = Write(e, dir.File("q"), [](TgtExcelEngine& en) {
    // The Omega and the emoji, one character written as a UTF-16 surrogate pair, each become a
    // single '?'. The e with acute is in Windows-1252 and is kept as 0xE9. The literal '?' at the
    // end is not counted, so ReplacedCharacters is 2.
    en.TextOut(u"\u03A9mega caf\u00E9 \U0001F600?", 0, 0);
  });
  EXPECT_EQ(wb.Sheets[0].Cells[0].Text, "?mega caf\xE9 ??");
  EXPECT_EQ(e.ReplacedCharacters(), 2);
}

// ---- worksheets ----

TEST(Worksheets, PagesPerWorksheetSplitsTheDocument) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  // With two pages per worksheet, pages 1 and 2 go to Sheet1 and page 3 goes to Sheet2.
  e.ExcelPreferences().PagesPerWorksheet = 2;
  e.ExcelPreferences().AutoFormatCells = false;
  const auto wb = Write(e, dir.File("w"), [](TgtExcelEngine& en) {
    for (int p = 1; p <= 3; ++p) {
      if (p > 1) en.NewPage();
      en.TextOut(u"page" + Utf8ToUtf16(std::to_string(p)), 0, 0);
    }
  });
  ASSERT_EQ(wb.Sheets.size(), 2u);
  EXPECT_EQ(wb.Sheets[0].Name, "Sheet1");
  EXPECT_EQ(wb.Sheets[1].Name, "Sheet2");
  ASSERT_EQ(wb.Sheets[0].Cells.size(), 2u);
  EXPECT_EQ(wb.Sheets[0].Cells[0].Row, 0);
  // The second page starts at least a page's height of rows below the first.
  const int pageRows =
      static_cast<int>(std::lround(std::round(e.Page().HeightPx()) / e.CharHeight()));
  // pageRows is the page height in pixels, rounded, divided by CharHeight and rounded again. If
  // the height were 1000 pixels and CharHeight 16, that would give 62.5 and then 63, so the second
  // page's text would be expected in row 64.
  EXPECT_EQ(wb.Sheets[0].Cells[1].Row, pageRows + 1);
  ASSERT_EQ(wb.Sheets[1].Cells.size(), 1u);
  EXPECT_EQ(wb.Sheets[1].Cells[0].Text, "page3");
  // Each new worksheet starts its rows again at 0.
  EXPECT_EQ(wb.Sheets[1].Cells[0].Row, 0);
  // Only the first worksheet has a WINDOW2 record.
  auto has = [](const xls_read::Sheet& s, std::uint16_t id) {
    return std::find(s.Records.begin(), s.Records.end(), id) != s.Records.end();
  };
  EXPECT_TRUE(has(wb.Sheets[0], 0x023E));
  EXPECT_FALSE(has(wb.Sheets[1], 0x023E));
}

TEST(Worksheets, NamesComeFromTheEventUnlessTaken) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().PagesPerWorksheet = 1;
  // The handler always answers "Code". The first sheet takes that name, and the second, whose
  // answer would repeat it, keeps the default "Sheet2".
  e.OnNeedSheetName = [](TgtCustomExcelEngine&, std::string& name, int) { name = "Code"; };
  const auto wb = Write(e, dir.File("n"), [](TgtExcelEngine& en) { en.NewPage(); });
  ASSERT_EQ(wb.Sheets.size(), 2u);
  EXPECT_EQ(wb.Sheets[0].Name, "Code");
  EXPECT_EQ(wb.Sheets[1].Name, "Sheet2");
}

TEST(Worksheets, PrintRecordsInTheirPlace) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().PageMargins = true;
  e.ExcelPreferences().PrintGridLines = true;
  const auto wb = Write(e, dir.File("m"), [](TgtExcelEngine& en) {
    en.SetColumnWidth(2, 20);
    en.TextOut(u"x", 0, 0);
  });
  const std::vector<std::uint16_t> expected = {0x0809, 0x007D, 0x0200, 0x023E, 0x0026, 0x0027,
                                               0x0028, 0x0029, 0x002B, 0x0204, 0x000A};
  // The worksheet's record ids must match this list exactly and in order, so any added, dropped or
  // moved record fails the test.
  EXPECT_EQ(wb.Sheets[0].Records, expected);
  const std::vector<std::uint16_t> globals = {0x0809, 0x0042, 0x003D, 0x0031,
                                              0x0031, 0x0031, 0x0031, 0x0031};
  // Only the start of the global records and the last id are compared, so the records in between
  // may vary.
  EXPECT_TRUE(std::equal(globals.begin(), globals.end(), wb.GlobalRecords.begin()));
  EXPECT_EQ(wb.GlobalRecords.back(), 0x000A);
  EXPECT_EQ(wb.XFs, 15 + 1 + 1);
}

TEST(Worksheets, RowsPastTheFormatsLimitContinueOnTheNextWorksheet) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().AutoFormatCells = false;
  const int pages = 300;  // each page takes about 75 rows: 22,500 rows in all
  const auto wb = Write(e, dir.File("big"), [&](TgtExcelEngine& en) {
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) en.NewPage();
      en.TextOut(u"p" + Utf8ToUtf16(std::to_string(p)), 0, 0);
    }
  });
  // The rows run past what one worksheet can hold, so the text continues on a second sheet. The
  // loop below numbers the cells across both sheets in order, so it also checks that no page was
  // lost or reordered.
  ASSERT_EQ(wb.Sheets.size(), 2u);
  int n = 0;
  for (const auto& s : wb.Sheets)
    for (const auto& c : s.Cells) EXPECT_EQ(c.Text, "p" + std::to_string(++n));
  EXPECT_EQ(n, pages);
  // The continuation sheet starts at row 0 rather than carrying on the row count of the first
  // sheet.
  EXPECT_EQ(wb.Sheets[1].Cells.front().Row, 0);
}

// ---- odd input ----

TEST(OddInput, TenThousandColumnsOfOneCharacterKeepEveryCharacter) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  // A custom paper 200000 pixels wide lets all 10000 texts, drawn 16 pixels apart up to x =
  // 159984, fall on the page.
  e.Page().SetPaperSize(TgtPaperSize::Custom);
  e.Page().SetWidth(200000);
  const auto wb = Write(e, dir.File("wide"), [](TgtExcelEngine& en) {
    for (int i = 0; i < 10000; ++i) en.TextOut(std::u16string(1, u'a' + i % 26), i * 16.0, 0);
  });
  std::string joined;
  int maxColumn = 0;
  for (const auto& c : wb.Sheets[0].Cells) {
    maxColumn = std::max(maxColumn, c.Column);
    // Spaces are dropped before comparing, so the separators between texts that share a cell do
    // not matter.
    for (char ch : c.Text)
      if (ch != ' ') joined += ch;
  }
  // Column numbers stop at 255, however far right the texts lie.
  EXPECT_EQ(maxColumn, 255);
  // Past the last column the texts share the last cell, cut to the format's 255 characters.
  EXPECT_GE(e.TruncatedCells(), 1);
  EXPECT_EQ(joined.substr(0, 26), "abcdefghijklmnopqrstuvwxyz");
}

TEST(OddInput, AbsurdPositionsStillMakeAWorkbook) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const auto wb = Write(e, dir.File("odd"), [&](TgtExcelEngine& en) {
    // Each value is used as both X and Y, including NaN, a negative zero and positions far outside
    // any sheet.
    for (double v : {-1e300, 1e300, nan, 1e9, -0.0}) {
      auto item = std::make_unique<TgtTextItem>();
      item->Lines = {u"v"};
      item->X = v;
      item->Y = v;
      en.CurrentTextItems().push_back(std::move(item));
    }
  });
  // Every text is there; the two far to the right share the sheet's last column.
  int count = 0;
  for (const auto& s : wb.Sheets)
    for (const auto& c : s.Cells)
      count += static_cast<int>(std::count(c.Text.begin(), c.Text.end(), 'v'));
  EXPECT_EQ(count, 5);
}

TEST(OddInput, ZeroSizedImagesAndShapesAreSkippedOrWrittenValidly) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ItemsToRender = irText | irImage | irShape;
  const auto wb = Write(e, dir.File("img"), [](TgtExcelEngine& en) {
    // The image rectangle and the shape both have zero width and height; only the text "after"
    // must make a cell.
    en.DrawImageRect({10, 10, 10, 10}, TBitmap(1, 1));
    en.Rectangle(false, 5, 5, 5, 5);
    en.TextOut(u"after", 0, 100);
  });
  ASSERT_EQ(wb.Sheets.size(), 1u);
  EXPECT_EQ(wb.Sheets[0].Cells.size(), 1u);
}

// ---- drawing objects ----

TEST(Objects, PictureRectangleAndTextBoxInRenderingOrder) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ItemsToRender = irText | irImage | irShape;
  e.ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifBMP;
  TBitmap picture(40, 30);
  picture.Fill(clRed);
  const auto wb = Write(e, dir.File("obj"), [&](TgtExcelEngine& en) {
    en.DrawImageRect({100, 100, 140, 130}, picture);
    en.Brush.Color = clYellow;
    en.Rectangle(true, 200, 50, 300, 120);
    en.TextBox({20, 200, 220, 260}, u"A note", 1, 1);
    en.TextOut(u"cell", 0, 0);
  });
  const auto& r = wb.Sheets[0].Records;
  std::vector<std::uint16_t> objects;
  // Only the ids 0x005D, 0x007F and 0x0204 are kept, so the order of the objects and the cell can
  // be compared without the other records.
  for (auto id : r)
    if (id == 0x005D || id == 0x007F || id == 0x0204) objects.push_back(id);
  // Picture (OBJ + IMDATA), rectangle, text box, then the cells of the page's text list.
  const std::vector<std::uint16_t> expected = {0x005D, 0x007F, 0x005D, 0x005D, 0x0204};
  EXPECT_EQ(objects, expected);
  EXPECT_EQ(e.ObjectCounter(), 1u);
}

TEST(Objects, MetafileAsImagePlacesEachPageAsOnePicture) {
  // The picture of a metafile is the metafile drawn at its own size.
  TMetafile metafile;
  metafile.SetWidth(120);
  metafile.SetHeight(80);
  {
    TMetafileCanvas canvas(metafile);
    canvas.SelectObject(EMF_STOCK_OBJECT | 4);  // the black brush
    canvas.Rectangle({20, 10, 60, 40});
  }
  const TBitmap picture = DrawMetafilePicture(metafile);
  ASSERT_EQ(picture.Width(), 120);
  ASSERT_EQ(picture.Height(), 80);
  // (40, 25) lies inside the rectangle from (20, 10) to (60, 40) and is black; (100, 60) lies
  // outside it and is white. An empty metafile draws an empty picture.
  EXPECT_EQ(picture.Pixel(40, 25), clBlack);
  EXPECT_EQ(picture.Pixel(100, 60), clWhite);
  EXPECT_TRUE(DrawMetafilePicture(TMetafile()).Empty());

  // A page of rich text becomes one metafile picture and no cells; without the setting, cells.
  for (const bool asImage : {true, false}) {
    Scratch dir;
    TgtExcelEngine e;
    Prepare(e);
    e.ExcelPreferences().MetafileAsImage = asImage;
    TRichEdit text;
    text.LoadFromBytes("{\\rtf1 first line\\par second line\\par}");
    const auto wb = Write(e, dir.File("page"), [&](TgtExcelEngine& en) {
      // With MetafileAsImage on, the two rich-text lines become one picture object and no cells;
      // with it off, they become two cells and no object.
      en.RenderRichText(text, 0, 25, 25, 400, 300, -1, clWhite);
    });
    ASSERT_EQ(wb.Sheets.size(), 1u);
    EXPECT_EQ(wb.Sheets[0].Cells.size(), asImage ? 0u : 2u) << asImage;
    EXPECT_EQ(wb.Sheets[0].Objects, asImage ? 1 : 0) << asImage;
  }
}

TEST(Objects, BackgroundPictureOnEveryWorksheet) {
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  e.ExcelPreferences().PagesPerWorksheet = 1;
  auto background = std::make_shared<TBitmap>(8, 8);
  e.BackgroundImage = background;
  const auto wb = Write(e, dir.File("bg"), [](TgtExcelEngine& en) { en.NewPage(); });
  ASSERT_EQ(wb.Sheets.size(), 2u);
  // One shared bitmap is used as the background, and each of the two worksheets is expected to
  // carry it as one object.
  for (const auto& s : wb.Sheets) EXPECT_EQ(s.Objects, 1);
}

}  // namespace
