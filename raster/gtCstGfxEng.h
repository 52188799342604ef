// TgtCustomGraphicsEngine: the base of the engines that write one picture per page (BMP, PNG,
// JPEG). Each rendered page is drawn straight onto a bitmap of the page's size times ScaleX and
// ScaleY (Cairo through TBitmapCanvas), then encoded by the format and written to
// FileName + page number + "." + FileExtension, or to UserStream.
//
//   TgtPNGEngine png;
//   png.SetMeasurementUnit(TgtUnitType::muPixels);
//   png.SetFileName("/tmp/report");  // report1.png, report2.png, ...
//   png.BeginDoc(); ... png.EndDoc();
//
// Pages are encoded on other threads (as many at a time as the machine has cores) while the next
// ones are drawn; their files are created and written on the caller's thread, in page order, so
// OnNeedFileName and the output-file list see the pages one after the other.
#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "Bitmap.h"
#include "gtCstDocEng.h"

class TgtPagePainter;

// A picture of the image list drawn at (X, Y) at its own size; nothing in this program makes
// one, but callers may add it to a page's items.
class TgtGfxMetafileItem : public TgtDocumentItem {
 public:
  double X = 0, Y = 0;
  int ImageIndex = -1;
};

class TgtCustomGraphicsEngine : public TgtCustomDocumentEngine {
 public:
  TgtCustomGraphicsEngine();
  ~TgtCustomGraphicsEngine() override;

  // The page bitmap is the page's size in pixels times these.
  double ScaleX = 1.0;
  double ScaleY = 1.0;

  // Called before each page file is written with FileName + page number (no extension); may
  // change the name. The extension is appended afterwards.
  std::function<void(TgtCustomGraphicsEngine& sender, std::string& fileName, int pageNo)>
      OnNeedFileName;

  // Where the pages go, one after the other, when Preferences.OutputToUserStream is set; not
  // owned, never closed. No file is written then.
  std::ostream* UserStream = nullptr;

  // With ProcessAfterEachPage a page is written here; a page that cannot be written ends the
  // document as EndDoc would end it after a failure.
  void NewPage() override;

 protected:
  // Unpublished here; BMP and JPEG publish them.
  bool Monochrome = false;
  TPixelFormat PixelFormat = pf24bit;

  // A finished page bitmap (pf32bit) to the bytes of its file. Made on the caller's thread from
  // the engine's current settings, and may then run on another thread: it must not touch the
  // engine.
  using TPageEncoder = std::function<std::string(TBitmap page)>;
  virtual TPageEncoder PageEncoder() const = 0;

  void DoBeginDoc() override;
  void DoBeginPage() override;
  void DoEndPage() override;
  void DoEndDoc() override;

  void RenderText(TgtTextItem& item) override;
  void RenderImage(TgtImageItem& item) override;
  void RenderCustomItem(TgtDocumentItem& item) override;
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

 private:
  struct TPendingPage {
    int PageNo = 0;
    std::future<std::string> Bytes;
  };
  void PaintBackground();
  // Waits for the oldest page being encoded and writes it; a failure ends the document.
  void FlushPendingPage();
  void WritePage(int pageNo, const std::string& bytes);

  std::unique_ptr<TBitmap> pageBitmap_;
  std::unique_ptr<TgtPagePainter> painter_;
  std::deque<TPendingPage> pending_;  // in page order
  bool abandoning_ = false;           // ending a failed document: nothing more is drawn or written
};
