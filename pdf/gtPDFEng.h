// TgtPDFEngine: the PDF engine the application creates. It adds nothing to TgtExPDFEngine.
//
//   TgtPDFEngine pdf;
//   pdf.SetMeasurementUnit(TgtUnitType::muPixels);
//   pdf.SetFileName("/tmp/Foo");          // writes /tmp/Foo.pdf
//   pdf.Preferences.ShowSetupDialog = false;
//   pdf.Preferences.OpenAfterCreate = false;
//   pdf.BeginDoc(); ... pdf.EndDoc();
#pragma once

#include "gtExPDFEng.h"

class TgtPDFEngine : public TgtExPDFEngine {
 public:
  TgtPDFEngine() = default;
};
