// TgtExPDFEngine: the PDF engine level that would add form fields, annotations other than links,
// XMP metadata and document-event scripts. Nothing in this program fills those, so their
// collections and the catalog entries they would produce (/AcroForm, /Metadata, /AA) are left
// out; the class keeps its place in the chain for the writers that will extend it.
#pragma once

#include "gtCstPDFEng.h"

class TgtExPDFEngine : public TgtCustomPDFEngine {
 public:
  TgtExPDFEngine() = default;
};
