/*
 * Gives the PNG engine's page encoder, which copies the colour type, transparency, pixel
 * dimensions and document info into a closure that calls EncodePNG for each page.
 */
#include "gtPNGEng.h"

TgtPNGEngine::TgtPNGEngine() {
  FileExtension = "png";
  FileDescription = "Portable Network Graphics";
}

TgtCustomGraphicsEngine::TPageEncoder TgtPNGEngine::PageEncoder() const {
  TgtPNGOptions options;
  options.ColorType = ColorType;
  options.Transparency = Transparency;
  options.PixelDimensions = PixelDimensions;
  options.DocInfo = DocInfo;
  return [options](TBitmap page) { return EncodePNG(page, options); };
}
