// TgtLotusEngineDlg: "Lotus Setup", the spreadsheet dialog over a Lotus engine. A worksheet holds
// values and labels only, so the content and background pages are left out: the base sections
// and "Formatting" remain.
#pragma once

#include "gtLotusEng.h"
#include "gtSpreadSheetDlg.h"

class TgtLotusEngineDlg : public TgtSpreadSheetDlg {
  Q_OBJECT

 public:
  TgtLotusEngineDlg(TgtLotusEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);
};
