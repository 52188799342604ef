// TgtDocSettings: settings shared by several engines. Assigning it to an engine copies its values
// into the engine; a later change of a shared value reaches every registered engine whose own
// value still equals the old shared one (an engine that was changed on its own keeps its value).
#pragma once

#include <memory>
#include <vector>

#include "gtCstDocEngSettings.h"

class TgtCustomDocumentEngine;
class TBitmap;

class TgtDocSettings {
 public:
  TgtDocSettings() = default;
  ~TgtDocSettings();
  TgtDocSettings(const TgtDocSettings&) = delete;
  TgtDocSettings& operator=(const TgtDocSettings&) = delete;

  TColor BackgroundColor() const { return backgroundColor_; }
  TgtBackgroundDisplayType BackgroundImageDisplayType() const { return displayType_; }
  TgtUnitType MeasurementUnit() const { return unit_; }
  const TgtDocInfo& DocInfo() const { return docInfo_; }
  const TgtPageSettings& Page() const { return page_; }
  const TgtPreferences& Preferences() const { return preferences_; }
  const std::shared_ptr<const TBitmap>& BackgroundImage() const { return backgroundImage_; }

  void SetBackgroundColor(TColor color);
  void SetBackgroundImageDisplayType(TgtBackgroundDisplayType type);
  void SetMeasurementUnit(TgtUnitType unit);
  void SetDocInfo(const TgtDocInfo& info);
  void SetPage(const TgtPageSettings& page);
  void SetPreferences(const TgtPreferences& preferences);
  void SetBackgroundImage(std::shared_ptr<const TBitmap> image);

 private:
  friend class TgtCustomDocumentEngine;
  void Register(TgtCustomDocumentEngine* engine);
  void Unregister(TgtCustomDocumentEngine* engine);
  void CopyInto(TgtCustomDocumentEngine& engine) const;

  TColor backgroundColor_ = clWhite;
  TgtBackgroundDisplayType displayType_ = TgtBackgroundDisplayType::dtCenter;
  TgtUnitType unit_ = TgtUnitType::muInches;
  TgtDocInfo docInfo_;
  TgtPageSettings page_;
  TgtPreferences preferences_;
  std::shared_ptr<const TBitmap> backgroundImage_;
  std::vector<TgtCustomDocumentEngine*> engines_;
};
