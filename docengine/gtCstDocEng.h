// TgtCustomDocumentEngine: the common base of every page-format engine (PDF, SVG, images,
// spreadsheets). It owns the settings, the unit conversion, the pages and their items, and the
// document lifecycle; format engines override the Render* hooks to write their files.
//
//   engine.SetMeasurementUnit(TgtUnitType::muPixels);
//   engine.SetFileName("/tmp/report");
//   engine.BeginDoc();          // page 1 is current
//   ... draw, or RenderRichText(...) ...
//   engine.EndDoc();            // every page is replayed through the Render* hooks
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "EmfMetafile.h"
#include "Graphics.h"
#include "PendingOutput.h"
#include "gtCstDocEngErrors.h"
#include "gtCstDocEngItems.h"
#include "gtCstDocEngSettings.h"
#include "gtDocSettings.h"

class TBitmap;
class TCanvasPath;
class TRichEdit;

enum TgtItemsToRenderKind : std::uint8_t { irText = 1, irImage = 2, irShape = 4 };

// Bits of the capability word an engine class sets in its constructor.
enum TgtCapability : std::uint16_t {
  capText = 1 << 0,
  capImage = 1 << 1,
  capShape = 1 << 2,
  capHeaderFirstPageOnly = 1 << 3,
  capFooterFirstPageOnly = 1 << 4,
  capBand3FirstPageOnly = 1 << 5,
  capBand4FirstPageOnly = 1 << 6,
  capNaturalImageSize = 1 << 7,
  capReserved = 1 << 8,
  capNoReplayAtInputRes = 1 << 9,
};

// What the last document call left the engine in (Status()).
enum TgtEngineStatus : int {
  esIdle = 0,              // no document begun yet
  esBegun = 1,             // BeginDoc opened a document
  esEnded = 2,             // EndDoc finished it
  esCancelled = 3,         // the setup dialog cancelled BeginDoc
  esFileCreateFailed = 4,  // no output file could be created
};

// What a setup dialog answers: the modal results of the desktop library.
enum TModalResult : int { mrOk = 1, mrCancel = 2 };

// Where drawing goes: the page body, or one of the four bands every page shares (band 3 is
// drawn before the page body, band 4 after it).
enum class TgtBand : std::uint8_t { bnPageBody, bnHeader, bnFooter, bnBand3, bnBand4 };

// What the engine draws with; saved and restored by SaveState/RestoreState.
struct TgtEngineState {
  TFont Font;
  TPen Pen;
  TBrush Brush;
  TgtImageSettings ImageSettings;
  TgtPageSettings Page;
  TgtTextEffects TextEffects;
};

// A copy of a metafile whose every record is drawn through a scaling (sx, sy), on a page of the
// given size: what playing the metafile into a smaller or larger metafile records.
TMetafile ReplayMetafileScaled(const TMetafile& source, int widthPx, int heightPx, double sx,
                               double sy);

// True when the page passes a list such as "1,3,5-12" (empty: every page).
bool PageInRange(const std::string& pagesToRender, int page);

class TgtCustomDocumentEngine {
 public:
  TgtCustomDocumentEngine();
  virtual ~TgtCustomDocumentEngine();
  TgtCustomDocumentEngine(const TgtCustomDocumentEngine&) = delete;
  TgtCustomDocumentEngine& operator=(const TgtCustomDocumentEngine&) = delete;

  // ---- properties ----
  std::string FileExtension;
  std::string FileDescription;
  int InputXRes;
  int InputYRes;
  std::uint8_t ItemsToRender = irText | irImage | irShape;
  std::string PagesToRender;
  TgtReferencePoint ReferencePoint = TgtReferencePoint::rpBand;
  bool AutoPaginate = true;
  TgtPreferences Preferences;
  TgtDocInfo DocInfo;
  TgtBorder PageBorder;
  TgtImageSettings ImageSettings;
  TgtTextEffects TextEffects;
  TFont Font;
  TPen Pen;
  TBrush Brush;
  TColor BackgroundColor = clWhite;
  std::shared_ptr<const TBitmap> BackgroundImage;
  TgtBackgroundDisplayType BackgroundImageDisplayType = TgtBackgroundDisplayType::dtCenter;

  TgtUnitType MeasurementUnit() const { return unit_; }
  void SetMeasurementUnit(TgtUnitType unit);
  double UnitFactorValue() const { return factor_; }
  TgtPageSettings& Page() { return page_; }
  const TgtPageSettings& Page() const { return page_; }

  // Stored without its extension; changed only while no document is open.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name);

  // Shared settings: assigning copies their values in and registers the engine for later
  // changes (nullptr unregisters). Not owned; a settings object unregisters itself when it goes.
  TgtDocSettings* Settings() const { return settings_; }
  void SetSettings(TgtDocSettings* settings);

  std::uint16_t Capabilities() const { return capabilities_; }
  bool SeparateTextList() const { return separateTextList_; }

  // ---- events ----
  using TgtNotifyEvent = std::function<void(TgtCustomDocumentEngine&)>;
  TgtNotifyEvent OnBeforeBeginDoc, OnAfterBeginDoc, OnBeforeEndDoc, OnAfterEndDoc;
  TgtNotifyEvent OnBeforeBeginPage, OnAfterBeginPage, OnBeforeEndPage, OnAfterEndPage;
  // Receives EInvalidPageNumber, EInvalidEngineState and EUnsupportedGraphics instead of them
  // being thrown.
  std::function<void(TgtCustomDocumentEngine&, const std::exception&)> OnErrorMessage;

  // The setup dialog: the application registers one provider for all engines; without one the
  // answer is mrOk. mrCancel cancels BeginDoc.
  using TSetupDialogProvider = std::function<int(TgtCustomDocumentEngine&)>;
  static void SetSetupDialogProvider(TSetupDialogProvider provider);

  // ---- document lifecycle ----
  virtual void BeginDoc();
  virtual void NewPage();
  virtual void EndDoc();
  bool DocumentOpen() const { return open_; }
  TgtEngineStatus Status() const { return status_; }
  bool AbortRequested = false;
  int PageCount() const { return pageCount_; }
  int CurrentPage() const { return currentPage_; }
  virtual void SetActivePage(int page);

  // ---- drawing: each call converts its coordinates (unit, input resolution, drawing area),
  // checks the capabilities, ItemsToRender and the drawing area, and appends one item built
  // from the current Font, Pen, Brush, TextEffects and ImageSettings. Nothing happens while no
  // document is open. ----
  virtual void TextOut(const std::u16string& text, double x, double y);
  // <B>, <I>, <U>, <S> and their closing tags (any case) switch font styles; one item per run.
  virtual void TextOutFormatted(double x, double y, const std::u16string& text);
  // One item per character, each advanced along the current angle.
  virtual void TextOutRotatedChars(const std::u16string& text, bool forward, double x, double y);
  virtual void TextRect(const TgtRectD& rect, const std::u16string& text, double x, double y);
  virtual void TextBox(const TgtRectD& rect, const std::u16string& text, int horizontalAlignment,
                       int verticalAlignment);
  virtual void SetTextAngle(int angle);
  virtual void SetTextFlag(bool value);
  int TextAngle() const { return angle_; }
  // Copies a bitmap into the image list and returns its index.
  virtual int AddImage(const TBitmap& graphic);
  virtual void DrawImage(const TBitmap& graphic, double x, double y);  // natural size
  virtual void DrawImageRect(const TgtRectD& rect, const TBitmap& graphic);
  virtual void DrawImageIndex(const TgtRectD& rect, int index);
  virtual void Line(double x1, double y1, double x2, double y2);
  virtual void Rectangle(bool filled, double x1, double y1, double x2, double y2);
  virtual void RoundRect(bool filled, double x1, double y1, double x2, double y2, double x3,
                         double y3);
  virtual void Ellipse(bool filled, double x1, double y1, double x2, double y2);
  virtual void Polygon(const TgtPoints& points, int count, bool filled);
  virtual void Polyline(const TgtPoints& points, int count);
  virtual void Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4);
  virtual void Pie(bool filled, double x1, double y1, double x2, double y2, double x3, double y3,
                   double x4, double y4);
  virtual void Chord(bool filled, double x1, double y1, double x2, double y2, double x3, double y3,
                     double x4, double y4);
  virtual void PolyBezier(const TgtPoints& points, int count);
  // A metafile's records as items, at the drawing origin or at (x, y) in MeasurementUnit.
  virtual void PlayMetafile(const TMetafile& metafile);
  virtual void PlayMetafileAt(const TMetafile& metafile, double x, double y);
  // Drawing goes to a band until its End call, then back to the page body.
  virtual void BeginHeader() { SelectBand(TgtBand::bnHeader); }
  virtual void EndHeader() { SelectBand(TgtBand::bnPageBody); }
  virtual void BeginFooter() { SelectBand(TgtBand::bnFooter); }
  virtual void EndFooter() { SelectBand(TgtBand::bnPageBody); }
  virtual void BeginBand3() { SelectBand(TgtBand::bnBand3); }
  virtual void EndBand3() { SelectBand(TgtBand::bnPageBody); }
  virtual void BeginBand4() { SelectBand(TgtBand::bnBand4); }
  virtual void EndBand4() { SelectBand(TgtBand::bnPageBody); }

  // ---- rich text ----
  // Lays the control's text from startPos (to endPos, -1 for the end) out into the text area
  // (left, top, right, bottom in MeasurementUnit, page coordinates), one page per format call,
  // starting a new page while text is left. A backColor other than white fills the area first.
  virtual void RenderRichText(TRichEdit& control, int startPos, double left, double top,
                              double right, double bottom, int endPos, TColor backColor);
  // The same for an RTF file or stream, loaded into a control of its own.
  virtual void RenderRichTextFile(const std::string& fileName, int startPos, double left,
                                  double top, double right, double bottom, int endPos,
                                  TColor backColor);
  virtual void RenderRichTextStream(std::istream& stream, int startPos, double left, double top,
                                    double right, double bottom, int endPos, TColor backColor);

  // ---- state stack ----
  virtual int SaveState();
  virtual void RestoreState(int index);  // -1: the last one saved
  virtual void ClearStates();

  // ---- for format engines ----
  // Records a file the document writes and returns where to write it: a part file beside it that
  // takes the file's name when the document ends (a device or FIFO is written straight to). On
  // failure the document is closed, its part files are removed and EFileCreateError is thrown;
  // files the document would have replaced are never touched before it ends well.
  std::string CreateOutputFile(const std::string& fileName);
  const std::vector<std::string>& OutputFiles() const { return outputFiles_; }
  // The files of the last document that ended (none when it was aborted or failed).
  const std::vector<std::string>& LastOutputFiles() const { return lastOutputFiles_; }
  // FileName + page + "." + FileExtension (page 0: no number).
  std::string OutputName(int page = 0) const;
  // The image list: one bitmap (or none) per image item.
  std::vector<std::shared_ptr<TBitmap>>& Images() { return images_; }
  // The list items are being added to, and the one text items go to.
  TgtItemList& CurrentItems();
  TgtItemList& CurrentTextItems();
  // The canvas the current page is being drawn on (a page metafile); null when no document is
  // open. What is drawn becomes the page's items when the page ends.
  TMetafileCanvas* PageCanvas() { return canvas_.get(); }
  // Turns a metafile's records into items of the current page, offset by (x, y) and the
  // drawing area's origin.
  virtual void ConvertMetafile(const TMetafile& metafile, double x, double y);

  // The drawing area of the current band, pixels.
  double AreaLeft() const { return left_; }
  double AreaTop() const { return top_; }
  double AreaRight() const { return right_; }
  double AreaBottom() const { return bottom_; }

 protected:
  // Hooks around a page's rendering and at the start and end of a document.
  virtual void DoBeginPage() {}
  virtual void DoEndPage() {}
  virtual void DoBeginDoc() {}
  virtual void DoEndDoc() {}

  // The writer hooks, one per item kind.
  virtual void RenderText(TgtTextItem&) {}
  virtual void RenderTextBox(TgtTextBoxItem& item);
  virtual void RenderImage(TgtImageItem&) {}
  virtual void RenderImageStream(TgtImageStream&) {}
  virtual void RenderCustomItem(TgtDocumentItem&) {}
  virtual void RenderClip(TgtClipItem&) {}
  virtual void RenderPath(TgtPathItem&) {}
  virtual void RenderPolyPolygon(TgtPolyPolygonItem&) {}
  virtual void RenderEndOfMetafile(TgtEOFItem&) {}
  virtual void RenderPolyDraw(TgtPolyDrawItem&) {}
  // Shapes; the base rasterises them into RenderShapeBitmap.
  virtual void RenderLine(const TPen& pen, double x1, double y1, double x2, double y2);
  virtual void RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1,
                               double x2, double y2);
  virtual void RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1,
                               double x2, double y2, double cornerWidth, double cornerHeight);
  virtual void RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                             double y2);
  virtual void RenderPolygon(const TgtPoints& points, int count, const TBrush* brush,
                             const TPen& pen, bool isPolygon);
  virtual void RenderPolyShape(TgtPolyShapeItem& item, bool isPolygon);
  virtual void RenderArc(const TPen& pen, double x1, double y1, double x2, double y2, double xs,
                         double ys, double xe, double ye);
  virtual void RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                         double y2, double xs, double ys, double xe, double ye);
  virtual void RenderChord(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                           double y2, double xs, double ys, double xe, double ye);
  virtual void RenderPolyBezier(const TgtPoints& points, int count, const TPen& pen);
  virtual void RenderShapeBitmap(const TBitmap&, double, double) {}
  virtual void RenderPageBorder();
  virtual void RenderTextList(TgtItemList& list);
  virtual void SortTextItems(TgtItemList&) {}

  virtual int ShowDefaultSetupDialog() { return mrOk; }
  // Opens the finished file with the desktop's default program (xdg-open).
  virtual void OpenOutputFile(const std::string& fileName);

  // Dispatches one item to its hook.
  void RenderItem(TgtDocumentItem& item);
  // Raises an engine error, or hands it to OnErrorMessage when that is assigned.
  template <typename E>
  void Fail(const E& error) {
    if (OnErrorMessage)
      OnErrorMessage(*this, error);
    else
      throw error;
  }

  std::uint16_t capabilities_ = capText | capImage | capShape;

 private:
  // The path drawn on a transparent bitmap covering (x1, y1)-(x2, y2), given to
  // RenderShapeBitmap.
  void RasteriseShape(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                      double y2, const TCanvasPath& path);

 protected:
  bool separateTextList_ = false;

 private:
  void OpenPage();   // starts the current page's drawing
  void ClosePage();  // ends it and turns what was drawn into items
  void RenderPage(int page);
  void RenderBand(TgtBandItem& band, bool sortFirst);
  void ReleaseDocument();
  void SelectBand(TgtBand band);
  // The items of a band other than the page body.
  TgtBandItem& BandItem(TgtBand band) { return bands_[static_cast<std::size_t>(band) - 1]; }
  // Caller coordinates to page pixels, and whether an anchor lies in the drawing area.
  double ToPixelsX(double v) const;
  double ToPixelsY(double v) const;
  bool InArea(double x, double y) const;
  bool Allowed(std::uint16_t capability, std::uint8_t kind) const;
  std::unique_ptr<TgtTextItem> MakeTextItem(const std::u16string& text, double x, double y);
  void AddShape(std::uint8_t type, const TgtPoints& points, bool filled);
  int angle_ = 0;
  bool textFlag_ = false;

  friend class TgtDocSettings;
  TgtDocSettings* settings_ = nullptr;
  TgtUnitType unit_ = TgtUnitType::muInches;
  double factor_;
  TgtPageSettings page_;
  std::string fileName_;

  bool open_ = false;
  TgtEngineStatus status_ = esIdle;
  int pageCount_ = 0;
  int currentPage_ = 0;
  TgtBand currentBand_ = TgtBand::bnPageBody;
  int savedStateIndex_ = -1;
  std::vector<std::unique_ptr<TgtPageItem>> pages_;
  TMetafile pageMetafile_;  // reused for every page
  std::unique_ptr<TMetafileCanvas> canvas_;
  TgtBandItem bands_[4];  // header, footer, band 3, band 4
  std::vector<std::shared_ptr<TBitmap>> images_;
  std::vector<TgtEngineState> states_;
  std::vector<std::string> outputFiles_;
  std::vector<std::unique_ptr<TPendingOutput>> pendingOutputs_;
  void DiscardOutputFiles() noexcept;
  void CommitOutputFiles();
  std::vector<std::string> lastOutputFiles_;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
