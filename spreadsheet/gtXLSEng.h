// TgtExcelEngine: the Excel workbook engine the application creates. It adds nothing to
// TgtExExcelEngine.
#pragma once

#include "gtExXLSEng.h"

class TgtExcelEngine : public TgtExExcelEngine {
 public:
  TgtExcelEngine() = default;
};
