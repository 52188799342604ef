// TgtPlainSheetDlg: the setup dialog of the page-layout engines (PDF, SVG): the document dialog
// with "Active HyperLinks" among the preferences.
#pragma once

#include "gtDocumentDlg.h"

class TgtPlainSheetDlg : public TgtDocumentDlg {
  Q_OBJECT

 public:
  TgtPlainSheetDlg(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs,
                   QWidget* parent = nullptr);

 protected:
  void Load() override;
  void Store() override;

 private:
  QCheckBox* activeHyperLinks_;
};
