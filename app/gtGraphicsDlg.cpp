/*
 * Adds the "Quality & Scaling" page to the document dialog for page-picture engines. The
 * pixel-format list and the monochrome box exist only when the constructor got non-null engine
 * fields, and each use tests the widget pointer first. accept parses both scales before the base
 * accept runs Store, which copies the checked values. A bad scale therefore stops before anything
 * reaches the engine, and the dialog jumps to this page.
 */
#include "gtGraphicsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <exception>

#include "SetupDlgControls.h"

namespace {
const QString kQualityPage = QStringLiteral("Quality & Scaling");
}

TgtGraphicsDlg::TgtGraphicsDlg(TgtCustomGraphicsEngine& engine, bool* monochrome,
                               TPixelFormat* pixelFormat, TAppDialogs& dialogs, QWidget* parent)
    : TgtDocumentDlg(engine, dialogs, parent),
      graphics_(engine),
      monochrome_(monochrome),
      pixelFormat_(pixelFormat) {
  QVBoxLayout* page = AddSection(kQualityPage);
  qualityForm_ = new QFormLayout;
  QFormLayout* form = qualityForm_;
  // With no engine field, pixelFormatList_ stays null and no row is added.
  if (pixelFormat_) {
    // The page bitmaps have no device-dependent or custom formats, so the list holds the
    // formats a page can be written in.
    pixelFormatList_ = NewPixelFormatList();
    form->addRow(QStringLiteral("Pixel Format:"), pixelFormatList_);
  }
  scaleX_ = new QLineEdit;
  scaleY_ = new QLineEdit;
  form->addRow(QStringLiteral("Scale X:"), scaleX_);
  form->addRow(QStringLiteral("Scale Y:"), scaleY_);
  page->addLayout(form);
  if (monochrome_) {
    monochromeBox_ = new QCheckBox(QStringLiteral("Monochrome"));
    page->addWidget(monochromeBox_);
    // A monochrome page is 1-bit whatever the list says.
    if (pixelFormatList_)
      connect(monochromeBox_, &QCheckBox::toggled, pixelFormatList_,
              [this](bool on) { pixelFormatList_->setEnabled(!on); });
  }
  page->addStretch(1);
}

// Found by name, so this returns nullptr if the section has been removed.
QVBoxLayout* TgtGraphicsDlg::QualityPage() const { return SectionLayout(kQualityPage); }

void TgtGraphicsDlg::Load() {
  TgtDocumentDlg::Load();
  if (pixelFormatList_) SelectEnum(pixelFormatList_, *pixelFormat_);
  scaleX_->setText(ScaleText(graphics_.ScaleX));
  scaleY_->setText(ScaleText(graphics_.ScaleY));
  if (monochromeBox_) {
    monochromeBox_->setChecked(*monochrome_);
    // Enabling is set directly because setChecked does not emit toggled when the state is
    // unchanged.
    if (pixelFormatList_) pixelFormatList_->setEnabled(!*monochrome_);
  }
}

void TgtGraphicsDlg::accept() {
  try {
    // Each scale must be a number no greater than kMaxScale (16). ScaleField throws otherwise, and
    // the second field is not read once the first one fails.
    checkedScaleX_ = ScaleField(scaleX_, QStringLiteral("Scale X"), kMaxScale);
    checkedScaleY_ = ScaleField(scaleY_, QStringLiteral("Scale Y"), kMaxScale);
  } catch (const std::exception& error) {
    ShowError(QString::fromStdString(error.what()));
    // Shows the page that holds the rejected field.
    SelectSection(kQualityPage);
    return;
  }
  // The base accept runs Store, which writes the scales checked above.
  TgtDocumentDlg::accept();
}

void TgtGraphicsDlg::Store() {
  if (pixelFormatList_) *pixelFormat_ = SelectedEnum(pixelFormatList_, *pixelFormat_);
  if (monochromeBox_) *monochrome_ = monochromeBox_->isChecked();
  // These are the values accept validated, not a fresh read of the edits.
  graphics_.ScaleX = checkedScaleX_;
  graphics_.ScaleY = checkedScaleY_;
  TgtDocumentDlg::Store();
}
