/*
 * Extends the spreadsheet dialog for the Excel engine. The constructor narrows the picture
 * formats, turns off document information and display type, and adds worksheet settings to the
 * Formatting page. CheckFields parses the pages-per-worksheet text into checkedPagesPerWorksheet_,
 * and Store writes that checked value, not the edit's text.
 */
#include "gtExcelEngineDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <limits>

#include "SetupDlgControls.h"

TgtExcelEngineDlg::TgtExcelEngineDlg(TgtCustomExcelEngine& engine, TAppDialogs& dialogs,
                                     QWidget* parent)
    : TgtSpreadSheetDlg(engine, dialogs, parent), excel_(engine) {
  setWindowTitle(QStringLiteral("Excel Setup"));
  DocumentInformationGroup()->setEnabled(false);
  DisplayTypeLabel()->setEnabled(false);
  DisplayTypeList()->setEnabled(false);
  using enum TgtOutputImageFormat;
  // Only BMP and Metafile remain in the format list.
  RemoveEnumItems(OutputImageFormatList(), {ifJPEG, ifGIF, ifPNG, ifCCITT3, ifCCITT4});

  pagesPerWorksheet_ = new QLineEdit;
  // The validator lets only digits, or nothing, be typed. IntegerField then enforces the range.
  pagesPerWorksheet_->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
  FormattingForm()->addRow(QStringLiteral("Pages Per WorkSheet:"), pagesPerWorksheet_);
  pageMargins_ = new QCheckBox(QStringLiteral("Page Margins"));
  printGridLines_ = new QCheckBox(QStringLiteral("Print Grid Lines"));
  QVBoxLayout* page = FormattingPage();
  // Above the closing stretch.
  page->insertWidget(page->count() - 1, pageMargins_);
  page->insertWidget(page->count() - 1, printGridLines_);

  // The image settings follow the Image box. This is applied again after Load, since loading may
  // not toggle the box.
  connect(RenderImageBox(), &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

void TgtExcelEngineDlg::UpdateEnabling() {
  ImageSettingsGroup()->setEnabled(RenderImageBox()->isChecked());
}

void TgtExcelEngineDlg::Load() {
  TgtSpreadSheetDlg::Load();
  const TgtExcelPreferences& p = excel_.ExcelPreferences();
  pagesPerWorksheet_->setText(QString::number(p.PagesPerWorksheet));
  pageMargins_->setChecked(p.PageMargins);
  printGridLines_->setChecked(p.PrintGridLines);
  // Enabling is applied after the box is filled from the engine.
  UpdateEnabling();
}

void TgtExcelEngineDlg::CheckFields() {
  TgtSpreadSheetDlg::CheckFields();
  checkedPagesPerWorksheet_ =
      IntegerField(pagesPerWorksheet_, QStringLiteral("Pages Per WorkSheet"), 0,
                   std::numeric_limits<int>::max());
}

void TgtExcelEngineDlg::Store() {
  TgtExcelPreferences& p = excel_.ExcelPreferences();
  // The subclass fields are written first and the base Store last, as the base class requires.
  p.PagesPerWorksheet = checkedPagesPerWorksheet_;
  p.PageMargins = pageMargins_->isChecked();
  p.PrintGridLines = printGridLines_->isChecked();
  TgtSpreadSheetDlg::Store();
}
