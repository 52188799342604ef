// CCITT fax codes of small bi-level pictures, worked out by hand from the code tables of ITU-T
// T.4 (terminating codes, Table 2; make-up codes, Table 3; extended make-up codes, Table 4) and
// T.6 (mode codes, Table 1); and the one-bit conversion of colour bitmaps.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "gtCCITTEncoder.h"

namespace {

// A picture from rows of '.' (white) and 'X' (black).
TgtBilevelImage Rows(std::initializer_list<std::string> rows) {
  TgtBilevelImage image(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const std::string& row : rows) {
    for (int x = 0; x < image.Width; ++x)
      image.SetBlack(x, y, row[static_cast<std::size_t>(x)] == 'X');
    ++y;
  }
  return image;
}

// One row of runs, alternately white and black, starting with white.
TgtBilevelImage Runs(std::initializer_list<int> runs) {
  int width = 0;
  for (int run : runs) width += run;
  TgtBilevelImage image(width, 1);
  int x = 0;
  bool black = false;
  for (int run : runs) {
    for (int i = 0; i < run; ++i) image.SetBlack(x++, 0, black);
    black = !black;
  }
  return image;
}

// Bits written as '0' and '1' (anything else is ignored), filled up with 0 bits to a byte.
std::string Bytes(const std::string& bits) {
  std::string out;
  int count = 0, byte = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') continue;
    byte = byte << 1 | (c - '0');
    if (++count == 8) {
      out += static_cast<char>(byte);
      count = byte = 0;
    }
  }
  if (count > 0) out += static_cast<char>(byte << (8 - count));
  return out;
}

const std::string kEol = "000000000001 ";
const std::string kRtc = kEol + kEol + kEol + kEol + kEol + kEol;  // Group 3: six EOLs
const std::string kEofb = kEol + kEol;                             // Group 4: two EOLs

struct TCase {
  const char* Name;
  TgtBilevelImage Image;
  std::string Group3;  // Modified Huffman codes of the rows, before the RTC
  std::string Group4;  // two-dimensional codes of the rows, before the EOFB
};

std::vector<TCase> Cases() {
  return {
      // A white row of 8: white 8 is 10011. In Group 4 the row above is white too: a1 and b1 are
      // both the end of the row, V0.
      {"AllWhiteRow", Rows({"........"}), "10011", "1"},
      // One black pixel: white 0 (00110101), black 1 (010). Group 4: a1 = 0, b1 = 1 (the end
      // of the white row above), VL1 (010); then a1 = b1 = 1, V0.
      {"OneBlackPixel", Rows({"X"}), "00110101 010", "010 1"},
      // Runs across the make-up boundaries: white 70 = 64 (11011) + 6 (1110); black 1800 = 1792
      // (00000001000, shared by both colours) + 8 (000101); white 130 = 128 (10010) + 2 (0111).
      // Group 4: b1 is the end of the row, far from a1: horizontal (001) with the same run
      // codes for white 70 and black 1800; then white 130 ends at b1, V0.
      {"MakeUpCodes", Runs({70, 1800, 130}), "11011 1110  00000001000 000101  10010 0111",
       "001 11011 1110 00000001000 000101  1"},
      // A white row of 5000: 2560 (000000011111), then 2440 = 2432 (000000011101) + 8 (10011).
      {"VeryWideWhiteRow", Runs({5000}), "000000011111 000000011101 10011", "1"},
      // Black 2700 from the first pixel: white 0, then 2560 (000000011111), 128 in black's
      // make-up codes (000011001000) and black 12 (0000111). Group 4: horizontal, white 0 and
      // black 2700 (a1 = 0, b1 = 2700), which ends the row.
      {"LongBlackRun", Runs({0, 2700}), "00110101 000000011111 000011001000 0000111",
       "001 00110101 000000011111 000011001000 0000111"},
      // Group 4 modes, each row coded against the one above:
      //   row 1 (..XX....): b1 is the end of the row, 6 away from a1 = 2: horizontal, white 2
      //     (0111), black 2 (11); then a1 = b1 = 8, V0.  001 0111 11 1
      //   row 2 (...X....): a1 = 3, b1 = 2: VR1 (011); a1 = b1 = 4: V0; a1 = b1 = 8: V0.
      //   row 3 (..XX....): a1 = 2, b1 = 3: VL1 (010); a1 = b1 = 4: V0; a1 = b1 = 8: V0.
      //   row 4 (........): b2 = 4 lies before a1 = 8: pass (0001), a0 = 4; a1 = b1 = 8: V0.
      // Group 3: white 2, black 2, white 4 (1011); white 3 (1000), black 1 (010), white 4; the
      // first row again; white 8.
      {"VerticalPassAndHorizontalModes", Rows({"..XX....", "...X....", "..XX....", "........"}),
       "0111 11 1011  1000 010 1011  0111 11 1011  10011",
       "001 0111 11 1  011 1 1  010 1 1  0001 1"},
      // Vertical offsets of two and three:
      //   row 1 (...XXXX.....): horizontal, white 3 (1000), black 4 (011); then V0.
      //   row 2 (.XXXXXXXX...): a1 = 1, b1 = 3: VL2 (000010); a1 = 9, b1 = 7: VR2 (000011);
      //     V0.
      //   row 3 (....XX......): a1 = 4, b1 = 1: VR3 (0000011); a1 = 6, b1 = 9: VL3 (0000010);
      //     V0.
      //   row 4 (.XXXXXXXX...): a1 = 1, b1 = 4: VL3; a1 = 9, b1 = 6: VR3; V0.
      // Group 3: white 3, black 4, white 5 (1100); white 1 (000111), black 8 (000101), white 3;
      // white 4 (1011), black 2 (11), white 6 (1110); the second row again.
      {"VerticalTwoAndThree",
       Rows({"...XXXX.....", ".XXXXXXXX...", "....XX......", ".XXXXXXXX..."}),
       "1000 011 1100  000111 000101 1000  1011 11 1110  000111 000101 1000",
       "001 1000 011 1  000010 000011 1  0000011 0000010 1  0000010 0000011 1"},
  };
}

}  // namespace

TEST(CCITTEncoder, KnownCodes) {
  for (const TCase& c : Cases()) {
    EXPECT_EQ(EncodeCCITTFax(c.Image, TgtCCITTScheme::csGroup3OneD), Bytes(c.Group3 + kRtc))
        << c.Name;
    EXPECT_EQ(EncodeCCITTFax(c.Image, TgtCCITTScheme::csGroup4), Bytes(c.Group4 + kEofb)) << c.Name;
  }
}

TEST(CCITTEncoder, APictureWithoutPixelsIsTheEndMarkerAlone) {
  for (const TgtBilevelImage& empty : {TgtBilevelImage(0, 5), TgtBilevelImage(5, 0)}) {
    EXPECT_EQ(EncodeCCITTFax(empty, TgtCCITTScheme::csGroup3OneD), Bytes(kRtc));
    EXPECT_EQ(EncodeCCITTFax(empty, TgtCCITTScheme::csGroup4), Bytes(kEofb));
  }
}

TEST(CCITTEncoder, DarkerThanMidGreyIsBlack) {
  struct TShade {
    TColor Color;
    bool Black;
  };
  // Luminance 0.299 R + 0.587 G + 0.114 B against 127.5.
  const std::vector<TShade> shades{
      {clBlack, true},
      {clWhite, false},
      {RGB(127, 127, 127), true},
      {RGB(128, 128, 128), false},
      {RGB(255, 0, 0), true},
      {RGB(0, 255, 0), false},
      {RGB(0, 0, 255), true},
      {RGB(255, 255, 0), false},
      {RGB(0, 255, 255), false},
  };
  for (TPixelFormat format : {pf24bit, pf32bit, pf8bit}) {
    TBitmap bitmap(static_cast<int>(shades.size()), 1, format);
    for (std::size_t i = 0; i < shades.size(); ++i)
      bitmap.SetPixel(static_cast<int>(i), 0, shades[i].Color);
    const TgtBilevelImage image = ThresholdBitmap(bitmap);
    ASSERT_EQ(image.Width, bitmap.Width());
    for (std::size_t i = 0; i < shades.size(); ++i) {
      // An 8-bit palette has no exact mid-greys; its nearest entries are checked for what they are.
      const TColor stored = bitmap.Pixel(static_cast<int>(i), 0);
      const auto c = static_cast<std::uint32_t>(stored);
      const bool dark =
          299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF) < 127500;
      if (format != pf8bit) {
        EXPECT_EQ(dark, shades[i].Black) << i;
      }
      EXPECT_EQ(image.Black(static_cast<int>(i), 0), dark)
          << i << " format " << static_cast<int>(format);
    }
  }
  // A one-bit bitmap keeps its pixels.
  TBitmap mono(10, 2, pf1bit);
  mono.Fill(clWhite);
  mono.SetPixel(3, 0, clBlack);
  mono.SetPixel(9, 1, clBlack);
  const TgtBilevelImage image = ThresholdBitmap(mono);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 10; ++x)
      EXPECT_EQ(image.Black(x, y), (x == 3 && y == 0) || (x == 9 && y == 1)) << x << "," << y;
}
