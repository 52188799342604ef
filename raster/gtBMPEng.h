// TgtBMPEngine: one Windows bitmap per page (BITMAPFILEHEADER, BITMAPINFOHEADER, a colour table
// for formats up to 8 bits, rows bottom-up).
#pragma once

#include "gtCstGfxEng.h"

class TgtBMPEngine : public TgtCustomGraphicsEngine {
 public:
  TgtBMPEngine();
  // The pixel format of the page files (pf24bit unless set); Monochrome makes them 1-bit,
  // black and white, whatever PixelFormat says.
  using TgtCustomGraphicsEngine::Monochrome;
  using TgtCustomGraphicsEngine::PixelFormat;

 protected:
  TPageEncoder PageEncoder() const override;
};
