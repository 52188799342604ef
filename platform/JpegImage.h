// JPEG encoding of bitmaps (libjpeg), for writers that embed pictures as DCT-compressed data.
#pragma once

#include <string>

#include "Bitmap.h"

// The bitmap as a baseline JFIF stream of RGB pixels; quality 1..100 (clamped). Throws
// EBitmapError for an empty bitmap or when the encoder fails.
std::string EncodeJpeg(const TBitmap& bitmap, int quality);
