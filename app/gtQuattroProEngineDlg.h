// TgtQuattroProEngineDlg: "Quattro Pro Setup", the spreadsheet dialog over a Quattro Pro engine.
// A notebook has no pictures, so the content page is left out and the background page offers the
// background colour only (the default cell attribute's brush).
#pragma once

#include "gtQProEng.h"
#include "gtSpreadSheetDlg.h"

class TgtQuattroProEngineDlg : public TgtSpreadSheetDlg {
  Q_OBJECT

 public:
  TgtQuattroProEngineDlg(TgtQuattroProEngine& engine, TAppDialogs& dialogs,
                         QWidget* parent = nullptr);
};
