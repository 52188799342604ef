/*
 * Builds the spreadsheet setup dialog on top of the document dialog. The constructor adds the Auto
 * Format Cells box and the Formatting page, and Load fills them from the engine. accept runs
 * CheckFields and passes on to the base accept only when every field converts. The formatting
 * values travel through checked_: CheckFields fills it and Store copies it whole into the engine's
 * Formatting, so Store writes what was read at the last check, not the edits' current text.
 */
#include "gtSpreadSheetDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <exception>

#include "SetupDlgControls.h"

namespace {
// One string both creates the page through AddSection and finds it again through SectionLayout and
// SelectSection.
const QString kFormattingPage = QStringLiteral("Formatting");
// The ranges the engine's formatting takes; -1 leaves the placement's own numbers.
constexpr int kMinColumnSpacing = -1, kMaxColumnSpacing = 256;
constexpr int kMinRowSpacing = -1, kMaxRowSpacing = 65536;
// Cell units grow with the scale; past this a worksheet's columns outgrow the format's widths.
constexpr double kMaxSheetScale = 16;

// The validator lets through an optional minus and digits, including an empty text or a lone '-',
// so range and conversion are left to IntegerField on OK.
QLineEdit* NewSpacingField(QObject* parent) {
  auto* edit = new QLineEdit;
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression("-?[0-9]*"), parent));
  return edit;
}

// Digits with at most one dot and no sign: '1.5' and '.5' pass, '1.2.3' cannot be typed, and an
// empty text still reaches ScaleField.
QLineEdit* NewScaleField(QObject* parent) {
  auto* edit = new QLineEdit;
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*\\.?[0-9]*"), parent));
  return edit;
}
}  // namespace

TgtSpreadSheetDlg::TgtSpreadSheetDlg(TgtCustomSpreadSheetEngine& engine, TAppDialogs& dialogs,
                                     QWidget* parent)
    : TgtDocumentDlg(engine, dialogs, parent), sheet_(engine) {
  autoFormatCells_ = new QCheckBox(QStringLiteral("Auto Format Cells"));
  // Beside the other preference check boxes, above the page range.
  SectionLayout(QStringLiteral("Preferences"))->insertWidget(3, autoFormatCells_);

  QVBoxLayout* page = AddSection(kFormattingPage);
  formattingForm_ = new QFormLayout;
  columnSpacing_ = NewSpacingField(this);
  rowSpacing_ = NewSpacingField(this);
  scaleX_ = NewScaleField(this);
  scaleY_ = NewScaleField(this);
  formattingForm_->addRow(QStringLiteral("Column Spacing:"), columnSpacing_);
  formattingForm_->addRow(QStringLiteral("Row Spacing:"), rowSpacing_);
  formattingForm_->addRow(QStringLiteral("Scale X:"), scaleX_);
  formattingForm_->addRow(QStringLiteral("Scale Y:"), scaleY_);
  // The stretch keeps the form at the top of the page when the dialog grows taller.
  page->addLayout(formattingForm_);
  page->addStretch(1);
}

QVBoxLayout* TgtSpreadSheetDlg::FormattingPage() const { return SectionLayout(kFormattingPage); }

void TgtSpreadSheetDlg::Load() {
  TgtDocumentDlg::Load();
  autoFormatCells_->setChecked(sheet_.SheetPreferences().AutoFormatCells);
  const TgtSheetFormatting& f = sheet_.Formatting;
  columnSpacing_->setText(QString::number(f.ColumnSpacing));
  rowSpacing_->setText(QString::number(f.RowSpacing));
  scaleX_->setText(ScaleText(f.ScaleX));
  scaleY_->setText(ScaleText(f.ScaleY));
}

void TgtSpreadSheetDlg::CheckFields() {
  // Only checked_ is written here, never the engine, so a throw from a later field leaves the
  // engine unchanged; the column spacing is narrowed to 16 bits after IntegerField has bounded it
  // to -1..256.
  checked_.ColumnSpacing = static_cast<std::int16_t>(IntegerField(
      columnSpacing_, QStringLiteral("Column Spacing"), kMinColumnSpacing, kMaxColumnSpacing));
  checked_.RowSpacing =
      IntegerField(rowSpacing_, QStringLiteral("Row Spacing"), kMinRowSpacing, kMaxRowSpacing);
  checked_.ScaleX =
      static_cast<float>(ScaleField(scaleX_, QStringLiteral("Scale X"), kMaxSheetScale));
  checked_.ScaleY =
      static_cast<float>(ScaleField(scaleY_, QStringLiteral("Scale Y"), kMaxSheetScale));
}

void TgtSpreadSheetDlg::accept() {
  try {
    CheckFields();
  } catch (const std::exception& error) {
    ShowError(QString::fromStdString(error.what()));
    // The failing field is on this page, so the page is brought forward with the message and the
    // dialog stays open.
    SelectSection(kFormattingPage);
    return;
  }
  TgtDocumentDlg::accept();
}

void TgtSpreadSheetDlg::Store() {
  sheet_.SheetPreferences().AutoFormatCells = autoFormatCells_->isChecked();
  // Copies the values CheckFields read during accept.
  sheet_.Formatting = checked_;
  TgtDocumentDlg::Store();
}
