// TBitmap: BMP bytes written and read (expected bytes worked out from the published BMP layout),
// malformed files, pixel formats, raster operations, scaling and rotation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Bitmap.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends v as two little-endian bytes, and only the low 16 bits count: 0x1234 gives 0x34 then
// 0x12.
void U16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Appends four little-endian bytes, low half first, which is how every multi-byte BMP field is
// stored.
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
// Overwrites four bytes already present from index at, to corrupt one header field of a finished
// file; at + 4 must not pass b.size().
void PutU32At(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A BMP file put together field by field. Masks go inside headers of 52 bytes and more, after a
// 40-byte header otherwise; palette entries are RGBQUAD words (RGBTRIPLEs for the core header).
struct BmpParts {
  // 12 selects the core header, 40 the plain info header, and 52, 56, 108 and 124 the larger ones
  // that Build pads with zeros.
  std::uint32_t headerSize = 40;
  // A negative height means the rows are stored top row first.
  std::int32_t width = 2, height = 2;
  std::uint16_t bitCount = 24;
  // The cases use 0 for BI_RGB, 1 for RLE8, 2 for RLE4 and 3 for BI_BITFIELDS.
  std::uint32_t compression = 0;
  // Written in red, green, blue (then alpha) order, straight after the 40 fixed header bytes.
  std::vector<std::uint32_t> masks;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  // Zero leaves the length of the colour table to be decided by the bit count.
  std::uint32_t colorsUsed = 0;
  // The exact bytes placed after the headers, with row padding and RLE codes included.
  Bytes pixels;
};

// The core branch writes width and height as 16 bits and each palette entry as three bytes, which
// drops the top byte of 0x00RRGGBB. Other headers get 32-bit fields, then the masks, then zero
// padding up to headerSize, then four-byte palette entries.
Bytes Build(const BmpParts& p) {
  Bytes info;
  if (p.headerSize == 12) {
    U32(info, 12);
    U16(info, static_cast<std::uint32_t>(p.width));
    U16(info, static_cast<std::uint32_t>(p.height));
    U16(info, 1);
    U16(info, p.bitCount);
    for (auto c : p.palette) {
      info.push_back(static_cast<std::uint8_t>(c));
      info.push_back(static_cast<std::uint8_t>(c >> 8));
      info.push_back(static_cast<std::uint8_t>(c >> 16));
    }
  } else {
    U32(info, p.headerSize);
    U32(info, static_cast<std::uint32_t>(p.width));
    U32(info, static_cast<std::uint32_t>(p.height));
    U16(info, 1);
    U16(info, p.bitCount);
    U32(info, p.compression);
    // The image-size field is simply the byte count of pixels, for RLE data as well.
    U32(info, static_cast<std::uint32_t>(p.pixels.size()));
    // 3780 pixels per metre is about 96 dots per inch, for both axes.
    U32(info, 3780);
    U32(info, 3780);
    U32(info, p.colorsUsed);
    U32(info, 0);
    for (auto m : p.masks) U32(info, m);
    // With a header of 52 or more bytes, the masks end up inside it and the remaining V4/V5 fields
    // are zeros. With 40, the masks sit after it.
    if (p.headerSize > 40) info.resize(p.headerSize, 0);
    for (auto c : p.palette) U32(info, c);
  }
  Bytes file = {'B', 'M'};
  // File size is the 14-byte file header, plus the info part, plus the pixels. For a 2 x 2 24-bit
  // image this is 14 + 40 + 16 = 70.
  U32(file, static_cast<std::uint32_t>(14 + info.size() + p.pixels.size()));
  U32(file, 0);
  // The pixel offset points just past any masks and palette: 54 when there are none.
  U32(file, static_cast<std::uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), p.pixels.begin(), p.pixels.end());
  return file;
}

constexpr TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
// Index 0 is black, 1 red, 2 green and 3 blue.
const std::vector<std::uint32_t> kFourColours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Each 24-bit row is 6 bytes of BGR padded to 8, and the bottom image row is written first.
TEST(BitmapWrite, TwoByTwo24BitKnownBytes) {
  TBitmap bmp(2, 2, pf24bit);
  bmp.SetPixel(0, 0, kRed);
  bmp.SetPixel(1, 0, kGreen);
  bmp.SetPixel(0, 1, kBlue);
  bmp.SetPixel(1, 1, clWhite);
  // clang-format off
  const Bytes expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size 70, rows at 54
      40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,             // info header, 2 x 2 bottom-up
      1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,            // 1 plane, 24 bits, BI_RGB, 16 bytes
      0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0,              // 3780 pixels per metre
      0, 0, 0, 0, 0, 0, 0, 0,                          // colours used, important
      0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,              // bottom row: blue, white, padding
      0, 0, 0xFF, 0, 0xFF, 0, 0, 0,                    // top row: red, green, padding
  };
  // clang-format on
  EXPECT_EQ(bmp.SaveToBytes(), expected);
}

TEST(BitmapWrite, OneBitWithPaletteKnownBytes) {
  TBitmap bmp(3, 2, pf1bit);
  bmp.SetPalette({clNavy, clYellow});
  // top row: yellow navy yellow; bottom row: navy navy yellow
  bmp.SetRawPixel(0, 0, 1);
  bmp.SetRawPixel(2, 0, 1);
  bmp.SetRawPixel(2, 1, 1);
  // clang-format off
  const Bytes expected = {
      'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,  // file header: size 70, rows at 62
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,             // info header, 3 x 2 bottom-up
      1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,              // 1 plane, 1 bit, BI_RGB, 8 bytes
      0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0,              // 3780 pixels per metre
      0, 0, 0, 0, 0, 0, 0, 0,                          // colours used, important
      0x80, 0, 0, 0, 0, 0xFF, 0xFF, 0,                 // RGBQUADs: navy, yellow
      0x20, 0, 0, 0,                                   // bottom row 001, padding
      0xA0, 0, 0, 0,                                   // top row 101, padding
  };
  // clang-format on
  EXPECT_EQ(bmp.SaveToBytes(), expected);
}

// The mask table 0xF800, 0x07E0, 0x001F follows the 40-byte header, so the rows start at 14 + 40 +
// 12 = 66. Red is 0xF800, stored as 00 F8, and the 2-byte row is padded to 4.
TEST(BitmapWrite, SixteenBitIs565BitFields) {
  TBitmap bmp(1, 1, pf16bit);
  bmp.SetPixel(0, 0, kRed);
  const Bytes out = bmp.SaveToBytes();
  ASSERT_EQ(out.size(), 14u + 40 + 12 + 4);
  EXPECT_EQ(out[10], 66);  // rows after the three masks
  EXPECT_EQ(out[30], 3);   // BI_BITFIELDS
  EXPECT_EQ(Bytes(out.begin() + 54, out.end()),
            (Bytes{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0, 0x00, 0xF8, 0, 0}));
}

// format is the TPixelFormat the loader must choose. The four colours are read back with Pixel,
// where y = 0 is the top row.
struct ReadCase {
  const char* name;
  BmpParts parts;
  TPixelFormat format;
  TColor topLeft, topRight, bottomLeft, bottomRight;
};

// 2 x 2 images, one per header, bit count and compression. Rows are given as the file holds
// them (bottom row first unless the height is negative), each padded to 4 bytes.
std::vector<ReadCase> ReadCases() {
  // The core header has no colours-used field, so an 8-bit core file carries a full table of 256
  // three-byte entries. Only the first four entries are not zero.
  std::vector<std::uint32_t> corePalette(256, 0);
  std::copy(kFourColours.begin(), kFourColours.end(), corePalette.begin());
  // clang-format off
  return {
      {"core 8-bit",
       {12, 2, 2, 8, 0, {}, corePalette, 0, {3, 0, 0, 0,  1, 2, 0, 0}},
       pf8bit, kRed, kGreen, kBlue, clBlack},
      {"1-bit",
       {40, 2, 2, 1, 0, {}, {0x000080, 0xFFFF00}, 0, {0x40, 0, 0, 0,  0x80, 0, 0, 0}},
       pf1bit, clYellow, clNavy, clNavy, clYellow},
      {"4-bit, 3 colours used",
       {40, 2, 2, 4, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, 3, {0x21, 0, 0, 0,  0x02, 0, 0, 0}},
       pf4bit, kRed, kBlue, kBlue, kGreen},
      {"8-bit top-down",
       {40, 2, -2, 8, 0, {}, kFourColours, 4, {1, 2, 0, 0,  3, 0, 0, 0}},
       pf8bit, kRed, kGreen, kBlue, clBlack},
      {"16-bit 555, top bit ignored",
       {40, 2, 2, 16, 0, {}, {}, 0, {0x1F, 0x00, 0xFF, 0xFF,  0x00, 0x7C, 0xE0, 0x03}},
       pf15bit, kRed, kGreen, kBlue, clWhite},
      {"16-bit 565 bit fields",
       {40, 2, 2, 16, 3, {0xF800, 0x07E0, 0x001F}, {}, 0,
        {0x1F, 0x00, 0x00, 0x00,  0x00, 0xF8, 0xE0, 0x07}},
       pf16bit, kRed, kGreen, kBlue, clBlack},
      {"V4 16-bit 444 bit fields",
       {108, 2, 2, 16, 3, {0x0F00, 0x00F0, 0x000F}, {}, 0,
        {0x0F, 0x00, 0x42, 0x08,  0x00, 0x0F, 0xF0, 0x00}},
       pf24bit, kRed, kGreen, kBlue, RGB(136, 68, 34)},
      {"24-bit top-down",
       {40, 2, -2, 24, 0, {}, {}, 0,
        {0, 0, 0xFF, 0, 0xFF, 0, 0, 0,  0xFF, 0, 0, 0x10, 0x20, 0x30, 0, 0}},
       pf24bit, kRed, kGreen, kBlue, RGB(0x30, 0x20, 0x10)},
      {"32-bit, alpha byte dropped",
       {40, 2, 2, 32, 0, {}, {}, 0,
        {0xFF, 0, 0, 0x80, 1, 2, 3, 0xFF,  0, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0x7F}},
       pf32bit, kRed, kGreen, kBlue, RGB(3, 2, 1)},
      {"V5 32-bit bit fields",
       {124, 2, 2, 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}, {}, 0,
        {0xFF, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0xFF, 0, 0, 0xFF, 0, 0}},
       pf32bit, kRed, kGreen, kBlue, clBlack},
      {"56-byte header, 32-bit RGBA order",
       {56, 2, 2, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, {}, 0,
        {0, 0, 0xFF, 0xFF, 0x11, 0x22, 0x33, 0xFF,  0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF}},
       pf32bit, kRed, kGreen, kBlue, RGB(0x11, 0x22, 0x33)},
      // bottom: 2 x index 3, end of line; top: 1 x index 1, 1 x index 2, end of bitmap
      {"RLE8",
       {40, 2, 2, 8, 1, {}, kFourColours, 4, {2, 3, 0, 0,  1, 1, 1, 2, 0, 1}},
       pf8bit, kRed, kGreen, kBlue, kBlue},
      {"RLE4",
       {40, 2, 2, 4, 2, {}, kFourColours, 4, {2, 0x33, 0, 0,  2, 0x12, 0, 1}},
       pf4bit, kRed, kGreen, kBlue, kBlue},
  };
  // clang-format on
}

// In the 555 case, 0xFFFF reads as white because bit 15 is ignored, and 0x7C00 reads as red. In
// the V4 case, the 4-bit channels 8, 4 and 2 of 0x0842 scale by 17 to 136, 68 and 34. That mask
// layout loads as pf24bit. Every case is saved and reloaded, and must compare equal.
TEST(BitmapRead, EveryVariantGivesItsPixelsAndRoundTrips) {
  for (const auto& c : ReadCases()) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    ASSERT_NO_THROW(bmp.LoadFromBytes(Build(c.parts)));
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.PixelFormat(), c.format);
    EXPECT_EQ(bmp.Pixel(0, 0), c.topLeft);
    EXPECT_EQ(bmp.Pixel(1, 0), c.topRight);
    EXPECT_EQ(bmp.Pixel(0, 1), c.bottomLeft);
    EXPECT_EQ(bmp.Pixel(1, 1), c.bottomRight);
    if (c.format == pf32bit) {
      // Bytes 3 and 7 are the fourth bytes of the two 32-bit pixels. The alpha values in the file
      // must not survive into the scan lines.
      for (int y = 0; y < 2; ++y) EXPECT_EQ(bmp.ScanLine(y)[3] | bmp.ScanLine(y)[7], 0);
    }
    TBitmap again;
    again.LoadFromBytes(bmp.SaveToBytes());
    EXPECT_EQ(again, bmp);
  }
}

TEST(BitmapRead, DibWithoutFileHeader) {
  // Only file[10] is read because the offset is below 256: 14 + 40 + 4 * 4 palette bytes = 70.
  const Bytes file = Build(ReadCases()[3].parts);  // 8-bit top-down
  const std::size_t offBits = file[10];
  TBitmap bmp;
  // The header span runs from the info header through the colour table, and the bits span is the
  // rows alone.
  bmp.LoadFromDIB(std::span(file).subspan(14, offBits - 14), std::span(file).subspan(offBits));
  EXPECT_EQ(bmp.Pixel(0, 0), kRed);
  EXPECT_EQ(bmp.Pixel(0, 1), kBlue);
}

TEST(BitmapRead, RleMovesAndOddLiteralRuns) {
  // 5 x 3 at 8 bits, bottom row first: a literal run of 3 (padded to an even count of bytes),
  // a run of 2, end of line; a move right 2 and up 1 (to the top row), a run of 1, end of
  // bitmap. Pixels not reached keep index 0.
  const BmpParts p{
      40, 5, 3, 8, 1, {}, kFourColours, 4, {0, 3, 1, 2, 3, 0, 2, 2, 0, 0, 0, 2, 2, 1, 1, 1, 0, 1}};
  // Trace: 00 03 is a literal of indices 1, 2, 3 plus one pad byte. 02 02 writes two greens. 00 00
  // ends the bottom row. 00 02 02 01 moves right 2 and up 1 from the start of the middle row,
  // reaching (2, 0). 01 01 writes one red, and 00 01 ends the bitmap.
  TBitmap bmp;
  bmp.LoadFromBytes(Build(p));
  const TColor expected[3][5] = {{clBlack, clBlack, kRed, clBlack, clBlack},
                                 {clBlack, clBlack, clBlack, clBlack, clBlack},
                                 {kRed, kGreen, kBlue, kGreen, kGreen}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(bmp.Pixel(x, y), expected[y][x]) << x << "," << y;
}

TEST(BitmapRead, MalformedInputIsRejectedWithAMessage) {
  // A valid 2 x 2 24-bit file of 70 bytes, with 16 bytes of rows, that each case damages in one
  // place.
  const Bytes good = Build({40, 2, 2, 24, 0, {}, {}, 0, Bytes(16, 0x55)});
  // Each helper returns a changed copy of good. field writes 32 bits at a file offset, and field16
  // writes 16 bits.
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  auto field = [&](std::size_t at, std::uint32_t v) {
    return with([=](Bytes& b) { PutU32At(b, at, v); });
  };
  auto field16 = [&](std::size_t at, std::uint16_t v) {
    return with([=](Bytes& b) {
      b[at] = static_cast<std::uint8_t>(v);
      b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    });
  };
  struct Case {
    const char* name;
    Bytes bytes;
    // A phrase that the error message must contain. Offsets used: 10 pixel offset, 14 header size,
    // 18 width, 22 height, 28 bit count, 30 compression.
    const char* says;
  } cases[] = {
      {"empty", {}, "shorter than"},
      {"13 bytes", Bytes(good.begin(), good.begin() + 13), "shorter than"},
      {"signature", with([](Bytes& b) { b[1] = 'N'; }), "signature"},
      {"header cut", Bytes(good.begin(), good.begin() + 30), "info header"},
      {"rows cut", Bytes(good.begin(), good.end() - 8), "need 14 bytes"},
      {"offset inside headers", field(10, 20), "inside the headers"},
      {"offset beyond end", field(10, 1000), "beyond the end"},
      {"header size 41", field(14, 41), "header size 41"},
      {"header size 124, short file", field(14, 124), "info header"},
      {"width 0", field(18, 0), "no pixels"},
      {"width negative", field(18, 0xFFFFFFFF), "no pixels"},
      {"height 0", field(22, 0), "no pixels"},
      {"height most negative", field(22, 0x80000000), "above the limit"},
      {"width 40000", field(18, 40000), "above the limit"},
      {"30000 x 30000", with([](Bytes& b) {
         PutU32At(b, 18, 30000);
         PutU32At(b, 22, 30000);
       }),
       "above the limit"},
      {"10000 x 10000, 16 bytes", with([](Bytes& b) {
         // The rows of a 10000 x 10000 24-bit image need 30000 bytes each, but only 16 are given,
         // so the failure is about the row data.
         PutU32At(b, 18, 10000);
         PutU32At(b, 22, 10000);
       }),
       "need"},
      {"bit count 7", field16(28, 7), "bit count 7"},
      {"bit count 0", field16(28, 0), "bit count 0"},
      {"JPEG compression", field(30, 4), "compression 4"},
      {"RLE8 at 24 bits", field(30, 1), "compression 1"},
      {"bit fields at 24 bits", field(30, 3), "bit fields"},
      {"non-contiguous mask",
       Build({40, 1, 1, 16, 3, {0x0F0F, 0x00F0, 0x000F}, {}, 0, {0, 0, 0, 0}}), "mask 0x00000F0F"},
      {"mask wider than 16 bits",
       Build({40, 1, 1, 16, 3, {0x1F0000, 0x00F0, 0x000F}, {}, 0, {0, 0, 0, 0}}), "mask"},
      {"300 colours at 8 bits", Build({40, 1, 1, 8, 0, {}, {}, 300, {0, 0, 0, 0}}), "300 colours"},
      {"colour table cut", Build({40, 1, 1, 8, 0, {}, {1, 2}, 0, {}}), "colour table"},
      {"RLE literal cut", Build({40, 4, 1, 8, 1, {}, kFourColours, 4, {0, 4, 1, 2}}),
       "literal run"},
      {"RLE move cut", Build({40, 4, 1, 8, 1, {}, kFourColours, 4, {0, 2, 1}}), "move escape"},
      {"RLE huge image", Build({40, 30000, 8000, 8, 1, {}, kFourColours, 4, {0, 1}}),
       "run-length data"},
      {"RLE top-down", Build({40, 2, -2, 8, 1, {}, kFourColours, 4, {0, 1}}), "top-down"},
  };
  // Each bad file must throw EBitmapError. Its message must name the specific problem and also
  // contain "offset".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bmp;
    try {
      bmp.LoadFromBytes(c.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const EBitmapError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
      EXPECT_NE(message.find("offset"), std::string::npos) << message;
    }
  }
}

// 14 bytes is the first stored row with its padding (8 bytes), plus the 6 pixel bytes of the last
// one. The last stored row is the top row, so Pixel(1, 0) reads the final bytes.
TEST(BitmapRead, LastRowMayLackItsPadding) {
  const Bytes file = Build({40, 2, 2, 24, 0, {}, {}, 0, Bytes(14, 0x11)});
  TBitmap bmp;
  ASSERT_NO_THROW(bmp.LoadFromBytes(file));
  EXPECT_EQ(bmp.Pixel(1, 0), RGB(0x11, 0x11, 0x11));
}

// The error for an unreadable file must include the path. An empty TBitmap cannot be saved at all.
TEST(BitmapRead, MissingFileNamesThePath) {
  TBitmap bmp;
  try {
    bmp.LoadFromFile("/nonexistent/quillmark.bmp");
    ADD_FAILURE() << "loaded";
  } catch (const EBitmapError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/quillmark.bmp"), std::string::npos);
  }
  EXPECT_THROW(TBitmap().SaveToBytes(), EBitmapError);  // no pixels, no file
}

TEST(BitmapPixels, FormatsConvertAndKeepWhatTheyCan) {
  TBitmap bmp(2, 1, pf24bit);
  bmp.SetPixel(0, 0, RGB(255, 128, 7));
  bmp.SetPixel(1, 0, clWindow);  // system colours resolve
  EXPECT_EQ(bmp.Pixel(1, 0), clWhite);
  // Reading outside the image returns clNone rather than throwing.
  EXPECT_EQ(bmp.Pixel(2, 0), clNone);

  TBitmap b15 = bmp;
  b15.SetPixelFormat(pf15bit);
  // At 5 bits, 255, 128, 7 become 31, 16, 0. These expand back by (v << 3) | (v >> 2), giving 255,
  // 132, 0.
  EXPECT_EQ(b15.Pixel(0, 0), RGB(255, 132, 0));
  TBitmap b16 = bmp;
  b16.SetPixelFormat(pf16bit);
  // Green keeps 6 bits: 128 >> 2 = 32, and (32 << 2) | (32 >> 4) = 130. Blue 7 still drops to 0.
  EXPECT_EQ(b16.Pixel(0, 0), RGB(255, 130, 0));

  // Converting to 8 bits builds a 256-entry palette, and here teal and white come back exactly.
  TBitmap b8 = bmp;
  b8.SetPixel(0, 0, clTeal);
  b8.SetPixelFormat(pf8bit);
  EXPECT_EQ(b8.Palette().size(), 256u);
  EXPECT_EQ(b8.Pixel(0, 0), clTeal);
  EXPECT_EQ(b8.Pixel(1, 0), clWhite);

  TBitmap mono(9, 1, pf1bit);
  mono.SetPalette({kRed, kBlue});
  mono.SetRawPixel(8, 0, 1);
  mono.SetPixelFormat(pf8bit);  // a larger palette keeps indices and colours
  EXPECT_EQ(mono.RawPixel(8, 0), 1u);
  EXPECT_EQ(mono.Pixel(8, 0), kBlue);
  EXPECT_EQ(mono.Pixel(0, 0), kRed);
  mono.SetPixelFormat(pf32bit);
  EXPECT_EQ(mono.Pixel(8, 0), kBlue);
  // Nine pixels at 4 bytes each give 36 bytes, already a multiple of 4.
  EXPECT_EQ(mono.BytesPerScanLine(), 36);
}

// Resizing keeps pixels in the overlap and fills new rows with black. At 4 bits, 2 pixels need one
// byte, padded to 4. An over-large or negative size throws.
TEST(BitmapPixels, SetSizeKeepsTheSharedPixels) {
  TBitmap bmp(3, 3, pf4bit);
  bmp.SetPixel(1, 1, kRed);
  bmp.SetSize(2, 5);
  EXPECT_EQ(bmp.Pixel(1, 1), kRed);
  EXPECT_EQ(bmp.Pixel(1, 4), clBlack);
  EXPECT_EQ(bmp.BytesPerScanLine(), 4);
  EXPECT_THROW(bmp.SetSize(40000, 1), EBitmapError);
  EXPECT_THROW(bmp.SetSize(-1, 1), EBitmapError);
}

// Until a colour is set, the transparent colour is the bottom-left pixel. Setting one switches the
// mode to tmFixed.
TEST(BitmapPixels, TransparentColourIsBottomLeftUntilFixed) {
  TBitmap bmp(2, 2, pf24bit);
  bmp.SetPixel(0, 1, kGreen);
  EXPECT_EQ(bmp.TransparentColor(), kGreen);
  bmp.SetTransparentColor(kRed);
  EXPECT_EQ(bmp.TransparentMode(), TTransparentMode::tmFixed);
  EXPECT_EQ(bmp.TransparentColor(), kRed);
}

TEST(BitmapRop, TruthTables) {
  // With pattern 0xF0, source 0xCC and destination 0xAA in every channel, bit i of the result
  // is the operation's answer for (P, S, D) = bits of i, so the result is the table itself.
  const std::uint32_t P = 0xF0F0F0, S = 0xCCCCCC, D = 0xAAAAAA;
  struct Case {
    TRasterOp rop;
    std::uint32_t expected;
  } cases[] = {
      {SRCCOPY, S},         {SRCPAINT, S | D},     {SRCAND, S & D},         {SRCINVERT, S ^ D},
      {SRCERASE, S & ~D},   {NOTSRCCOPY, ~S},      {NOTSRCERASE, ~(S | D)}, {MERGECOPY, P & S},
      {MERGEPAINT, ~S | D}, {PATCOPY, P},          {PATINVERT, P ^ D},      {DSTINVERT, ~D},
      {BLACKNESS, 0},       {WHITENESS, 0xFFFFFF}, {PATPAINT, P | ~S | D},
  };
  // The expected value is masked to 24 bits because ~ also sets the top byte.
  for (const auto& c : cases)
    EXPECT_EQ(ApplyRasterOp(c.rop, TColor(P), TColor(S), TColor(D)),
              static_cast<TColor>(c.expected & 0xFFFFFF))
        << std::hex << c.rop;
}

// SRCAND with the mask keeps the page where the mask is white and clears it where it is black.
// SRCPAINT then ORs in the image, whose black areas leave the page untouched.
TEST(BitmapRop, MaskAndThenPaintGivesATransparentSprite) {
  TBitmap page(3, 1, pf32bit);
  page.SetPixel(0, 0, RGB(10, 20, 30));
  page.SetPixel(1, 0, RGB(40, 50, 60));
  page.SetPixel(2, 0, RGB(70, 80, 90));
  TBitmap mask(3, 1, pf1bit);  // white where the page shows through
  mask.SetPixel(0, 0, clWhite);
  mask.SetPixel(2, 0, clWhite);
  TBitmap image(3, 1, pf24bit);  // black where the page shows through
  image.SetPixel(1, 0, RGB(200, 100, 50));
  {
    TBitmapCanvas canvas(page);
    canvas.CopyRect({0, 0, 3, 1}, mask, {0, 0, 3, 1}, SRCAND);
    EXPECT_EQ(page.Pixel(1, 0), clBlack);
    canvas.CopyRect({0, 0, 3, 1}, image, {0, 0, 3, 1}, SRCPAINT);
  }
  EXPECT_EQ(page.Pixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(page.Pixel(1, 0), RGB(200, 100, 50));
  EXPECT_EQ(page.Pixel(2, 0), RGB(70, 80, 90));
}

// A 2 x 2 source stretched to 4 x 4 gives each source pixel a 2 x 2 block. Destination rectangles
// are given as left, top, right, bottom.
TEST(BitmapRop, StretchesNearestMirrorsAndClips) {
  TBitmap src(2, 2, pf24bit);
  src.SetPixel(0, 0, kRed);
  src.SetPixel(1, 0, kGreen);
  src.SetPixel(0, 1, kBlue);
  src.SetPixel(1, 1, clWhite);
  TBitmap dst(4, 4, pf24bit);  // converted for the canvas and back
  {
    TBitmapCanvas canvas(dst);
    canvas.CopyRect({0, 0, 4, 4}, src, {0, 0, 2, 2});
  }
  EXPECT_EQ(dst.PixelFormat(), pf24bit);
  EXPECT_EQ(dst.Pixel(1, 1), kRed);
  EXPECT_EQ(dst.Pixel(2, 1), kGreen);
  EXPECT_EQ(dst.Pixel(1, 2), kBlue);
  EXPECT_EQ(dst.Pixel(3, 3), clWhite);
  {
    TBitmapCanvas canvas(dst);
    canvas.CopyRect({4, 0, 0, 4}, src, {0, 0, 2, 2});                // mirrored left to right
    canvas.CopyRect({-1, -1, 1, 1}, src, {0, 0, 2, 2}, NOTSRCCOPY);  // partly outside
    canvas.CopyRect({3, 3, 4, 4}, src, {5, 5, 6, 6});                // source outside: nothing
  }
  // After mirroring, destination x = 3 takes source x = 0, so the top-right is red and (3, 3) is
  // the blue bottom-left.
  EXPECT_EQ(dst.Pixel(3, 0), kRed);
  EXPECT_EQ(dst.Pixel(0, 3), clWhite);
  EXPECT_EQ(dst.Pixel(0, 0), RGB(0, 0, 0));  // not white: that was source (1, 1), inverted
  EXPECT_EQ(dst.Pixel(3, 3), kBlue);
}

// In nearest mode, the two source pixels each fill two of the four destination columns 2 to 5, and
// columns outside the rectangle keep the red fill. In smooth mode, the result must be a
// non-decreasing grey ramp with zero fourth bytes.
TEST(BitmapDraw, StretchDrawNearestAndSmooth) {
  TBitmap src(2, 1, pf8bit);
  src.SetPixel(1, 0, clWhite);
  TBitmap dst(8, 1, pf32bit);
  TBitmapCanvas canvas(dst);
  canvas.FillRect({0, 0, 8, 1}, kRed);
  canvas.StretchDraw({2, 0, 6, 1}, src);
  const TColor nearest[8] = {kRed, kRed, clBlack, clBlack, clWhite, clWhite, kRed, kRed};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Pixel(x, 0), nearest[x]) << x;

  canvas.StretchDraw({0, 0, 8, 1}, src, TStretchMode::smSmooth);
  int previous = -1;
  for (int x = 0; x < 8; ++x) {
    const TColor c = dst.Pixel(x, 0);
    const int r = c & 0xFF;
    EXPECT_EQ(r, (c >> 8) & 0xFF);  // grey
    EXPECT_GE(r, previous);
    previous = r;
    EXPECT_EQ(dst.ScanLine(0)[4 * x + 3], 0);
  }
  EXPECT_LT(dst.Pixel(0, 0) & 0xFF, 40);
  EXPECT_GT(dst.Pixel(7, 0) & 0xFF, 215);
  EXPECT_GT(dst.Pixel(4, 0) & 0xFF, dst.Pixel(3, 0) & 0xFF);
}

// Draw skips source pixels equal to the transparent colour, so the blue destination shows through
// there.
TEST(BitmapDraw, TransparentSourceLeavesItsKeyColourOut) {
  TBitmap sprite(2, 1, pf24bit);
  sprite.SetPixel(0, 0, kGreen);
  sprite.SetPixel(1, 0, kRed);
  sprite.SetTransparent(true);
  sprite.SetTransparentColor(kGreen);
  TBitmap dst(2, 1, pf32bit);
  dst.Fill(kBlue);
  TBitmapCanvas canvas(dst);
  canvas.Draw(0, 0, sprite);
  EXPECT_EQ(dst.Pixel(0, 0), kBlue);
  EXPECT_EQ(dst.Pixel(1, 0), kRed);
}

// Path coordinates are shifted by the origin (10, 10). The square at 11 with size 2 covers pixels
// 1 to 2. The line at 14.5 runs through the middle of row 4 across all six pixels.
TEST(BitmapDraw, PathsFillWithTheBrushAndStrokeWithThePen) {
  TBitmap dst(6, 6, pf8bit);
  {
    TBitmapCanvas canvas(dst);
    TCanvasPath square;
    square.Rectangle(11, 11, 2, 2);
    TBrush red;
    red.Color = kRed;
    TPen none;
    none.Style = TPenStyle::psClear;
    canvas.DrawPath(square, none, &red, 10, 10);  // (10, 10) is the canvas's top-left pixel
    TCanvasPath line;
    line.MoveTo(10, 14.5);
    line.LineTo(16, 14.5);
    TPen blue;
    blue.Color = kBlue;
    canvas.DrawPath(line, blue, nullptr, 10, 10);
  }
  EXPECT_EQ(dst.PixelFormat(), pf8bit);
  EXPECT_EQ(dst.Pixel(1, 1), kRed);
  EXPECT_EQ(dst.Pixel(2, 2), kRed);
  EXPECT_EQ(dst.Pixel(0, 0), clBlack);
  EXPECT_EQ(dst.Pixel(3, 2), clBlack);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.Pixel(x, 4), kBlue) << x;
}

// Hatch lines fall at offset 3 within each 8 x 8 tile, counted from the canvas origin. The
// unhatched pixels must keep the green fill.
TEST(BitmapDraw, HatchesRepeatEveryEightPixelsAndLeaveTheRestAlone) {
  // Each hatch style as the pixels of one 8x8 tile that carry the brush colour.
  const struct {
    TBrushStyle style;
    bool (*inked)(int x, int y);
  } rows[] = {
      {TBrushStyle::bsHorizontal, [](int, int y) { return y == 3; }},
      {TBrushStyle::bsVertical, [](int x, int) { return x == 3; }},
      {TBrushStyle::bsCross, [](int x, int y) { return x == 3 || y == 3; }},
  };
  for (const auto& row : rows) {
    TBitmap dst(16, 16, pf32bit);
    dst.Fill(kGreen);
    {
      TBitmapCanvas canvas(dst);
      TCanvasPath box;
      box.Rectangle(0, 0, 16, 16);
      TBrush hatch;
      hatch.Color = kRed;
      hatch.Style = row.style;
      TPen none;
      none.Style = TPenStyle::psClear;
      canvas.DrawPath(box, none, &hatch);
    }
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(dst.Pixel(x, y), row.inked(x % 8, y % 8) ? kRed : kGreen)
            << static_cast<int>(row.style) << " at " << x << "," << y;
  }
}

TEST(BitmapDraw, DashesScaleWithThePenWidth) {
  // A dash is three units and a gap one, a unit being twice the pen's width.
  for (int width : {1, 2}) {
    TBitmap dst(40, 4, pf32bit);
    dst.Fill(clWhite);
    {
      TBitmapCanvas canvas(dst);
      TCanvasPath line;
      // Row 2 covered whole: an odd width centred on the middle of the row.
      const double y = width % 2 == 1 ? 2.5 : 2;
      line.MoveTo(0, y);
      line.LineTo(40, y);
      TPen dashed;
      dashed.Style = TPenStyle::psDash;
      dashed.Width = width;
      canvas.DrawPath(line, dashed, nullptr);
    }
    // The period is 8 times the width. At width 1, pixels 0 to 5 of every 8 are black. At width 2,
    // pixels 0 to 11 of every 16 are black.
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(dst.Pixel(x, 2) == clBlack, x % (8 * width) < 6 * width) << width << " at " << x;
  }
}

// A turn of +90 moves the top-right corner to the top-left, swaps width and height, and keeps the
// 4-bit format. A turn of 270 followed by 360 must restore the source exactly.
TEST(BitmapDraw, QuarterTurnsAreExact) {
  TBitmap src(3, 2, pf4bit);
  src.SetPixel(0, 0, kRed);   // top-left
  src.SetPixel(2, 0, kBlue);  // top-right
  TBitmap left = RotateBitmap(src, 90);
  ASSERT_EQ(left.Width(), 2);
  ASSERT_EQ(left.Height(), 3);
  EXPECT_EQ(left.PixelFormat(), pf4bit);
  EXPECT_EQ(left.Pixel(0, 0), kBlue);  // top-right comes to the top-left
  EXPECT_EQ(left.Pixel(0, 2), kRed);
  TBitmap right = RotateBitmap(src, -90);
  EXPECT_EQ(right.Pixel(1, 0), kRed);
  EXPECT_EQ(right.Pixel(1, 2), kBlue);
  TBitmap half = RotateBitmap(src, 180);
  EXPECT_EQ(half.Pixel(2, 1), kRed);
  EXPECT_EQ(half.Pixel(0, 1), kBlue);
  EXPECT_EQ(RotateBitmap(RotateBitmap(left, 270), 360), src);
}

// Any other angle yields a pf32bit image whose size fits the rotated square. Here 10 * sqrt(2) is
// about 14.14, which rounds up to 15. The uncovered corners take the given background colour.
TEST(BitmapDraw, AnyAngleThroughCairo) {
  TBitmap src(10, 10, pf24bit);
  src.Fill(kBlue);
  TBitmap turned = RotateBitmap(src, 45, clWhite);
  EXPECT_EQ(turned.PixelFormat(), pf32bit);
  EXPECT_EQ(turned.Width(), 15);
  EXPECT_EQ(turned.Height(), 15);
  EXPECT_EQ(turned.Pixel(7, 7), kBlue);
  EXPECT_EQ(turned.Pixel(0, 0), clWhite);
  EXPECT_EQ(turned.Pixel(14, 14), clWhite);
}

// Our BMP output read back by ImageMagick (ctest label "reader").
TEST(BitmapReader, IdentifyReadsOurFiles) {
  if (std::system("command -v identify >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "identify is not installed";
  // The folder name includes the process id, so that concurrent runs get separate folders.
  const auto dir =
      std::filesystem::temp_directory_path() / ("quillmark_bmp_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap bmp(3, 2, format);
    if (format == pf1bit) bmp.SetPalette({clBlack, kRed});
    bmp.SetPixel(0, 0, kRed);
    bmp.SetPixel(1, 0, clWhite);
    bmp.SetPixel(2, 1, kBlue);
    // Files are named by bits per pixel, for example f24.bmp.
    const auto path = (dir / ("f" + std::to_string(BitsPerPixel(format)) + ".bmp")).string();
    bmp.SaveToFile(path);
    // identify prints width, height and the hex colours of pixels (0, 0) and (2, 1).
    const std::string command =
        "identify -format '%w %h %[hex:p{0,0}] %[hex:p{2,1}]' " + path + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << out;
    // Blue is not in the black-and-red 1-bit palette, and that pixel reads back as black.
    const std::string blue = format == pf1bit ? "000000" : "0000FF";
    EXPECT_EQ(out, "3 2 FF0000 " + blue) << "bits " << BitsPerPixel(format);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
