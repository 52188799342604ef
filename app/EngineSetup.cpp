#include "EngineSetup.h"

#include <memory>

#include "gtCstPDFEng.h"
#include "gtCstPlnEng.h"
#include "gtDocumentDlg.h"
#include "gtPDFEngineDlg.h"
#include "gtPlainSheetDlg.h"

int ShowEngineSetupDialog(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs, QWidget* parent) {
  std::unique_ptr<TgtDocumentDlg> dialog;
  if (auto* pdf = dynamic_cast<TgtCustomPDFEngine*>(&engine))
    dialog = std::make_unique<TgtPDFEngineDlg>(*pdf, dialogs, parent);
  else if (dynamic_cast<TgtCustomPlainsheetEngine*>(&engine))
    dialog = std::make_unique<TgtPlainSheetDlg>(engine, dialogs, parent);
  else
    dialog = std::make_unique<TgtDocumentDlg>(engine, dialogs, parent);
  return dialog->exec() == QDialog::Accepted ? kSetupDialogOK : kSetupDialogCancelled;
}
