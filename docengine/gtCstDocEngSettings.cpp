/*
 * Converts between pixels and the other length units at the screen's resolution, holds the
 * paper-size table in inches, and implements the page and image settings. TgtPageSettings stores
 * every length in pixels: a paper size turns table inches into pixels at ScreenPPI, an orientation
 * change swaps width and height, and the factor given through SetUnitFactor converts values read
 * or written through the unit-based accessors. Image settings ask an owner-supplied callback
 * before accepting an output format.
 */
#include "gtCstDocEngSettings.h"

#include <utility>

#include "MessageHook.h"

double UnitFactor(TgtUnitType unit) {
  // Points, millimetres and twips all go through the per-point factor ppi / 72; at 96 ppi a point
  // is 1.333 pixels and a twip, 0.05 of a point, is 0.0667 pixels.
  const double ppi = ScreenPPI();
  switch (unit) {
    case TgtUnitType::muPixels: return 1;
    case TgtUnitType::muInches: return ppi;
    case TgtUnitType::muMM: return ppi / 72 * 2.83464;
    case TgtUnitType::muPoints: return ppi / 72;
    case TgtUnitType::muTwips: return ppi / 72 * 0.05;
  }
  return 1;
}

// When it returns false, which only Custom and values outside the switch do, width and height are
// left untouched.
bool PaperSizeInches(TgtPaperSize size, double& width, double& height) {
  using P = TgtPaperSize;
  auto set = [&](double w, double h) {
    width = w;
    height = h;
    return true;
  };
  switch (size) {
    case P::Letter:
    case P::LetterSmall:
    case P::Note: return set(8.5, 11);
    case P::Tabloid: return set(11, 17);
    case P::Ledger: return set(17, 11);
    case P::Legal: return set(8.5, 14);
    case P::Statement: return set(5.5, 8.5);
    case P::Executive: return set(7.25, 10.5);
    case P::A3: return set(11.6929, 16.5354);
    case P::A4:
    case P::A4Small: return set(8.2677, 11.6929);
    case P::A5: return set(5.8267, 8.2677);
    case P::B4:
    case P::EnvB4:
    case P::ISOB4: return set(9.8425, 13.8976);
    case P::B5:
    case P::EnvB5: return set(6.9291, 9.8425);
    case P::Folio: return set(8.5, 13);
    case P::Quarto: return set(8.4645, 10.8267);
    case P::ps10X14: return set(10, 14);
    case P::ps11X17: return set(10, 17);  // 10 wide, as the table has always said
    case P::Env10: return set(4.125, 9.5);
    case P::Env11: return set(4.5, 10.375);
    case P::Env12: return set(4.75, 11);
    case P::Env14: return set(5, 11.5);
    case P::CSheet: return set(17, 22);
    case P::DSheet: return set(22, 34);
    case P::ESheet: return set(34, 44);
    case P::EnvDL: return set(4.3307, 8.6614);
    case P::EnvC5: return set(6.3779, 9.0157);
    case P::EnvC3: return set(12.7559, 18.0314);
    case P::EnvC4: return set(9.1057, 12.7559);
    case P::EnvC6: return set(4.4881, 6.3779);
    case P::EnvC65: return set(4.4881, 9.0157);
    case P::EnvB6: return set(6.9291, 4.9212);
    case P::EnvItaly: return set(4.3307, 9.0551);
    case P::EnvMonarch: return set(3.875, 7.5);
    case P::EnvPersonal: return set(3.625, 6.5);
    case P::FanfoldUS: return set(14.875, 11);
    case P::FanfoldStdGerman: return set(8.5, 12);
    case P::Custom: return false;
  }
  return false;
}

// The member defaults (portrait, factor 1) are in place before the body runs, so this fills width
// and height with A4 in pixels and does not swap them.
TgtPageSettings::TgtPageSettings() { SetPaperSize(TgtPaperSize::A4); }

void TgtPageSettings::SetPaperSize(TgtPaperSize size) {
  paperSize_ = size;
  double w = 0, h = 0;
  // Custom keeps whatever width and height were already there; only the enum changes, which lets
  // later SetWidth and SetHeight calls take effect.
  if (!PaperSizeInches(size, w, h)) return;
  // inches x 72 points x pixels per point
  width_ = w * 72 * ScreenPPI() / 72;
  height_ = h * 72 * ScreenPPI() / 72;
  // The table gives width first, so landscape swaps after conversion; at 96 ppi, A4 landscape is
  // about 1122.5 by 793.7 pixels.
  if (orientation_ == TPrinterOrientation::poLandscape) std::swap(width_, height_);
}

void TgtPageSettings::SetOrientation(TPrinterOrientation orientation) {
  // Returning on an unchanged orientation keeps a repeated call from swapping the sides back.
  if (orientation == orientation_) return;
  orientation_ = orientation;
  std::swap(width_, height_);
}

void TgtPageSettings::SetWidth(double v) {
  // The value arrives in the owner's unit and is stored in pixels; with factor 96 (inches at 96
  // ppi), 8 becomes 768.
  if (paperSize_ == TgtPaperSize::Custom) width_ = v * factor_;
}

void TgtPageSettings::SetHeight(double v) {
  if (paperSize_ == TgtPaperSize::Custom) height_ = v * factor_;
}

TgtImageSettings::TgtImageSettings() : SourceDPI(ScreenPPI()) {}

bool TgtImageSettings::SetOutputImageFormat(TgtOutputImageFormat format) {
  std::string message;
  // An empty callback accepts every format; a refused one leaves OutputImageFormat unchanged.
  if (IsSupported && !IsSupported(format, message)) {
    ShowMessageBox(TMsgDlgType::mtError, message);
    return false;
  }
  OutputImageFormat = format;
  return true;
}
