// TgtPDFEngineDlg: "PDF Setup", the plain-sheet dialog with the PDF engine's own settings:
// font embedding among the preferences, an "Advanced" page (compression, font encoding,
// encryption with passwords and permissions) and a "Viewer Preferences" page. The values pass
// through TgtPDFEngineDlgModel, which owns the rules (the 40-bit permissions, the password
// confirmation); this class only shows them.
#pragma once

#include <array>

#include "gtCstPDFEng.h"
#include "gtPlainSheetDlg.h"
// The model's header shares this file's name; a plain include would find this file again.
#include "gtPDFEngineDlgModel.h"

class TgtPDFEngineDlg : public TgtPlainSheetDlg {
  Q_OBJECT

 public:
  TgtPDFEngineDlg(TgtCustomPDFEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);

  // Both confirmations are checked again on OK: Enter in a confirmation box accepts the dialog
  // without the box losing focus first.
  void accept() override;

 protected:
  void Load() override;
  void Store() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TPassword { None, Owner, User };
  void BuildPreferences();
  void BuildAdvanced();
  void BuildViewerPreferences();
  void UpdateEnabling();
  // The model as the controls show it (the duration is not part of it: see Store).
  TgtPDFEngineDlgModel FromControls() const;
  // False, after the message and with the password box focused, when the confirmation differs.
  bool CheckConfirmation(TPassword which);

  TgtCustomPDFEngine& pdf_;
  TgtPDFEngineDlgModel loaded_;  // what the engine held; fields no control edits pass through
  TPassword pendingCheck_ = TPassword::None;

  std::array<QRadioButton*, 3> embedding_{};
  QCheckBox* compress_;
  QGroupBox* compressionGroup_;
  QComboBox* compressionLevel_;
  QComboBox* fontEncoding_;
  QCheckBox* encrypt_;
  QGroupBox* encryptionGroup_;
  QLineEdit* ownerPassword_;
  QLineEdit* confirmOwnerPassword_;
  QLineEdit* userPassword_;
  QLineEdit* confirmUserPassword_;
  QComboBox* level_;
  std::array<QCheckBox*, 8> permissions_{};  // indexed by TgtUserPermissionsType
  QComboBox* pageLayout_;
  QComboBox* pageMode_;
  QCheckBox* hideMenuBar_;
  QCheckBox* hideToolBar_;
  QCheckBox* hideWindowUI_;
  QComboBox* transitionEffect_;
  QLabel* durationLabel_;
  QLineEdit* duration_;
  QLabel* durationUnit_;
};
