/*
 * Every setter walks the registered engines before storing the new value, so each engine is
 * compared against the value being replaced. CopyInto gives a newly assigned engine every value at
 * once while keeping that engine's own unit factor.
 */
#include "gtDocSettings.h"

#include <algorithm>

#include "gtCstDocEng.h"

TgtDocSettings::~TgtDocSettings() {
  // Engines keep a pointer back to these settings; clearing it stops them from reaching a
  // destroyed object.
  for (auto* e : engines_) e->settings_ = nullptr;
}

void TgtDocSettings::Register(TgtCustomDocumentEngine* engine) {
  // Registering an engine twice leaves one entry, so a change reaches it only once.
  if (std::find(engines_.begin(), engines_.end(), engine) == engines_.end())
    engines_.push_back(engine);
}

void TgtDocSettings::Unregister(TgtCustomDocumentEngine* engine) { std::erase(engines_, engine); }

void TgtDocSettings::CopyInto(TgtCustomDocumentEngine& e) const {
  e.BackgroundColor = backgroundColor_;
  e.BackgroundImage = backgroundImage_;
  e.BackgroundImageDisplayType = displayType_;
  // The unit is set before the page is copied so the factor read next belongs to the new unit. The
  // copied page carries this object's factor, so it is given the engine's factor back.
  e.SetMeasurementUnit(unit_);
  e.DocInfo = docInfo_;
  const double factor = e.UnitFactorValue();
  e.Page() = page_;
  e.Page().SetUnitFactor(factor);
  e.Preferences = preferences_;
}

void TgtDocSettings::SetBackgroundColor(TColor color) {
  for (auto* e : engines_)
    if (e->BackgroundColor == backgroundColor_) e->BackgroundColor = color;
  backgroundColor_ = color;
}

void TgtDocSettings::SetBackgroundImageDisplayType(TgtBackgroundDisplayType type) {
  for (auto* e : engines_)
    if (e->BackgroundImageDisplayType == displayType_) e->BackgroundImageDisplayType = type;
  displayType_ = type;
}

void TgtDocSettings::SetMeasurementUnit(TgtUnitType unit) {
  for (auto* e : engines_)
    if (e->MeasurementUnit() == unit_) e->SetMeasurementUnit(unit);
  unit_ = unit;
}

void TgtDocSettings::SetDocInfo(const TgtDocInfo& info) {
  for (auto* e : engines_)
    if (e->DocInfo == docInfo_) e->DocInfo = info;
  docInfo_ = info;
}

void TgtDocSettings::SetPage(const TgtPageSettings& page) {
  for (auto* e : engines_) {
    // SamePage compares pixel lengths and ignores the unit factor, so engines using different
    // units still match the shared page.
    if (!e->Page().SamePage(page_)) continue;
    const double factor = e->UnitFactorValue();
    e->Page() = page;
    e->Page().SetUnitFactor(factor);
  }
  page_ = page;
}

void TgtDocSettings::SetPreferences(const TgtPreferences& preferences) {
  for (auto* e : engines_)
    if (e->Preferences == preferences_) e->Preferences = preferences;
  preferences_ = preferences;
}

void TgtDocSettings::SetBackgroundImage(std::shared_ptr<const TBitmap> image) {
  // The comparison is between pointers, so an engine holding a different bitmap object with the
  // same pixels is left alone.
  for (auto* e : engines_)
    if (e->BackgroundImage == backgroundImage_) e->BackgroundImage = image;
  backgroundImage_ = std::move(image);
}
