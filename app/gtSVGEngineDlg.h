// TgtSVGEngineDlg: "SVG Setup", the plain-sheet dialog over an SVG engine. Pictures beside the
// pages are JPEG or PNG files, so the image format list offers those two.
#pragma once

#include "gtPlainSheetDlg.h"
#include "gtSVGEng.h"

class TgtSVGEngineDlg : public TgtPlainSheetDlg {
  Q_OBJECT

 public:
  TgtSVGEngineDlg(TgtSVGEngine& engine, TAppDialogs& dialogs, QWidget* parent = nullptr);
};
