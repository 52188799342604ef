/*
 * Builds the Quattro Pro setup dialog: the spreadsheet dialog without its content section and with
 * the background image disabled.
 */
#include "gtQuattroProEngineDlg.h"

TgtQuattroProEngineDlg::TgtQuattroProEngineDlg(TgtQuattroProEngine& engine, TAppDialogs& dialogs,
                                               QWidget* parent)
    : TgtSpreadSheetDlg(engine, dialogs, parent) {
  setWindowTitle(QStringLiteral("Quattro Pro Setup"));
  RemoveSection(QStringLiteral("Content"));
  DisableBackgroundImage();
}
