// TgtExcelEngineDlg: "Excel Setup", the spreadsheet dialog over an Excel engine. A workbook
// keeps pictures as bitmaps or metafiles and has no document information or picture placement,
// so those controls are narrowed or off; the "Formatting" page adds the worksheet settings.
#pragma once

#include "gtCstXLSEng.h"
#include "gtSpreadSheetDlg.h"

class TgtExcelEngineDlg : public TgtSpreadSheetDlg {
  Q_OBJECT

 public:
  TgtExcelEngineDlg(TgtCustomExcelEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);

 protected:
  void Load() override;
  void Store() override;
  void CheckFields() override;

 private:
  void UpdateEnabling();

  TgtCustomExcelEngine& excel_;
  QLineEdit* pagesPerWorksheet_;
  QCheckBox* pageMargins_;
  QCheckBox* printGridLines_;
  int checkedPagesPerWorksheet_ = 0;  // read by CheckFields, stored by Store
};
