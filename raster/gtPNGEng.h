// TgtPNGEngine: one PNG file per page, written by our own PNG writer (gtPNGWriter.h).
#pragma once

#include "gtCstGfxEng.h"
#include "gtPNGWriter.h"

class TgtPNGEngine : public TgtCustomGraphicsEngine {
 public:
  TgtPNGEngine();
  TgtPNGColorType ColorType = TgtPNGColorType::ctRGB;
  // Transparency.Enabled decides whether anything is transparent: the tRNS chunk (TransColor)
  // for RGB and grayscale pages, ImageAlpha in every pixel for the alpha colour types. Without
  // it pages are opaque.
  TgtPNGTransparency Transparency;
  TgtPNGPixelDimensions PixelDimensions;

 protected:
  TPageEncoder PageEncoder() const override;
};
