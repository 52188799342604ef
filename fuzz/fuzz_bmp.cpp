// libFuzzer target for the BMP reader. Any input must either load or raise EBitmapError; whatever
// loads must convert to 24 bits, save, and read back unchanged, in its own format and in 24 bits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "Bitmap.h"

namespace {

void MustRoundTrip(const TBitmap& bmp) {
  TBitmap again;
  again.LoadFromBytes(bmp.SaveToBytes());
  if (!(again == bmp)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  TBitmap bmp;
  try {
    bmp.LoadFromBytes(input);
  } catch (const EBitmapError&) {
    return 0;
  }
  MustRoundTrip(bmp);
  TBitmap rgb = bmp;
  rgb.SetPixelFormat(pf24bit);
  MustRoundTrip(rgb);
  return 0;
}
