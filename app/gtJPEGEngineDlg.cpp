#include "gtJPEGEngineDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

TgtJPEGEngineDlg::TgtJPEGEngineDlg(TgtJPEGEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtGraphicsDlg(engine, &engine.Monochrome, &engine.PixelFormat, dialogs, parent),
      jpeg_(engine) {
  setWindowTitle(QStringLiteral("JPEG Setup"));
  quality_ = new QSpinBox;
  quality_->setRange(1, 100);
  progressive_ = new QCheckBox(QStringLiteral("Progressive Encoding"));
  QualityForm()->addRow(QStringLiteral("Quality:"), quality_);
  QVBoxLayout* page = QualityPage();
  page->insertWidget(page->count() - 1, progressive_);  // above the closing stretch
}

void TgtJPEGEngineDlg::Load() {
  TgtGraphicsDlg::Load();
  // The engine clamps a quality outside 1..100 when it writes; the box shows what it will use.
  quality_->setValue(std::clamp(jpeg_.Quality, 1, 100));
  progressive_->setChecked(jpeg_.ProgressiveEncoding);
}

void TgtJPEGEngineDlg::Store() {
  jpeg_.Quality = quality_->value();
  jpeg_.ProgressiveEncoding = progressive_->isChecked();
  TgtGraphicsDlg::Store();
}
