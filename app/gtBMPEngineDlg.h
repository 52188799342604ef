// TgtBMPEngineDlg: "BMP Setup", the page-picture dialog over a BMP engine's pixel format,
// monochrome output and scale.
#pragma once

#include "gtBMPEng.h"
#include "gtGraphicsDlg.h"

class TgtBMPEngineDlg : public TgtGraphicsDlg {
  Q_OBJECT

 public:
  TgtBMPEngineDlg(TgtBMPEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);
};
