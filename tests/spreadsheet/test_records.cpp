// BIFF5 records, byte for byte, worked out from the record layouts of the workbook format.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "gtXLSObjects.h"
#include "gtXLSRecords.h"

namespace {

// Each byte becomes two uppercase hex digits with single spaces between them; an empty buffer
// gives an empty string, and buf holds two digits plus the terminator.
std::string Hex(const TXlsBytes& b) {
  std::string s;
  char buf[4];
  for (auto v : b) {
    std::snprintf(buf, sizeof buf, "%02X", v);
    if (!s.empty()) s += ' ';
    s += buf;
  }
  return s;
}

// write appends to an empty buffer, and hex is the whole expected record, its 4-byte header
// included.
struct RecordCase {
  const char* name;
  std::function<void(TXlsBytes&)> write;
  const char* hex;
};

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, AreWrittenByteForByte) {
  TXlsBytes out;
  GetParam().write(out);
  EXPECT_EQ(Hex(out), GetParam().hex);
}

using namespace xls;

// Each expected string starts with the record header, type then data length, both little-endian:
// EOF is type 0x000A with no data, and ColInfo's 0B 00 counts the 11 bytes after it. The worksheet
// and globals BOFs differ only in the word after version 0x0500, 0x0010 against 0x0005.
INSTANTIATE_TEST_SUITE_P(
    Biff5, Records,
    ::testing::Values(
        RecordCase{"WorksheetBOF", [](TXlsBytes& o) { WriteBOF(o, kWorksheet); },
                   "09 08 08 00 00 05 10 00 6B 12 CC 07"},
        RecordCase{"GlobalsBOF", [](TXlsBytes& o) { WriteBOF(o, kWorkbookGlobals); },
                   "09 08 08 00 00 05 05 00 6B 12 CC 07"},
        RecordCase{"EOF", [](TXlsBytes& o) { WriteEOF(o); }, "0A 00 00 00"},
        // 12.5 characters: 3200 = 0x0C80.
        RecordCase{"ColInfo", [](TXlsBytes& o) { WriteColInfo(o, 3, 12.5); },
                   "7D 00 0B 00 03 00 03 00 80 0C 0F 00 00 00 00"},
        RecordCase{"Dimensions", [](TXlsBytes& o) { WriteDimensions(o); },
                   "00 02 0A 00 00 00 01 00 00 00 01 00 00 00"},
        RecordCase{"Window2", [](TXlsBytes& o) { WriteWindow2(o); },
                   "3E 02 0A 00 B6 02 00 00 00 00 00 00 00 00"},
        // 0.75 inches as an IEEE double is 3FE8000000000000.
        RecordCase{"TopMargin", [](TXlsBytes& o) { WriteMargin(o, rtTopMargin, 0.75); },
                   "28 00 08 00 00 00 00 00 00 00 E8 3F"},
        RecordCase{"PrintGridLines", [](TXlsBytes& o) { WritePrintGridLines(o); },
                   "2B 00 04 00 01 00 00 00"},
        RecordCase{"CodePage", [](TXlsBytes& o) { WriteCodePage(o, 1252); }, "42 00 02 00 E4 04"},
        // x 0, y 105, 13215 x 7005, options 0x38, sheet 0, tab 0, selected 1, ratio 600.
        RecordCase{"Window1", [](TXlsBytes& o) { WriteWindow1(o); },
                   "3D 00 12 00 00 00 69 00 9F 33 5D 1B 38 00 00 00 00 00 01 00 58 02"},
        // Courier New 10 pt bold italic, colour index 9, charset 0.
        RecordCase{"Font",
                   [](TXlsBytes& o) {
                     // HeightTwips 200 is 10 pt at 20 twips a point (C8 00). Italic sets 0x02 in
                     // the flag word while Bold shows as weight 0x02BC, 700, against 0x0190, 400,
                     // in the next case; length 0x1A = 26 is 15 fixed bytes plus the 11 name bytes
                     // after the count byte 0B.
                     TXlsFont f;
                     f.HeightTwips = 200;
                     f.Italic = true;
                     f.Bold = true;
                     f.ColorIndex = 9;
                     f.Name = "Courier New";
                     WriteFont(o, f);
                   },
                   "31 00 1A 00 C8 00 02 00 09 00 BC 02 00 00 00 00 00 00 0B 43 6F 75 72 69 65 72 "
                   "20 4E 65 77"},
        RecordCase{"FontUnderlinedStruckOut",
                   [](TXlsBytes& o) {
                     // 160 twips is 8 pt; StrikeOut sets 0x08 in the flag word, Underline and
                     // Charset 1 each show as a 01 byte after the weight, and length 0x10 is 15 +
                     // 1 for the one-letter name.
                     TXlsFont f;
                     f.HeightTwips = 160;
                     f.StrikeOut = true;
                     f.Underline = true;
                     f.Charset = 1;
                     f.Name = "A";
                     WriteFont(o, f);
                   },
                   "31 00 10 00 A0 00 08 00 00 00 90 01 00 00 01 00 01 00 01 41"},
        RecordCase{"StyleXF", [](TXlsBytes& o) { WriteStyleXF(o); },
                   "E0 00 10 00 00 00 00 00 F5 FF 20 F4 C0 00 00 00 00 00 00 00"},
        RecordCase{"DefaultCellXF",
                   [](TXlsBytes& o) {
                     TXlsCellFormat f;
                     WriteCellXF(o, f);
                   },
                   "E0 00 10 00 00 00 00 00 01 00 00 00 C0 20 00 00 00 00 00 00"},
        // Font 6, format 2, right-aligned and wrapped, a solid brush of index 10 with white 9:
        // (9 << 7) + 10 = 0x048A, low byte 0x8A.
        RecordCase{"CellXFWithBrush",
                   [](TXlsBytes& o) {
                     // FillPattern 1 is the 01 that follows the colour word 8A 20.
                     TXlsCellFormat f;
                     f.Font = 6;
                     f.Format = 2;
                     f.Alignment = 1;
                     f.Wrap = true;
                     f.HasBrush = true;
                     f.WhiteIndex = 9;
                     f.BrushIndex = 10;
                     f.FillPattern = 1;
                     WriteCellXF(o, f);
                   },
                   "E0 00 10 00 06 00 02 00 01 00 0B 00 8A 20 01 00 00 00 00 00"},
        // Thin borders (1) in colour 12 on every side: byte 10 = 0x40, byte 11 = 12 << 1,
        // bytes 12-15 = 1 | 1<<3 | 1<<6 | 12<<9 | 12<<16 | 12<<23 = 0x060C1849.
        RecordCase{"CellXFWithBorders",
                   [](TXlsBytes& o) {
                     // Set beside the default record, style 1 and colour 12 appear once per side,
                     // which is why they recur at each shift.
                     TXlsCellFormat f;
                     f.Alignment = 0;
                     f.Borders = true;
                     f.BorderStyle = 1;
                     f.BorderColor = 12;
                     WriteCellXF(o, f);
                   },
                   "E0 00 10 00 00 00 00 00 01 00 01 00 C0 20 40 18 49 18 0C 06"},
        RecordCase{"Style", [](TXlsBytes& o) { WriteStyle(o); }, "93 02 04 00 00 80 00 FF"},
        RecordCase{"Palette",
                   [](TXlsBytes& o) {
                     // A count word, 02 00, then each colour as a 32-bit value low byte first:
                     // 0x102030 becomes 30 20 10 00, and the length 0x0A = 2 + 2 × 4.
                     WritePalette(o, {0x0000FF, 0x102030});
                   },
                   "92 00 0A 00 02 00 FF 00 00 00 30 20 10 00"},
        RecordCase{"BoundSheet", [](TXlsBytes& o) { WriteBoundSheet(o, 0x1234, "Sheet1"); },
                   "85 00 0D 00 34 12 00 00 00 00 06 53 68 65 65 74 31"},
        // -12 is C028000000000000.
        RecordCase{"Number", [](TXlsBytes& o) { WriteNumber(o, 2, 1, 17, -12); },
                   "03 02 0E 00 02 00 01 00 11 00 00 00 00 00 00 00 28 C0"},
        RecordCase{"Label", [](TXlsBytes& o) { WriteLabel(o, 1, 0, 16, "int"); },
                   "04 02 0B 00 01 00 00 00 10 00 03 00 69 6E 74"}),
    [](const auto& p) { return std::string(p.param.name); });

// The record is the 4-byte header, 8 fixed bytes and 255 characters; the header's length word
// reads 8 + 255 = 263, while the label's own length word, bytes 10 and 11, reads 255.
TEST(Records, LabelsAreCutTo255Bytes) {
  TXlsBytes out;
  WriteLabel(out, 0, 0, 15, std::string(300, 'x'));
  ASSERT_EQ(out.size(), 4u + 8u + 255u);
  EXPECT_EQ(out[2] | (out[3] << 8), 8 + 255);
  EXPECT_EQ(out[10] | (out[11] << 8), 255);
}

TEST(Records, PictureDataPast2068BytesContinues) {
  TXlsBytes data(5000);
  // Each byte is its index mod 256, so the byte at any offset shows which part of the data landed
  // there.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  TXlsBytes out;
  WriteImData(out, kPictureBitmap, data);
  // IMDATA 8 + 2068, CONTINUE 2068, CONTINUE 864.
  ASSERT_EQ(out.size(), 4u + 2076u + 4u + 2068u + 4u + 864u);
  // The IMDATA header 7F 00 1C 08 gives type 0x007F and length 0x081C = 2076, 8 fixed bytes plus
  // 2068 of data; its last word 0x1388 = 5000 is the size of the whole data, not of this record's
  // share.
  EXPECT_EQ(Hex(TXlsBytes(out.begin(), out.begin() + 12)), "7F 00 1C 08 09 00 01 00 88 13 00 00");
  // The first CONTINUE header (type 0x003C, 0x0814 = 2068 bytes) starts at 4 + 2076 = 2080.
  EXPECT_EQ(Hex(TXlsBytes(out.begin() + 2080, out.begin() + 2084)), "3C 00 14 08");
  // Its first data byte is data[2068], and 2068 mod 256 = 20.
  EXPECT_EQ(out[2084], static_cast<std::uint8_t>(2068));
  // The second CONTINUE starts at 2080 + 4 + 2068 = 4152 and holds the 5000 − 2 × 2068 = 864 bytes
  // left (0x0360).
  EXPECT_EQ(Hex(TXlsBytes(out.begin() + 4152, out.begin() + 4156)), "3C 00 60 03");
  EXPECT_EQ(out.back(), static_cast<std::uint8_t>(4999));
}

// ---- drawing objects ----

std::string ObjectHeaderHex(std::uint32_t counter, std::uint16_t type, const TXlsAnchor& a) {
  TXlsBytes d;
  PutObjectHeader(d, counter, type, a);
  return Hex(d);
}

TEST(Objects, HeaderCarriesCounterTypeAndAnchor) {
  TXlsAnchor a{1, 512, 2, 128, 3, 1024, 4, 0};
  // The counter is written as a 32-bit value and again as its low word (45 23); after the type
  // word 02 00 and two more bytes, the eight anchor values follow as 16-bit words in initializer
  // order, then zeros.
  EXPECT_EQ(ObjectHeaderHex(0x00012345, otRectangle, a),
            "45 23 01 00 02 00 45 23 04 06 01 00 00 02 02 00 80 00 03 00 00 04 04 00 00 00 "
            "00 00 00 00 00 00 00 00");
}

TEST(Objects, RectangleLineAndRoundedRectangle) {
  TXlsAnchor a{};
  TXlsShapeStyle s;
  s.WhiteColor = 9;
  s.PenColor = 8;
  s.PenStyle = 1;
  s.PenWidth = 2;
  s.HasBrush = true;
  s.BrushColor = 10;
  s.FillPattern = 1;
  const std::string header = ObjectHeaderHex(0, otRectangle, a);
  // The record length 0x2C = 44 is the 34-byte header plus ten style bytes: 09, 0A and fill
  // pattern 01, then pen colour 08, style 01 and width 02, then a final word.
  TXlsBytes rect;
  WriteShapeObject(rect, 0, otRectangle, a, s);
  EXPECT_EQ(Hex(rect), "5D 00 2C 00 " + header + " 09 0A 01 00 08 01 02 00 00 00");
  // 1 + 4 × 5 = 21 changes only the last word, to 15 00.
  s.RoundCorners = 1 + 4 * 5;
  TXlsBytes round;
  WriteShapeObject(round, 0, otRectangle, a, s);
  EXPECT_EQ(Hex(round), "5D 00 2C 00 " + header + " 09 0A 01 00 08 01 02 00 15 00");
  TXlsBytes line;
  // A line takes no fill bytes: its style part starts with the pen's 08 01 02 and the rest stays
  // zero.
  WriteShapeObject(line, 0, otLine, a, s);
  EXPECT_EQ(Hex(line),
            "5D 00 2C 00 " + ObjectHeaderHex(0, otLine, a) + " 08 01 02 00 00 00 00 00 00 00");
}

TEST(Objects, ClosedTriangleRepeatsItsFirstPoint) {
  TXlsBytes out;
  TXlsShapeStyle s;
  s.WhiteColor = 9;
  s.PenColor = 8;
  s.PenWidth = 1;
  WritePolygonObject(out, 0, {}, s, true, {{0, 0}, {10, 0}, {5, 8}, {0, 0}});
  // The shape record is 4 + 66 bytes, and a record of type 0x00A9 follows with 16 bytes: four
  // points of two 16-bit words each, the repeated first point included.
  ASSERT_EQ(out.size(), 4u + 66u + 4u + 16u);
  EXPECT_EQ(out[4 + 44], 1);
  EXPECT_EQ(out[4 + 56], 4);
  EXPECT_EQ(Hex(TXlsBytes(out.begin() + 70, out.end())),
            "A9 00 10 00 00 00 00 00 0A 00 00 00 05 00 08 00 00 00 00 00");
}

TEST(Objects, TextBoxHoldsTextAndTwoRuns) {
  TXlsBytes out;
  TXlsShapeStyle s;
  WriteTextBoxObject(out, 0, {}, s, "Hi", 1, 2, 7);
  // The text Hi starts at offset 74, followed by two 8-byte runs: the first begins at character 0
  // with the word 07, the last argument, and the second at character 2, the end of the text, with
  // 00.
  ASSERT_EQ(out.size(), 4u + 86u + 2u);
  EXPECT_EQ(out[4 + 44], 2);
  EXPECT_EQ(out[4 + 48], 16);
  EXPECT_EQ(out[4 + 54], 6 + 48);
  EXPECT_EQ(Hex(TXlsBytes(out.begin() + 74, out.end())),
            "48 69 00 00 07 00 00 00 00 00 02 00 00 00 00 00 00 00");
}

TEST(Objects, PictureAndBackgroundPicture) {
  TXlsBytes out;
  WritePictureObject(out, 3, {}, kPictureBitmap, TXlsBytes(4, 0), false);
  ASSERT_GE(out.size(), 64u);
  EXPECT_EQ(Hex(TXlsBytes(out.begin(), out.begin() + 4)), "5D 00 3C 00");
  EXPECT_EQ(Hex(TXlsBytes(out.begin() + 4 + 34, out.begin() + 64)),
            "08 09 00 00 09 00 00 00 00 00 09 00 00 00 00 3D 00 00 00 00 01 00 00 00 00 00");
  TXlsBytes back;
  WritePictureObject(back, 0, {}, kPictureBitmap, TXlsBytes(4, 0), true);
  // The background picture's record is twelve bytes longer, 0x48 against 0x3C, and carries
  // __BkgndObj at data offset 61 with a zero byte after it.
  EXPECT_EQ(Hex(TXlsBytes(back.begin(), back.begin() + 4)), "5D 00 48 00");
  EXPECT_EQ(back[4 + 30], 0x0A);
  EXPECT_EQ(std::string(back.begin() + 4 + 61, back.begin() + 4 + 71), "__BkgndObj");
  EXPECT_EQ(back[4 + 71], 0);
}

TEST(Objects, BitmapPictureDataIsACoreHeaderAndBottomUpRows) {
  TBitmap b(2, 2);
  b.SetPixel(0, 0, RGB(1, 2, 3));  // top left
  b.SetPixel(1, 1, RGB(4, 5, 6));  // bottom right
  // The header words read 12, its own size, then width 2, height 2, one plane and 24 bits; each
  // pixel goes blue first, so RGB(4, 5, 6) becomes 06 05 04.
  EXPECT_EQ(Hex(BitmapPictureData(b)),
            "0C 00 00 00 02 00 02 00 01 00 18 00 "
            "00 00 00 06 05 04 00 00 "  // bottom row first, padded to 8 bytes
            "03 02 01 00 00 00 00 00");
}

// ---- anchors ----

TEST(Anchors, ObjectOneColumnWideFillsItsColumn) {
  TXlsAnchor a;
  // Offsets are in 1024ths of a column: an object ending exactly on column 0's right edge keeps
  // RightColumn 0 with offset 1024 instead of moving to column 1 at 0.
  AnchorColumns(a, 0, 59, 59.01, [](int) { return 59.0; });
  EXPECT_EQ(a.LeftColumn, 0);
  EXPECT_EQ(a.LeftOffset, 0);
  EXPECT_EQ(a.RightColumn, 0);
  EXPECT_EQ(a.RightOffset, 1024);
}

TEST(Anchors, ObjectSpanningColumns) {
  TXlsAnchor a;
  // Starts a quarter into column 1 and is one and a half columns wide.
  AnchorColumns(a, 125, 150, 100, [](int) { return 100.0; });
  EXPECT_EQ(a.LeftColumn, 1);
  EXPECT_EQ(a.LeftOffset, 256);
  EXPECT_EQ(a.RightColumn, 2);
  EXPECT_EQ(a.RightOffset, 768);
}

TEST(Anchors, PictureEndingInsideItsTopRowKeepsOneRow) {
  TXlsAnchor a;
  // With rows of 15, 32 falls 2 into row 2 (32 − 30); a height of 4 ends in that same row, and the
  // call returns -1.
  EXPECT_EQ(AnchorRows(a, 32, 4, 15, 15, {15, 15, 15, 15}), -1);
  EXPECT_EQ(a.TopRow, 2);
  EXPECT_EQ(a.BottomRow, 2);
  EXPECT_EQ(a.TopOffset, 34);      // trunc(2/15*256)
  EXPECT_EQ(a.BottomOffset, 102);  // round((15 - 15 + 34/256*15 + 4) / 15 * 256)
}

TEST(Anchors, RowsPastTheMeasuredOnesUseTheCharacterHeight) {
  TXlsAnchor a;
  // Top row 10 lies past a list of 2 heights: the rows below count on from row 11, and an
  // object three rows high ends at the top of row 13.
  EXPECT_EQ(AnchorRows(a, 150, 45, 15, 15, {15, 15}), 13);
  EXPECT_EQ(a.TopRow, 10);
  EXPECT_EQ(a.BottomRow, 13);
  EXPECT_EQ(a.BottomOffset, 0);
}

}  // namespace
