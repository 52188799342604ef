// TgtJPEGEngineDlg: "JPEG Setup", the page-picture dialog with the JPEG engine's quality and
// progressive encoding beside the pixel format and scale.
#pragma once

#include "gtGraphicsDlg.h"
#include "gtJPEGEng.h"

class QSpinBox;

class TgtJPEGEngineDlg : public TgtGraphicsDlg {
  Q_OBJECT

 public:
  TgtJPEGEngineDlg(TgtJPEGEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);

 protected:
  void Load() override;
  void Store() override;

 private:
  TgtJPEGEngine& jpeg_;
  QSpinBox* quality_;
  QCheckBox* progressive_;
};
