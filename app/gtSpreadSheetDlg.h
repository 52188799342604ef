// TgtSpreadSheetDlg: the setup dialog of the spreadsheet engines: the document dialog with
// "Auto Format Cells" among the preferences and a "Formatting" page for the column and row
// spacing and the scale of the cell units. Every field is read before anything is stored, so an
// OK refused for a field that does not convert leaves the engine as it was.
#pragma once

#include "gtCstSpdEng.h"
#include "gtDocumentDlg.h"

class QFormLayout;

class TgtSpreadSheetDlg : public TgtDocumentDlg {
  Q_OBJECT

 public:
  TgtSpreadSheetDlg(TgtCustomSpreadSheetEngine& engine, TAppDialogs& dialogs,
                    QWidget* parent = nullptr);

  void accept() override;

 protected:
  void Load() override;
  void Store() override;

  // The "Formatting" page's form, for the format's own fields.
  QFormLayout* FormattingForm() const { return formattingForm_; }
  QVBoxLayout* FormattingPage() const;

  // Reads the format's own fields into the dialog before anything is stored; throws
  // std::invalid_argument with the message the user sees.
  virtual void CheckFields();

 private:
  TgtCustomSpreadSheetEngine& sheet_;
  QCheckBox* autoFormatCells_;
  QFormLayout* formattingForm_;
  QLineEdit* columnSpacing_;
  QLineEdit* rowSpacing_;
  QLineEdit* scaleX_;
  QLineEdit* scaleY_;
  TgtSheetFormatting checked_;  // read by CheckFields, stored by Store
};
