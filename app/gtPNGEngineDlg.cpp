/*
 * Builds the PNG setup dialog's Advanced page and moves the PNG engine's colour type, pixel
 * dimensions and transparency between the engine and the controls. The constructor creates the
 * controls. Load fills them from the engine and then calls UpdateEnabling, which enables either
 * the transparent colour button or the image alpha box, depending on the chosen colour type. Store
 * writes the values back before the base Store. The transparent colour is held in transColor_
 * rather than in a control, and SetTransparencyColor keeps the button's background in step with
 * it.
 */
#include "gtPNGEngineDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "SetupDlgControls.h"

namespace {
// PNG stores pixels per unit in four bytes but allows only values up to 2^31 - 1.
constexpr int kMaxPixelsPerUnit = std::numeric_limits<int>::max();

// Both boxes range from 1 to the largest int, so any value they show converts to uint32 in Store
// without loss.
QSpinBox* NewPixelsPerUnitBox() {
  auto* box = new QSpinBox;
  box->setRange(1, kMaxPixelsPerUnit);
  return box;
}

// Fits an engine value into the box's range: 0 shows as 1, and 3000000000 shows as 2147483647.
int ShownPixelsPerUnit(std::uint32_t value) {
  return static_cast<int>(std::clamp<std::uint32_t>(value, 1, kMaxPixelsPerUnit));
}

bool HasAlpha(TgtPNGColorType type) {
  return type == TgtPNGColorType::ctRGBA || type == TgtPNGColorType::ctGrayAlpha;
}
}  // namespace

// The two nullptrs give the base dialog no monochrome or pixel-format fields to edit.
TgtPNGEngineDlg::TgtPNGEngineDlg(TgtPNGEngine& engine, TAppDialogs& dialogs, QWidget* parent)
    : TgtGraphicsDlg(engine, nullptr, nullptr, dialogs, parent), png_(engine) {
  setWindowTitle(QStringLiteral("PNG Setup"));
  QVBoxLayout* page = AddSection(QStringLiteral("Advanced"));

  auto* typeForm = new QFormLayout;
  colorType_ = new QComboBox;
  using enum TgtPNGColorType;
  AddEnumItems(colorType_, {std::pair{"Grayscale", ctGrayscale},
                            {"RGB", ctRGB},
                            {"RGB With Alpha", ctRGBA},
                            {"Grayscale With Alpha", ctGrayAlpha}});
  typeForm->addRow(QStringLiteral("Color Type:"), colorType_);
  page->addLayout(typeForm);
  connect(colorType_, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabling(); });

  pixelDimensions_ = new QGroupBox(QStringLiteral("Pixel Dimensions"));
  pixelDimensions_->setCheckable(true);
  auto* dimensionsForm = new QFormLayout(pixelDimensions_);
  xPixelsPerUnit_ = NewPixelsPerUnitBox();
  yPixelsPerUnit_ = NewPixelsPerUnitBox();
  unitSpecifier_ = new QComboBox;
  AddEnumItems(unitSpecifier_, {std::pair{"None", TgtPNGUnitSpecifier::usNone},
                                {"Meter", TgtPNGUnitSpecifier::usMeter}});
  dimensionsForm->addRow(QStringLiteral("X Pixels Per Unit:"), xPixelsPerUnit_);
  dimensionsForm->addRow(QStringLiteral("Y Pixels Per Unit:"), yPixelsPerUnit_);
  dimensionsForm->addRow(QStringLiteral("Unit Specifier:"), unitSpecifier_);
  page->addWidget(pixelDimensions_);

  transparency_ = new QGroupBox(QStringLiteral("Transparency"));
  transparency_->setCheckable(true);
  auto* transparencyForm = new QFormLayout(transparency_);
  transColorButton_ = new QPushButton;
  transColorButton_->setObjectName(QStringLiteral("TransparencyColor"));
  imageAlpha_ = new QSpinBox;
  imageAlpha_->setRange(0, 100);
  imageAlpha_->setSuffix(QStringLiteral(" %"));
  transparencyForm->addRow(QStringLiteral("Transparency Color:"), transColorButton_);
  transparencyForm->addRow(QStringLiteral("Image Alpha:"), imageAlpha_);
  page->addWidget(transparency_);
  page->addStretch(1);
  connect(transColorButton_, &QPushButton::clicked, this, [this] {
    // The picker starts at the held colour. A cancelled picker returns an invalid colour, so the
    // held colour stays as it was.
    const QColor chosen = QColorDialog::getColor(ToQColor(transColor_), this);
    if (chosen.isValid()) SetTransparencyColor(FromQColor(chosen));
  });
}

void TgtPNGEngineDlg::SetTransparencyColor(TColor color) {
  transColor_ = color;
  transColorButton_->setStyleSheet(QStringLiteral("background: %1").arg(ToQColor(color).name()));
}

void TgtPNGEngineDlg::UpdateEnabling() {
  // ctRGB is the fallback for SelectedEnum here, and it has no alpha, so it enables the colour
  // button rather than the alpha box.
  const bool alpha = HasAlpha(SelectedEnum(colorType_, TgtPNGColorType::ctRGB));
  transColorButton_->setEnabled(!alpha);
  imageAlpha_->setEnabled(alpha);
}

void TgtPNGEngineDlg::Load() {
  TgtGraphicsDlg::Load();
  SelectEnum(colorType_, png_.ColorType);
  const TgtPNGPixelDimensions& d = png_.PixelDimensions;
  pixelDimensions_->setChecked(d.Enabled);
  xPixelsPerUnit_->setValue(ShownPixelsPerUnit(d.XPixelsPerUnit));
  yPixelsPerUnit_->setValue(ShownPixelsPerUnit(d.YPixelsPerUnit));
  SelectEnum(unitSpecifier_, d.UnitSpecifier);
  transparency_->setChecked(png_.Transparency.Enabled);
  SetTransparencyColor(png_.Transparency.TransColor);
  imageAlpha_->setValue(png_.Transparency.ImageAlpha());
  UpdateEnabling();
}

void TgtPNGEngineDlg::Store() {
  png_.ColorType = SelectedEnum(colorType_, png_.ColorType);
  TgtPNGPixelDimensions& d = png_.PixelDimensions;
  d.Enabled = pixelDimensions_->isChecked();
  // The boxes' minimum of 1 means these casts never see a negative value.
  d.XPixelsPerUnit = static_cast<std::uint32_t>(xPixelsPerUnit_->value());
  d.YPixelsPerUnit = static_cast<std::uint32_t>(yPixelsPerUnit_->value());
  d.UnitSpecifier = SelectedEnum(unitSpecifier_, d.UnitSpecifier);
  // Only the group's check state turns transparency on; the colour and alpha are stored even when
  // the group is unchecked.
  png_.Transparency.Enabled = transparency_->isChecked();
  png_.Transparency.TransColor = transColor_;
  // The alpha byte reads back a percent lower than most values set (50 reads as 49): storing
  // the shown value again would lower it at every OK.
  if (imageAlpha_->value() != png_.Transparency.ImageAlpha())
    png_.Transparency.SetImageAlpha(imageAlpha_->value());
  TgtGraphicsDlg::Store();
}
