// Internals shared by the bitmap sources (pixels, BMP files, drawing); tests may include it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Bitmap.h"

namespace bitmap_internal {

// The palette a new bitmap of an indexed format starts with (empty for the other formats).
const std::vector<TColor>& DefaultPalette(TPixelFormat format);

// Bytes of one row: bits rounded up to whole 32-bit words.
std::int64_t RowStride(std::int64_t width, int bitsPerPixel);

// Throws EBitmapError unless width x height is within the kMaxBitmap* limits.
void CheckBitmapSize(std::int64_t width, std::int64_t height);

// An RGB colour as a 24/32-bit pixel word (0x00RRGGBB) and back.
constexpr std::uint32_t ColorToWord(TColor c) {
  const auto v = static_cast<std::uint32_t>(c);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
constexpr TColor WordToColor(std::uint32_t w) {
  return static_cast<TColor>(((w & 0xFF) << 16) | (w & 0xFF00) | ((w >> 16) & 0xFF));
}

// The stored value for an RGB colour in a format other than the indexed ones.
std::uint32_t ColorToRaw(TPixelFormat format, TColor rgb);

// Nearest palette entry (squared RGB distance, the first of equals), remembering recent answers:
// converting a picture asks for the same few colours again and again.
class TPaletteMatcher {
 public:
  explicit TPaletteMatcher(const std::vector<TColor>& palette) : palette_(palette) {}
  std::uint8_t Nearest(TColor rgb);

 private:
  struct Entry {
    std::uint32_t key = 0xFFFFFFFF;  // never an RGB value
    std::uint8_t index = 0;
  };
  const std::vector<TColor>& palette_;
  std::array<Entry, 1024> cache_{};
};

// Every pixel of src drawn into dst (same size; dst keeps its format and palette).
void CopyPixels(const TBitmap& src, TBitmap& dst);

}  // namespace bitmap_internal
