// Document engines without a desktop, as tests, fuzzers and benchmarks drive them: no setup
// dialog and no viewer opened afterwards. HeadlessPdf.h adds the PDF engine's side.
#pragma once

#include "gtCstDocEng.h"

// No setup dialog when a document begins, no viewer when it ends.
inline void MakeHeadless(TgtCustomDocumentEngine& engine) {
  engine.Preferences.ShowSetupDialog = false;
  engine.Preferences.OpenAfterCreate = false;
}

// The base engine in pixels with a document open: a page to process metafiles onto. The document
// is never ended, so nothing is written.
class TOpenHeadlessEngine : public TgtCustomDocumentEngine {
 public:
  TOpenHeadlessEngine() {
    MakeHeadless(*this);
    SetMeasurementUnit(TgtUnitType::muPixels);
    BeginDoc();
  }
};
