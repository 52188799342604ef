/*
 * Builds the JPEG engine's page encoder from its quality, progressive and monochrome settings, and
 * reduces each page to the chosen pixel format unless that format is 24- or 32-bit.
 */
#include "gtJPEGEng.h"

#include "JpegImage.h"

TgtJPEGEngine::TgtJPEGEngine() {
  FileExtension = "jpg";
  FileDescription = "JPEG File Interchange Format";
}

TgtCustomGraphicsEngine::TPageEncoder TgtJPEGEngine::PageEncoder() const {
  TJpegOptions options;
  options.Quality = Quality;
  options.Progressive = ProgressiveEncoding;
  options.Grayscale = Monochrome;
  // The options and format are captured by value, so later changes to the engine leave encoders
  // already returned unchanged.
  return [options, format = Monochrome ? pf1bit : PixelFormat](TBitmap page) {
    if (format != pf24bit && format != pf32bit) page.SetPixelFormat(format);
    return EncodeJpeg(page, options);
  };
}
