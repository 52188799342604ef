// TgtJPEGEngine: one JFIF file per page, through libjpeg.
#pragma once

#include "gtCstGfxEng.h"

class TgtJPEGEngine : public TgtCustomGraphicsEngine {
 public:
  TgtJPEGEngine();
  bool ProgressiveEncoding = false;
  // 1..100; values outside are clamped when a page is encoded.
  int Quality = 100;
  // Monochrome pages are 1-bit black and white, stored as one grey component; otherwise the
  // page is reduced to PixelFormat first (pf24bit and pf32bit keep every colour).
  using TgtCustomGraphicsEngine::Monochrome;
  using TgtCustomGraphicsEngine::PixelFormat;

 protected:
  TPageEncoder PageEncoder() const override;
};
