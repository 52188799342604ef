// TgtExPDFEngine: the level of the PDF engine chain between the writer (TgtCustomPDFEngine) and
// the class the application creates (TgtPDFEngine). It adds the CCITT fax encoder for pictures
// written as CCITT3 or CCITT4 and nothing else: documents have no form fields, no annotations
// besides links, no XMP metadata and no document-event scripts, so the catalog has no /AcroForm,
// /Metadata or /AA entry.
#pragma once

#include "gtCstPDFEng.h"

class TgtExPDFEngine : public TgtCustomPDFEngine {
 public:
  TgtExPDFEngine() = default;

 protected:
  // The bitmap at one bit per pixel (black where darker than mid-grey), coded as Group 3
  // one-dimensional or Group 4 data with the end-of-block marker (gtCCITTEncoder.h).
  std::string EncodeCCITT(const TBitmap& bitmap, bool group4) override;
};
