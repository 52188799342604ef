/*
 * Thresholds a bitmap, then codes it as CCITT Group 3 or Group 4 data.
 */
#include "gtExPDFEng.h"

#include "Bitmap.h"
#include "gtCCITTEncoder.h"

std::string TgtExPDFEngine::EncodeCCITT(const TBitmap& bitmap, bool group4) {
  return EncodeCCITTFax(ThresholdBitmap(bitmap),
                        group4 ? TgtCCITTScheme::csGroup4 : TgtCCITTScheme::csGroup3OneD);
}
