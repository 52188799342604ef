// TgtGraphicsDlg: the setup dialog of the page-picture engines (BMP, JPEG, PNG): the document
// dialog with a "Quality & Scaling" page for the picture's pixel format, its scale and
// monochrome output. Pixel format and monochrome belong to the engines that publish them (BMP,
// JPEG); a dialog made without them leaves those controls out.
#pragma once

#include "gtCstGfxEng.h"
#include "gtDocumentDlg.h"

class QFormLayout;

class TgtGraphicsDlg : public TgtDocumentDlg {
  Q_OBJECT

 public:
  // The largest scale a page takes: past it a page bitmap outgrows what we allocate.
  static constexpr double kMaxScale = 16;

  // The scales are read before anything is stored: one that is not a number in range is
  // reported and the dialog stays open with the engine untouched.
  void accept() override;

 protected:
  // `monochrome` and `pixelFormat` are the engine's own fields, or null when it has none.
  TgtGraphicsDlg(TgtCustomGraphicsEngine& engine, bool* monochrome, TPixelFormat* pixelFormat,
                 TAppDialogs& dialogs, QWidget* parent);

  void Load() override;
  void Store() override;

  // The "Quality & Scaling" page and its form, for the format's own controls.
  QVBoxLayout* QualityPage() const;
  QFormLayout* QualityForm() const { return qualityForm_; }

 private:
  TgtCustomGraphicsEngine& graphics_;
  bool* monochrome_;
  TPixelFormat* pixelFormat_;
  QFormLayout* qualityForm_;
  QComboBox* pixelFormatList_ = nullptr;
  QLineEdit* scaleX_;
  QLineEdit* scaleY_;
  QCheckBox* monochromeBox_ = nullptr;
  double checkedScaleX_ = 1, checkedScaleY_ = 1;  // read by accept, stored by Store
};
