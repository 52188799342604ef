#include "gtCCITTEncoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "Bitmap.h"
#include "InternalError.h"

namespace {

// A code word: its bits in the low `Length` bits of `Bits`, first bit sent highest.
struct TCode {
  std::uint16_t Bits;
  std::uint8_t Length;
};

// ITU-T T.4 Table 2: terminating codes, run lengths 0 to 63.
constexpr std::array<TCode, 64> kWhiteTerminating{{
    {0x35, 8}, {0x07, 6}, {0x07, 4}, {0x08, 4}, {0x0B, 4}, {0x0C, 4}, {0x0E, 4}, {0x0F, 4},
    {0x13, 5}, {0x14, 5}, {0x07, 5}, {0x08, 5}, {0x08, 6}, {0x03, 6}, {0x34, 6}, {0x35, 6},
    {0x2A, 6}, {0x2B, 6}, {0x27, 7}, {0x0C, 7}, {0x08, 7}, {0x17, 7}, {0x03, 7}, {0x04, 7},
    {0x28, 7}, {0x2B, 7}, {0x13, 7}, {0x24, 7}, {0x18, 7}, {0x02, 8}, {0x03, 8}, {0x1A, 8},
    {0x1B, 8}, {0x12, 8}, {0x13, 8}, {0x14, 8}, {0x15, 8}, {0x16, 8}, {0x17, 8}, {0x28, 8},
    {0x29, 8}, {0x2A, 8}, {0x2B, 8}, {0x2C, 8}, {0x2D, 8}, {0x04, 8}, {0x05, 8}, {0x0A, 8},
    {0x0B, 8}, {0x52, 8}, {0x53, 8}, {0x54, 8}, {0x55, 8}, {0x24, 8}, {0x25, 8}, {0x58, 8},
    {0x59, 8}, {0x5A, 8}, {0x5B, 8}, {0x4A, 8}, {0x4B, 8}, {0x32, 8}, {0x33, 8}, {0x34, 8},
}};

constexpr std::array<TCode, 64> kBlackTerminating{{
    {0x37, 10}, {0x02, 3},  {0x03, 2},  {0x02, 2},  {0x03, 3},  {0x03, 4},  {0x02, 4},  {0x03, 5},
    {0x05, 6},  {0x04, 6},  {0x04, 7},  {0x05, 7},  {0x07, 7},  {0x04, 8},  {0x07, 8},  {0x18, 9},
    {0x17, 10}, {0x18, 10}, {0x08, 10}, {0x67, 11}, {0x68, 11}, {0x6C, 11}, {0x37, 11}, {0x28, 11},
    {0x17, 11}, {0x18, 11}, {0xCA, 12}, {0xCB, 12}, {0xCC, 12}, {0xCD, 12}, {0x68, 12}, {0x69, 12},
    {0x6A, 12}, {0x6B, 12}, {0xD2, 12}, {0xD3, 12}, {0xD4, 12}, {0xD5, 12}, {0xD6, 12}, {0xD7, 12},
    {0x6C, 12}, {0x6D, 12}, {0xDA, 12}, {0xDB, 12}, {0x54, 12}, {0x55, 12}, {0x56, 12}, {0x57, 12},
    {0x64, 12}, {0x65, 12}, {0x52, 12}, {0x53, 12}, {0x24, 12}, {0x37, 12}, {0x38, 12}, {0x27, 12},
    {0x28, 12}, {0x58, 12}, {0x59, 12}, {0x2B, 12}, {0x2C, 12}, {0x5A, 12}, {0x66, 12}, {0x67, 12},
}};

// T.4 Table 3: make-up codes for 64, 128, ... 1728.
constexpr std::array<TCode, 27> kWhiteMakeUp{{
    {0x1B, 5}, {0x12, 5}, {0x17, 6}, {0x37, 7}, {0x36, 8}, {0x37, 8}, {0x64, 8},
    {0x65, 8}, {0x68, 8}, {0x67, 8}, {0xCC, 9}, {0xCD, 9}, {0xD2, 9}, {0xD3, 9},
    {0xD4, 9}, {0xD5, 9}, {0xD6, 9}, {0xD7, 9}, {0xD8, 9}, {0xD9, 9}, {0xDA, 9},
    {0xDB, 9}, {0x98, 9}, {0x99, 9}, {0x9A, 9}, {0x18, 6}, {0x9B, 9},
}};

constexpr std::array<TCode, 27> kBlackMakeUp{{
    {0x0F, 10}, {0xC8, 12}, {0xC9, 12}, {0x5B, 12}, {0x33, 12}, {0x34, 12}, {0x35, 12},
    {0x6C, 13}, {0x6D, 13}, {0x4A, 13}, {0x4B, 13}, {0x4C, 13}, {0x4D, 13}, {0x72, 13},
    {0x73, 13}, {0x74, 13}, {0x75, 13}, {0x76, 13}, {0x77, 13}, {0x52, 13}, {0x53, 13},
    {0x54, 13}, {0x55, 13}, {0x5A, 13}, {0x5B, 13}, {0x64, 13}, {0x65, 13},
}};

// T.4 Table 4: the make-up codes both colours share, 1792 to 2560.
constexpr std::array<TCode, 13> kExtendedMakeUp{{
    {0x08, 11},
    {0x0C, 11},
    {0x0D, 11},
    {0x12, 12},
    {0x13, 12},
    {0x14, 12},
    {0x15, 12},
    {0x16, 12},
    {0x17, 12},
    {0x1C, 12},
    {0x1D, 12},
    {0x1E, 12},
    {0x1F, 12},
}};

constexpr TCode kEndOfLine{0x001, 12};

// T.6 Table 1 (the same as T.4 Table 4): the two-dimensional mode codes. Vertical codes by
// a1 - b1 + 3.
constexpr TCode kPass{0x1, 4};
constexpr TCode kHorizontal{0x1, 3};
constexpr std::array<TCode, 7> kVertical{{
    {0x02, 7},  // VL3
    {0x02, 6},  // VL2
    {0x2, 3},   // VL1
    {0x1, 1},   // V0
    {0x3, 3},   // VR1
    {0x03, 6},  // VR2
    {0x03, 7},  // VR3
}};

class TBitWriter {
 public:
  void Put(TCode code) {
    pending_ = (pending_ << code.Length) | code.Bits;
    count_ += code.Length;
    while (count_ >= 8) {
      count_ -= 8;
      out_ += static_cast<char>((pending_ >> count_) & 0xFF);
    }
    pending_ &= (1u << count_) - 1;
  }
  // The last byte filled up with 0 bits.
  std::string Finish() {
    if (count_ > 0) out_ += static_cast<char>((pending_ << (8 - count_)) & 0xFF);
    count_ = 0;
    pending_ = 0;
    return std::move(out_);
  }

 private:
  std::uint32_t pending_ = 0;  // fewer than 8 bits between calls
  int count_ = 0;
  std::string out_;
};

// A run of one colour: make-up codes for the multiples of 64 (2560 at a time while the run is
// that long), then the terminating code of what is left.
void PutRun(TBitWriter& out, int run, bool black) {
  while (run >= 2560) {
    out.Put(kExtendedMakeUp.back());
    run -= 2560;
  }
  if (run >= 64) {
    const int multiple = run / 64;  // 1 .. 39
    out.Put(multiple <= 27 ? (black ? kBlackMakeUp : kWhiteMakeUp)[multiple - 1]
                           : kExtendedMakeUp[multiple - 28]);
    run -= multiple * 64;
  }
  out.Put((black ? kBlackTerminating : kWhiteTerminating)[run]);
}

// The changing elements of row y: the positions whose pixel differs in colour from the one
// before, the row starting on an imaginary white pixel. Even entries turn to black, odd ones to
// white. Three entries at `Width` follow, the imaginary changing elements past the row's end, so
// a search can always look two entries ahead.
void ChangingElements(const TgtBilevelImage& image, int y, std::vector<int>& changes) {
  changes.clear();
  const std::uint8_t* row = image.Bits.data() + static_cast<std::size_t>(y) * image.BytesPerRow();
  bool black = false;
  for (int x = 0; x < image.Width;) {
    const std::uint8_t byte = row[x / 8];
    if (x % 8 == 0 && byte == (black ? 0xFF : 0x00)) {  // eight pixels of the current colour
      x += 8;
      continue;
    }
    if (((byte >> (7 - x % 8)) & 1) != black) {
      changes.push_back(x);
      black = !black;
    }
    ++x;
  }
  changes.insert(changes.end(), 3, image.Width);
}

void PutOneDimensionalRow(TBitWriter& out, const std::vector<int>& changes, int width) {
  int start = 0;
  bool black = false;
  for (const int change : changes) {
    PutRun(out, change - start, black);
    if (change == width) break;
    start = change;
    black = !black;
  }
}

// T.6 two-dimensional coding of one row against the row above (all white above the first).
void PutTwoDimensionalRow(TBitWriter& out, const std::vector<int>& reference,
                          const std::vector<int>& coding, int width) {
  int a0 = -1;  // the imaginary white element before the row
  bool black = false;
  // a0 only moves right, so both searches go on from where the last one stopped; the reference
  // search one element back, as the last b1 may have passed over one of the other colour that
  // now comes first.
  std::size_t a = 0, b = 0;
  while (a0 < width) {
    // a1, a2: the next two changing elements of the coding row after a0.
    while (coding[a] <= a0) ++a;
    const int a1 = coding[a], a2 = coding[a + 1];
    // b1: the first changing element of the reference row after a0 turning to the colour
    // opposite a0's; b2 the one after it.
    if (b > 0) --b;
    while (reference[b] <= a0) ++b;
    if ((b % 2 == 1) != black) ++b;
    const int b1 = reference[b], b2 = reference[b + 1];

    if (b2 < a1) {
      out.Put(kPass);
      a0 = b2;
    } else if (const int d = a1 - b1; d >= -3 && d <= 3) {
      out.Put(kVertical[static_cast<std::size_t>(d + 3)]);
      a0 = a1;
      black = !black;
    } else {
      out.Put(kHorizontal);
      PutRun(out, a1 - std::max(a0, 0), black);
      PutRun(out, a2 - a1, !black);
      a0 = a2;
    }
  }
}

}  // namespace

TgtBilevelImage::TgtBilevelImage(int width, int height)
    : Width(std::max(width, 0)), Height(std::max(height, 0)) {
  Bits.assign(static_cast<std::size_t>(BytesPerRow()) * static_cast<std::size_t>(Height), 0);
}

bool TgtBilevelImage::Black(int x, int y) const {
  const std::size_t at =
      static_cast<std::size_t>(y) * BytesPerRow() + static_cast<std::size_t>(x / 8);
  return (Bits[at] >> (7 - x % 8)) & 1;
}

void TgtBilevelImage::SetBlack(int x, int y, bool black) {
  const std::size_t at =
      static_cast<std::size_t>(y) * BytesPerRow() + static_cast<std::size_t>(x / 8);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  Bits[at] = static_cast<std::uint8_t>(black ? Bits[at] | bit : Bits[at] & ~bit);
}

TgtBilevelImage ThresholdBitmap(const TBitmap& bitmap) {
  TgtBilevelImage image(bitmap.Width(), bitmap.Height());
  // Luminance 0.299 R + 0.587 G + 0.114 B below 127.5, in thousandths to stay in integers.
  const auto dark = [](unsigned r, unsigned g, unsigned b) {
    return 299 * r + 587 * g + 114 * b < 127500;
  };
  const TPixelFormat format = bitmap.PixelFormat();
  for (int y = 0; y < image.Height; ++y) {
    if (format == pf24bit || format == pf32bit) {
      const std::size_t step = format == pf24bit ? 3 : 4;
      const std::uint8_t* p = bitmap.ScanLine(y);
      for (int x = 0; x < image.Width; ++x, p += step)
        if (dark(p[2], p[1], p[0])) image.SetBlack(x, y);
      continue;
    }
    for (int x = 0; x < image.Width; ++x) {
      const auto c = static_cast<std::uint32_t>(bitmap.Pixel(x, y));
      if (dark(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF)) image.SetBlack(x, y);
    }
  }
  return image;
}

std::string EncodeCCITTFax(const TgtBilevelImage& image, TgtCCITTScheme scheme) {
  if (image.Width < 0 || image.Height < 0 ||
      image.Bits.size() <
          static_cast<std::size_t>(image.BytesPerRow()) * static_cast<std::size_t>(image.Height))
    InternalError("EncodeCCITTFax: the picture's bits do not cover its size");
  TBitWriter out;
  if (image.Width > 0) {
    std::vector<int> reference, coding;
    reference.assign(3, image.Width);  // the white row above the first
    for (int y = 0; y < image.Height; ++y) {
      ChangingElements(image, y, coding);
      if (scheme == TgtCCITTScheme::csGroup3OneD) {
        PutOneDimensionalRow(out, coding, image.Width);
      } else {
        PutTwoDimensionalRow(out, reference, coding, image.Width);
        reference.swap(coding);
      }
    }
  }
  const int eols = scheme == TgtCCITTScheme::csGroup3OneD ? 6 : 2;
  for (int i = 0; i < eols; ++i) out.Put(kEndOfLine);
  return out.Finish();
}
