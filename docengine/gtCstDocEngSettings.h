// The settings objects of a document engine: page settings with the paper table, preferences,
// document information, image settings, borders and text effects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Bitmap.h"
#include "Graphics.h"

enum class TgtUnitType { muPixels, muInches, muMM, muPoints, muTwips };
enum class TgtReferencePoint { rpPage, rpMargin, rpBand };
enum class TgtBackgroundDisplayType {
  dtTile,
  dtTopLeft,
  dtTopCenter,
  dtTopRight,
  dtCenterLeft,
  dtCenter,
  dtCenterRight,
  dtBottomLeft,
  dtBottomCenter,
  dtBottomRight
};
enum class TgtOutputImageFormat { ifBMP, ifJPEG, ifGIF, ifPNG, ifMetafile, ifCCITT3, ifCCITT4 };
enum class TPrinterOrientation { poPortrait, poLandscape };
enum class TgtTextRenderMode { trmFill, trmStroke, trmFillStroke };
enum class TgtTextRise { trNormal, trSuperscript, trSubscript };

// Pixels per unit at ScreenPPI.
double UnitFactor(TgtUnitType unit);

enum class TgtPaperSize {
  Letter,
  LetterSmall,
  Tabloid,
  Ledger,
  Legal,
  Statement,
  Executive,
  A3,
  A4,
  A4Small,
  A5,
  B4,
  B5,
  Folio,
  Quarto,
  ps10X14,
  ps11X17,
  Note,
  Env10,
  Env11,
  Env12,
  Env14,
  CSheet,
  DSheet,
  ESheet,
  EnvDL,
  EnvC5,
  EnvC3,
  EnvC4,
  EnvC6,
  EnvC65,
  EnvB4,
  EnvB5,
  EnvB6,
  EnvItaly,
  EnvMonarch,
  EnvPersonal,
  FanfoldUS,
  FanfoldStdGerman,
  ISOB4,
  Custom
};

// Width and height in inches, portrait; false for Custom and sizes without an entry.
bool PaperSizeInches(TgtPaperSize size, double& width, double& height);

// Page size and margins. Lengths are kept in pixels at ScreenPPI and read and written in the
// unit the owning engine uses (its unit factor).
class TgtPageSettings {
 public:
  TgtPageSettings();

  TgtPaperSize PaperSize() const { return paperSize_; }
  void SetPaperSize(TgtPaperSize size);
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation orientation);

  // Width and Height can be set only with the Custom paper size; elsewhere a set does nothing.
  double Width() const { return width_ / factor_; }
  double Height() const { return height_ / factor_; }
  void SetWidth(double v);
  void SetHeight(double v);

  double LeftMargin() const { return left_ / factor_; }
  double RightMargin() const { return right_ / factor_; }
  double TopMargin() const { return top_ / factor_; }
  double BottomMargin() const { return bottom_ / factor_; }
  double HeaderHeight() const { return header_ / factor_; }
  double FooterHeight() const { return footer_ / factor_; }
  void SetLeftMargin(double v) { left_ = v * factor_; }
  void SetRightMargin(double v) { right_ = v * factor_; }
  void SetTopMargin(double v) { top_ = v * factor_; }
  void SetBottomMargin(double v) { bottom_ = v * factor_; }
  void SetHeaderHeight(double v) { header_ = v * factor_; }
  void SetFooterHeight(double v) { footer_ = v * factor_; }
  int BinNumber = 0;

  // The same values in pixels, whatever the unit.
  double WidthPx() const { return width_; }
  double HeightPx() const { return height_; }
  double LeftMarginPx() const { return left_; }
  double RightMarginPx() const { return right_; }
  double TopMarginPx() const { return top_; }
  double BottomMarginPx() const { return bottom_; }
  double HeaderHeightPx() const { return header_; }
  double FooterHeightPx() const { return footer_; }

  void SetUnitFactor(double factor) { factor_ = factor; }

  // The same page: paper, orientation and every length (the unit does not matter).
  bool SamePage(const TgtPageSettings& o) const {
    return paperSize_ == o.paperSize_ && orientation_ == o.orientation_ && width_ == o.width_ &&
           height_ == o.height_ && left_ == o.left_ && right_ == o.right_ && top_ == o.top_ &&
           bottom_ == o.bottom_ && header_ == o.header_ && footer_ == o.footer_ &&
           BinNumber == o.BinNumber;
  }

 private:
  TgtPaperSize paperSize_ = TgtPaperSize::A4;
  TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
  double width_ = 0, height_ = 0;
  double left_ = 0, right_ = 0, top_ = 0, bottom_ = 0, header_ = 0, footer_ = 0;
  double factor_ = 1;
};

struct TgtPreferences {
  bool OpenAfterCreate = true;
  bool EmailAfterCreate = false;  // stored and edited only
  bool OutputToUserStream = false;
  bool ProcessAfterEachPage = false;
  bool ShowSetupDialog = true;
  bool CalculateVariables = true;
  bool ActiveHyperLinks = true;  // page-layout engines
  bool operator==(const TgtPreferences&) const = default;
};

struct TgtDocInfo {
  std::u16string Author, Subject, Creator, Title, Keywords;
  bool operator==(const TgtDocInfo&) const = default;
};

class TgtImageSettings {
 public:
  int SourceDPI;
  TgtOutputImageFormat OutputImageFormat = TgtOutputImageFormat::ifBMP;
  TPixelFormat ImagePixelFormat = TPixelFormat::pf24bit;
  int JPEGQuality = 100;

  // How an image item's bitmap is prepared (set by the metafile processor, read when the
  // bitmap is fetched for a writer).
  bool Cropped = false;
  bool FitToItem = false;
  bool Scaled = false;
  bool Transparent = false;
  bool Reserved = false;
  int RotationAngle = 0;
  bool DrawFrame = false;

  TgtImageSettings();

  // Asks the owner whether a format is supported; a refusal shows its message and keeps the
  // old value. Returns whether the value changed.
  std::function<bool(TgtOutputImageFormat, std::string& message)> IsSupported;
  bool SetOutputImageFormat(TgtOutputImageFormat format);
};

struct TgtBorder {
  bool DrawLeft = false, DrawRight = false, DrawTop = false, DrawBottom = false;
  TColor Color = clBlack;
  TPenStyle Style = TPenStyle::psSolid;
  int Width = 1;
};

struct TgtTextEffects {
  TgtTextRenderMode TextRenderMode = TgtTextRenderMode::trmFill;
  TgtTextRise TextRise = TgtTextRise::trNormal;
};
