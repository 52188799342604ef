// CCITT fax coding of bi-level pictures, as PDF's CCITTFaxDecode filter reads it: Group 3
// one-dimensional (Modified Huffman, K = 0) and Group 4 (K < 0), from the code tables of ITU-T
// T.4 and T.6. Rows are written without EOL codes and without byte alignment, so the decode
// parameters need no /EndOfLine or /EncodedByteAlign; the data ends with the end-of-block marker
// the filter expects by default (/EndOfBlock true): six EOLs (RTC) for Group 3, two (EOFB) for
// Group 4. Pixels code as black or white; with PDF's default /BlackIs1 false the filter turns
// black into 0, which DeviceGray shows as black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

// A bi-level picture: rows top first, each (Width + 7) / 8 bytes with the leftmost pixel in the
// high bit of its byte; a set bit is a black pixel.
struct TgtBilevelImage {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Bits;

  TgtBilevelImage() = default;
  TgtBilevelImage(int width, int height);  // all white; negative sides count as 0
  int BytesPerRow() const { return (Width + 7) / 8; }
  // (x, y) must lie inside the picture.
  bool Black(int x, int y) const;
  void SetBlack(int x, int y, bool black = true);
};

// The picture at one bit per pixel: black where the pixel is darker than mid-grey (luminance
// with the ITU-R BT.601 weights below 50%), white elsewhere.
TgtBilevelImage ThresholdBitmap(const TBitmap& bitmap);

enum class TgtCCITTScheme { csGroup3OneD, csGroup4 };

// The coded picture, padded with 0 bits to a whole byte. A picture without pixels codes as the
// end-of-block marker alone. Bits must hold Height rows of BytesPerRow() bytes.
std::string EncodeCCITTFax(const TgtBilevelImage& image, TgtCCITTScheme scheme);
