/*
 * Adds an Active HyperLinks check box to the document dialog's Preferences section. Load copies
 * the engine preference into it after the base Load, and Store writes it back before the base
 * Store.
 */
#include "gtPlainSheetDlg.h"

#include <QCheckBox>
#include <QVBoxLayout>

TgtPlainSheetDlg::TgtPlainSheetDlg(TgtCustomDocumentEngine& engine, TAppDialogs& dialogs,
                                   QWidget* parent)
    : TgtDocumentDlg(engine, dialogs, parent) {
  activeHyperLinks_ = new QCheckBox(QStringLiteral("Active HyperLinks"));
  // Beside the other preference check boxes, above the page range.
  SectionLayout(QStringLiteral("Preferences"))->insertWidget(3, activeHyperLinks_);
}

void TgtPlainSheetDlg::Load() {
  TgtDocumentDlg::Load();
  activeHyperLinks_->setChecked(Engine().Preferences.ActiveHyperLinks);
}

void TgtPlainSheetDlg::Store() {
  Engine().Preferences.ActiveHyperLinks = activeHyperLinks_->isChecked();
  TgtDocumentDlg::Store();
}
