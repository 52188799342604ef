// TgtPNGEngineDlg: "PNG Setup", the page-picture dialog (scale only: PNG pages keep their
// colours) with an "Advanced" page for the colour type, the pixel dimensions and the
// transparency. The transparent colour applies to the RGB and grayscale types, the image alpha
// to the two alpha types; the control the colour type does not use is disabled.
#pragma once

#include "gtGraphicsDlg.h"
#include "gtPNGEng.h"

class TgtPNGEngineDlg : public TgtGraphicsDlg {
  Q_OBJECT

 public:
  TgtPNGEngineDlg(TgtPNGEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);

  // The transparent colour as the dialog currently holds it (not yet stored).
  TColor TransparencyColor() const { return transColor_; }
  void SetTransparencyColor(TColor color);

 protected:
  void Load() override;
  void Store() override;

 private:
  void UpdateEnabling();

  TgtPNGEngine& png_;
  QComboBox* colorType_;
  QGroupBox* pixelDimensions_;
  QSpinBox* xPixelsPerUnit_;
  QSpinBox* yPixelsPerUnit_;
  QComboBox* unitSpecifier_;
  QGroupBox* transparency_;
  QPushButton* transColorButton_;
  QSpinBox* imageAlpha_;
  TColor transColor_ = clWhite;
};
