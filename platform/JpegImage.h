// JPEG encoding of bitmaps (libjpeg), for writers that embed pictures as DCT-compressed data.
#pragma once

#include <string>

#include "Bitmap.h"

struct TJpegOptions {
  int Quality = 100;         // 1..100, clamped
  bool Progressive = false;  // a progressive scan script instead of one baseline scan
  bool Grayscale = false;    // one luminance component instead of three colour components
};

// The bitmap as a JFIF stream. Throws EBitmapError for an empty bitmap or when the encoder fails.
std::string EncodeJpeg(const TBitmap& bitmap, const TJpegOptions& options);
// A baseline stream of RGB pixels at a quality of 1..100 (clamped).
std::string EncodeJpeg(const TBitmap& bitmap, int quality);
