// TgtExPDFEngine: the level of the PDF engine chain between the writer (TgtCustomPDFEngine) and
// the class the application creates (TgtPDFEngine). It adds nothing: documents have no form
// fields, no annotations besides links, no XMP metadata and no document-event scripts, so the
// catalog has no /AcroForm, /Metadata or /AA entry.
#pragma once

#include "gtCstPDFEng.h"

class TgtExPDFEngine : public TgtCustomPDFEngine {
 public:
  TgtExPDFEngine() = default;
};
