// TgtSVGEngine: writes one SVG file per page, named FileName + page number + ".svg" (FileName
// report gives report1.svg, report2.svg, ...). Every item of a page becomes one element; hatched
// brushes become pattern definitions at the end of the page; images become JPEG files beside
// the page (FileName + "_" + counter + "_I.jpg"), shapes drawn as bitmaps "_S.jpg" files, both
// referenced by name. Web and mail addresses in text become links.
//
//   TgtSVGEngine svg;
//   svg.SetMeasurementUnit(TgtUnitType::muPixels);
//   svg.SetFileName("/tmp/report");
//   svg.BeginDoc();  ...  svg.EndDoc();   // /tmp/report1.svg, /tmp/report2.svg, ...
//
// Image files are not in the output-file list (only the pages are opened after creation); they
// are removed with the pages when a document fails or is aborted.
#pragma once

#include <cstdint>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gtCstPlnEng.h"

namespace svg {
class TPatternList;
}

// What an image file already written was made from, so a later image item showing the same
// picture the same way refers to that file instead of writing another.
struct TgtSVGImageSettings : TgtImageSettings {
  std::string FileName;  // without directory, with extension
  double DispWidth = 0, DispHeight = 0;
  double ImageWidth = 0, ImageHeight = 0;
};

class TgtSVGEngine : public TgtCustomPlainsheetEngine {
 public:
  TgtSVGEngine();
  ~TgtSVGEngine() override;

  void EndDoc() override;

  // Where pages go when Preferences.OutputToUserStream is set (one after the other); not owned,
  // never closed.
  std::ostream* UserStream = nullptr;

  // JPEG and PNG only; otherwise false with the message for the user.
  bool IsImageFormatSupported(TgtOutputImageFormat format, std::string& message) const;

  // The image files of the current (or last) document, in the order written.
  const std::vector<std::string>& ImageFiles() const { return imageFiles_; }

  // The clock of text variables (dates and times); injected in tests.
  std::function<std::time_t()> Clock = [] { return std::time(nullptr); };

 protected:
  void DoBeginDoc() override;
  void DoEndDoc() override;
  void DoBeginPage() override;
  void DoEndPage() override;

  void RenderText(TgtTextItem& item) override;
  void RenderImage(TgtImageItem& item) override;
  void RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) override;
  void RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2) override;
  void RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2, double cornerWidth, double cornerHeight) override;
  void RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                     double y2) override;
  void RenderPolygon(const TgtPoints& points, int count, const TBrush* brush, const TPen& pen,
                     bool isPolygon) override;
  void RenderArc(const TPen& pen, double x1, double y1, double x2, double y2, double xs, double ys,
                 double xe, double ye) override;
  void RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1, double x2, double y2,
                 double xs, double ys, double xe, double ye) override;
  void RenderChord(const TPen& pen, const TBrush* brush, double x1, double y1, double x2, double y2,
                   double xs, double ys, double xe, double ye) override;
  void RenderPolyBezier(const TgtPoints& points, int count, const TPen& pen) override;
  void RenderShapeBitmap(const TBitmap& bitmap, double x, double y) override;

 private:
  // Ends a shape element (rotation, style) and clears the rotation state.
  void EndShape(const TPen* pen, const TBrush* brush);
  void SetRotation(int angle, double cx, double cy);
  // The earlier file that shows this item's picture as the item asks, or null.
  const TgtSVGImageSettings* FindWrittenImage(const TgtImageItem& item, int naturalWidth,
                                              int naturalHeight) const;
  // Writes an image file beside the pages and returns its name without directory.
  std::string WriteImageFile(const std::string& bytes, const std::string& suffix);
  void RemoveImageFiles();

  std::ofstream file_;
  std::ostream* out_ = nullptr;
  std::string page_;                             // the current page, written out when it ends
  std::unique_ptr<svg::TPatternList> patterns_;  // of the current page
  struct TRotation {
    int Angle = 0;  // degrees counter-clockwise; 0 none
    double X = 0, Y = 0;
  } rotation_;
  int imageCounter_ = 1;  // shared by image and shape files, for the engine's life
  std::map<int, std::vector<TgtSVGImageSettings>> writtenImages_;  // by image index
  std::vector<std::string> imageFiles_;
};
