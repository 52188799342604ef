// TBitmap: pixel storage, pixel access and format conversion.
#include "Bitmap.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Bitmap_p.h"

namespace bitmap_internal {

// Each palette is built once and returned by reference, so callers that keep or copy it get the
// same entries every time; formats that are not indexed get the empty one.
const std::vector<TColor>& DefaultPalette(TPixelFormat format) {
  static const std::vector<TColor> none;
  static const std::vector<TColor> mono = {clBlack, clWhite};
  static const std::vector<TColor> vga = {clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                                          clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                                          clBlue,  clFuchsia, clAqua,  clWhite};
  // The 256 entries of the 8-bit palette are the 16 VGA colours, then a 6×6×6 colour cube in steps
  // of 51 (0, 51, …, 255), then 24 greys.
  static const std::vector<TColor> full = [] {
    std::vector<TColor> p = vga;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p.push_back(RGB(static_cast<std::uint8_t>(r * 51), static_cast<std::uint8_t>(g * 51),
                          static_cast<std::uint8_t>(b * 51)));
    // 24 greys strictly between the cube's black and white steps.
    for (int i = 1; i <= 24; ++i) {
      // For example, i = 1 gives 10 and i = 24 gives 244, so no grey repeats the cube's 0 or 255.
      auto v = static_cast<std::uint8_t>(i * 255 / 25);
      p.push_back(RGB(v, v, v));
    }
    return p;
  }();
  switch (format) {
    case pf1bit: return mono;
    case pf4bit: return vga;
    case pf8bit: return full;
    default: return none;
  }
}

// Rows are padded to whole 32-bit words; for example, width 10 at 4 bits is (40 + 31) / 32 × 4 = 8
// bytes.
std::int64_t RowStride(std::int64_t width, int bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

void CheckBitmapSize(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0)
    throw EBitmapError("bitmap size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is negative");
  // The product is taken in 64 bits, so two int sides cannot overflow it before the pixel limit is
  // checked.
  if (width > kMaxBitmapSide || height > kMaxBitmapSide || width * height > kMaxBitmapPixels)
    throw EBitmapError("bitmap of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than the limit (" + std::to_string(kMaxBitmapSide) +
                       " pixels a side, " + std::to_string(kMaxBitmapPixels) + " pixels)");
}

// The 15- and 16-bit values keep the high bits of each channel: white becomes 0x7FFF and 0xFFFF.
// Every other format gets the 24-bit word unchanged.
std::uint32_t ColorToRaw(TPixelFormat format, TColor rgb) {
  const std::uint32_t w = ColorToWord(rgb);
  const std::uint32_t r = (w >> 16) & 0xFF, g = (w >> 8) & 0xFF, b = w & 0xFF;
  switch (format) {
    case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    default: return w;
  }
}

std::uint8_t TPaletteMatcher::Nearest(TColor rgb) {
  const auto key = static_cast<std::uint32_t>(rgb) & 0xFFFFFF;
  // Each colour hashes to a single cache slot; a colour that maps to an occupied slot overwrites
  // it, so the cache only spares repeated searches for recently seen colours.
  Entry& slot = cache_[(key ^ (key >> 10) ^ (key >> 20)) & (cache_.size() - 1)];
  if (slot.key == key) return slot.index;
  const int r = key & 0xFF, g = (key >> 8) & 0xFF, b = (key >> 16) & 0xFF;
  int best = 0;
  int bestDistance = 1 << 30;
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    const int pr = palette_[i] & 0xFF, pg = (palette_[i] >> 8) & 0xFF,
              pb = (palette_[i] >> 16) & 0xFF;
    // Squared RGB distance; ties keep the lower index, and an exact match stops the search.
    const int d = (pr - r) * (pr - r) + (pg - g) * (pg - g) + (pb - b) * (pb - b);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  slot = {key, static_cast<std::uint8_t>(best)};
  return slot.index;
}

// The colours are matched against dst's palette as it is at the start, so any palette change must
// come before the copy. Both bitmaps are read over src's size, and SetRawPixel drops pixels
// outside dst.
void CopyPixels(const TBitmap& src, TBitmap& dst) {
  const TPixelFormat format = dst.PixelFormat();
  const bool indexed = format == pf1bit || format == pf4bit || format == pf8bit;
  TPaletteMatcher matcher(dst.Palette());
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const TColor c = src.Pixel(x, y);
      dst.SetRawPixel(x, y, indexed ? matcher.Nearest(c) : ColorToRaw(format, c));
    }
}

}  // namespace bitmap_internal

using namespace bitmap_internal;

namespace {

bool IsIndexed(TPixelFormat f) { return f == pf1bit || f == pf4bit || f == pf8bit; }

// Replicating the high bits fills the low ones, so the full range is kept: 31 expands to 255 and 0
// to 0 (Expand6: 63 to 255).
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t Expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace

int BitsPerPixel(TPixelFormat format) {
  switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
  }
  // Only reached for a value outside the enumeration.
  return 24;
}

TBitmap::TBitmap(int width, int height, TPixelFormat format) { Allocate(width, height, format); }

void TBitmap::Allocate(int width, int height, TPixelFormat format) {
  CheckBitmapSize(width, height);
  width_ = width;
  height_ = height;
  format_ = format;
  stride_ = static_cast<int>(RowStride(width, BitsPerPixel(format)));
  // New pixels are all-zero bytes: palette index 0 in indexed formats, black otherwise. The
  // palette is reset to the format's default.
  bits_.assign(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), 0);
  palette_ = DefaultPalette(format);
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  // The format and palette are kept. The overlapping top-left area is copied, and any area that is
  // new stays zero.
  TBitmap resized(width, height, format_);
  resized.palette_ = palette_;
  const int rows = std::min(height, height_);
  const int columns = std::min(width, width_);
  const int bpp = BitsPerPixel(format_);
  for (int y = 0; y < rows; ++y) {
    // Formats of 8 bits or more copy whole bytes (two per pixel for 15 and 16 bit); packed 1- and
    // 4-bit rows are copied pixel by pixel because a column count may end inside a byte.
    if (bpp >= 8) {
      std::memcpy(resized.ScanLine(y), ScanLine(y),
                  static_cast<std::size_t>(columns) * static_cast<std::size_t>(bpp / 8));
    } else {
      for (int x = 0; x < columns; ++x) resized.SetRawPixel(x, y, RawPixel(x, y));
    }
  }
  bits_ = std::move(resized.bits_);
  width_ = width;
  height_ = height;
  stride_ = resized.stride_;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  TBitmap converted(width_, height_, format);
  // For example, going from 1 bit to 8 bits keeps the two old colours at indices 0 and 1 and fills
  // the other 254 slots with black.
  if (IsIndexed(format_) && IsIndexed(format) && BitsPerPixel(format) > BitsPerPixel(format_)) {
    // A larger palette holds the old one: indices and colours stay exactly.
    std::vector<TColor> palette = palette_;
    palette.resize(converted.palette_.size(), clBlack);
    converted.palette_ = palette;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) converted.SetRawPixel(x, y, RawPixel(x, y));
  } else {
    // Every other change matches each colour again: against the new format's default palette, or
    // packed into the new pixel layout, so a custom palette is not carried over.
    CopyPixels(*this, converted);
  }
  bits_ = std::move(converted.bits_);
  palette_ = std::move(converted.palette_);
  stride_ = converted.stride_;
  format_ = format;
}

// The palette's length never changes: missing colours become black and extra ones are ignored.
// Formats that are not indexed keep an empty palette, so nothing happens for them.
void TBitmap::SetPalette(const std::vector<TColor>& colors) {
  if (!IsIndexed(format_)) return;
  for (std::size_t i = 0; i < palette_.size(); ++i)
    palette_[i] = i < colors.size() ? (ColorToRGB(colors[i]) & 0xFFFFFF) : clBlack;
}

std::uint8_t* TBitmap::ScanLine(int y) {
  return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
  return bits_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
}

// Out-of-range coordinates read as 0. 1-bit pixels are stored most significant bit first, 4-bit
// pixels high nibble first, and wider formats little-endian.
std::uint32_t TBitmap::RawPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::uint8_t* row = ScanLine(y);
  const auto ux = static_cast<std::size_t>(x);
  switch (format_) {
    case pf1bit: return (row[ux >> 3] >> (7 - (ux & 7))) & 1u;
    case pf4bit: return (row[ux >> 1] >> ((ux & 1) ? 0 : 4)) & 0xFu;
    case pf8bit: return row[ux];
    case pf15bit:
    case pf16bit: return row[2 * ux] | (row[2 * ux + 1] << 8);
    case pf24bit: return row[3 * ux] | (row[3 * ux + 1] << 8) | (row[3 * ux + 2] << 16);
    // The fourth byte is not read; SetRawPixel always writes it as 0.
    case pf32bit: return row[4 * ux] | (row[4 * ux + 1] << 8) | (row[4 * ux + 2] << 16);
  }
  return 0;
}

void TBitmap::SetRawPixel(int x, int y, std::uint32_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* row = ScanLine(y);
  const auto ux = static_cast<std::size_t>(x);
  auto byte = [](std::uint32_t v) { return static_cast<std::uint8_t>(v & 0xFF); };
  switch (format_) {
    case pf1bit: {
      const auto bit = static_cast<std::uint8_t>(0x80u >> (ux & 7));
      row[ux >> 3] =
          static_cast<std::uint8_t>((value & 1) ? (row[ux >> 3] | bit) : (row[ux >> 3] & ~bit));
      break;
    }
    case pf4bit: {
      const unsigned shift = (ux & 1) ? 0 : 4;
      row[ux >> 1] =
          static_cast<std::uint8_t>((row[ux >> 1] & ~(0xFu << shift)) | ((value & 0xFu) << shift));
      break;
    }
    case pf8bit: row[ux] = byte(value); break;
    case pf15bit:
    case pf16bit:
      // Bit 15 is cleared for 15-bit pixels, so Pixel decodes only the bits it uses.
      if (format_ == pf15bit) value &= 0x7FFF;
      row[2 * ux] = byte(value);
      row[2 * ux + 1] = byte(value >> 8);
      break;
    case pf24bit:
      row[3 * ux] = byte(value);
      row[3 * ux + 1] = byte(value >> 8);
      row[3 * ux + 2] = byte(value >> 16);
      break;
    case pf32bit:
      row[4 * ux] = byte(value);
      row[4 * ux + 1] = byte(value >> 8);
      row[4 * ux + 2] = byte(value >> 16);
      row[4 * ux + 3] = 0;
      break;
  }
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  const std::uint32_t v = RawPixel(x, y);
  switch (format_) {
    case pf1bit:
    case pf4bit:
    // An index beyond a palette that SetPalette left shorter than the format's range reads as
    // black.
    case pf8bit: return v < palette_.size() ? palette_[v] : clBlack;
    case pf15bit:
      return RGB(static_cast<std::uint8_t>(Expand5((v >> 10) & 31)),
                 static_cast<std::uint8_t>(Expand5((v >> 5) & 31)),
                 static_cast<std::uint8_t>(Expand5(v & 31)));
    case pf16bit:
      return RGB(static_cast<std::uint8_t>(Expand5((v >> 11) & 31)),
                 static_cast<std::uint8_t>(Expand6((v >> 5) & 63)),
                 static_cast<std::uint8_t>(Expand5(v & 31)));
    case pf24bit:
    case pf32bit: return WordToColor(v);
  }
  return clBlack;
}

void TBitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
  if (IsIndexed(format_)) {
    // The matcher is created for each call, so its cache does not help across calls; Fill and
    // CopyPixels match once for many pixels.
    TPaletteMatcher matcher(palette_);
    SetRawPixel(x, y, matcher.Nearest(rgb));
  } else {
    SetRawPixel(x, y, ColorToRaw(format_, rgb));
  }
}

void TBitmap::Fill(TColor color) {
  if (Empty()) return;
  const TColor rgb = ColorToRGB(color) & 0xFFFFFF;
  std::uint32_t raw;
  if (IsIndexed(format_)) {
    TPaletteMatcher matcher(palette_);
    raw = matcher.Nearest(rgb);
  } else {
    raw = ColorToRaw(format_, rgb);
  }
  // Only row 0 is encoded pixel by pixel; the other rows copy its whole stride. This also works
  // for packed 1- and 4-bit rows.
  for (int x = 0; x < width_; ++x) SetRawPixel(x, 0, raw);
  for (int y = 1; y < height_; ++y)
    std::memcpy(ScanLine(y), ScanLine(0), static_cast<std::size_t>(stride_));
}

TColor TBitmap::TransparentColor() const {
  if (transparentMode_ == TTransparentMode::tmFixed) return transparentColor_;
  // Unless a fixed colour was set, the colour of the bottom-left pixel is used; an empty bitmap
  // has none.
  return Empty() ? clNone : Pixel(0, height_ - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
  transparentColor_ = ColorToRGB(color) & 0xFFFFFF;
  transparentMode_ = TTransparentMode::tmFixed;
}
