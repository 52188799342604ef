/*
 * Builds the Lotus setup dialog: the spreadsheet dialog, retitled, without its content and
 * background sections.
 */
#include "gtLotusEngineDlg.h"

TgtLotusEngineDlg::TgtLotusEngineDlg(TgtLotusEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtSpreadSheetDlg(engine, dialogs, parent) {
  setWindowTitle(QStringLiteral("Lotus Setup"));
  RemoveSection(QStringLiteral("Content"));
  RemoveSection(QStringLiteral("Background"));
}
