/*
 * Picks and runs the setup dialog an engine gets, choosing by the engine's dynamic type. Each
 * branch builds its dialog over the engine, passing the dialogs object and parent, and the dialog
 * is owned by a unique_ptr for the duration of the modal run.
 */
#include "EngineSetup.h"

#include <memory>

#include "gtBMPEngineDlg.h"
#include "gtCstPDFEng.h"
#include "gtCstPlnEng.h"
#include "gtDocumentDlg.h"
#include "gtExcelEngineDlg.h"
#include "gtJPEGEngineDlg.h"
#include "gtLotusEngineDlg.h"
#include "gtPDFEngineDlg.h"
#include "gtPNGEngineDlg.h"
#include "gtPlainSheetDlg.h"
#include "gtQuattroProEngineDlg.h"
#include "gtSVGEngineDlg.h"

int ShowEngineSetupDialog(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs, QWidget* parent) {
  std::unique_ptr<TgtDocumentDlg> dialog;
  // The chain stops at the first class the engine turns out to be, so an engine that would pass
  // several of these tests gets the earliest one's dialog. An engine matching none of them gets
  // the general document dialog.
  if (auto* pdf = dynamic_cast<TgtCustomPDFEngine*>(&engine))
    dialog = std::make_unique<TgtPDFEngineDlg>(*pdf, dialogs, parent);
  else if (auto* svg = dynamic_cast<TgtSVGEngine*>(&engine))
    dialog = std::make_unique<TgtSVGEngineDlg>(*svg, dialogs, parent);
  else if (auto* bmp = dynamic_cast<TgtBMPEngine*>(&engine))
    dialog = std::make_unique<TgtBMPEngineDlg>(*bmp, dialogs, parent);
  else if (auto* jpeg = dynamic_cast<TgtJPEGEngine*>(&engine))
    dialog = std::make_unique<TgtJPEGEngineDlg>(*jpeg, dialogs, parent);
  else if (auto* png = dynamic_cast<TgtPNGEngine*>(&engine))
    dialog = std::make_unique<TgtPNGEngineDlg>(*png, dialogs, parent);
  else if (auto* excel = dynamic_cast<TgtCustomExcelEngine*>(&engine))
    dialog = std::make_unique<TgtExcelEngineDlg>(*excel, dialogs, parent);
  else if (auto* lotus = dynamic_cast<TgtLotusEngine*>(&engine))
    dialog = std::make_unique<TgtLotusEngineDlg>(*lotus, dialogs, parent);
  else if (auto* quattro = dynamic_cast<TgtQuattroProEngine*>(&engine))
    dialog = std::make_unique<TgtQuattroProEngineDlg>(*quattro, dialogs, parent);
  else if (auto* sheet = dynamic_cast<TgtCustomSpreadSheetEngine*>(&engine))
    dialog = std::make_unique<TgtSpreadSheetDlg>(*sheet, dialogs, parent);
  else if (dynamic_cast<TgtCustomPlainsheetEngine*>(&engine))
    dialog = std::make_unique<TgtPlainSheetDlg>(engine, dialogs, parent);
  else
    dialog = std::make_unique<TgtDocumentDlg>(engine, dialogs, parent);
  // Only Accepted counts as OK; any other result, such as closing the window, reports cancelled.
  return dialog->exec() == QDialog::Accepted ? kSetupDialogOK : kSetupDialogCancelled;
}
