#include "gtBMPEng.h"

TgtBMPEngine::TgtBMPEngine() {
  FileExtension = "bmp";
  FileDescription = "Windows Bitmap";
}

TgtCustomGraphicsEngine::TPageEncoder TgtBMPEngine::PageEncoder() const {
  // PixelFormat is applied, so the published property does what its name says.
  return [format = Monochrome ? pf1bit : PixelFormat](TBitmap page) {
    page.SetPixelFormat(format);
    const std::vector<std::uint8_t> bytes = page.SaveToBytes();
    return std::string(bytes.begin(), bytes.end());
  };
}
