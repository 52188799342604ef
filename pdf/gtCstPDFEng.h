// TgtCustomPDFEngine: the document engine that writes PDF 1.4 files. This module holds the file
// frame: the settings objects, the serialisation primitives, the object numbering, and the
// objects every file has (catalog, page tree, page dictionaries, resources, procedure set,
// outlines, information dictionary, cross-reference table, trailer).
//
// Order of objects in the file: the header at DoBeginDoc; the catalog (object 1) when the first
// page is begun; per rendered page its dictionary, content stream and length object; at DoEndDoc
// the outlines, the page tree (2), the resources (5), the procedure set (4), the encryption
// dictionary, the information dictionary (3), the cross-reference table and the trailer.
// Objects are written as they are made, and their offsets recorded on the way, so the
// cross-reference table needs no second pass.
//
// Page content is written by the Render* hooks: text (gtCstPDFEngText.cpp), the page background
// and the tiling patterns (gtCstPDFEngPatterns.cpp), shapes and curves (gtCstPDFEngShapes.cpp),
// metafile paths and clip regions (gtCstPDFEngPaths.cpp); fonts are written at DoEndDoc
// (gtCstPDFEngFonts.cpp), images as image XObjects, one per picture and size, shared by every
// page that shows it (gtCstPDFEngImages.cpp).
//
// Threads. The engine is used from one thread; it starts tasks of its own, and each owns copies
// of what it reads, never the engine:
// - a page's content stream is compressed and encrypted while the next page renders (the
//   content, the compression setting and the document's encryption handler, which nothing
//   changes once it is made);
// - a composite font's ToUnicode map is built and compressed from the moment the font is made
//   (a copy of the font's character map);
// - font programs are subset and compressed side by side at the end of the document, each task
//   on its own font, all joined before the fonts are written further.
// JoinBackgroundWork waits for the first two kinds; ReleaseState and the destructor call it
// before anything else is released.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "NumberFormat.h"
#include "gtCstPlnEng.h"
#include "gtFilters.h"
#include "gtPDFCrypt.h"

class TgtPDFFont;
class TFontFace;

// ---- settings ---------------------------------------------------------------------------------

enum class TgtPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum class TgtPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
enum class TgtNonFullScreenPageMode { nfspmUseNone, nfspmUseOutlines, nfspmUseThumbs };
enum class TgtTransitionEffect {
  teNone,
  teSplitHorizontalInward,
  teSplitHorizontalOutward,
  teSplitVerticalInward,
  teSplitVerticalOutward,
  teBlindsHorizontal,
  teBlindsVertical,
  teBoxInward,
  teBoxOutward,
  teWipeLeftToRight,
  teWipeBottomToTop,
  teWipeRightToLeft,
  teWipeTopToBottom,
  teDissolve,
  teGlitterLeftToRight,
  teGlitterTopToBottom,
  teGlitterTopLeftToBottomRight
};
enum class TgtTTFontEmbedding { etfNone, etfFull, etfSubset };
enum class TgtPDFFontEncoding {
  feWinAnsiEncoding,
  feMacRomanEncoding,
  feMacExpertEncoding,
  feStandardEncoding,
  fePDFDocEncoding
};

struct TgtPresentationMode {
  int Duration = 1;  // seconds; also the transition's duration
  TgtTransitionEffect TransitionEffect = TgtTransitionEffect::teNone;
};

struct TgtViewerPreferences {
  TgtPageLayout PageLayout = TgtPageLayout::plOneColumn;
  TgtPageMode PageMode = TgtPageMode::pmUseNone;
  bool HideToolBar = false;
  bool HideMenuBar = false;
  bool HideWindowUI = false;
  bool FitWindow = false;
  bool CenterWindow = false;
  TgtNonFullScreenPageMode NonFullScreenPageMode = TgtNonFullScreenPageMode::nfspmUseNone;
  TgtPresentationMode PresentationMode;
};

// What the PDF engine adds to the base preferences (which stay in the base's Preferences).
struct TgtPDFPreferences {
  TgtTTFontEmbedding EmbedTrueTypeFonts = TgtTTFontEmbedding::etfNone;
};

// The name written for a font encoding ("WinAnsiEncoding", ...).
const char* PDFFontEncodingName(TgtPDFFontEncoding encoding);

// ---- serialisation primitives -------------------------------------------------------------
// None of them depends on the C or C++ locale.

// Fixed notation with exactly four decimals and "." as separator: 612 -> "612.0000".
inline void AppendPDFNumber(std::string& out, double x) { AppendFixed(out, x, 4); }
inline std::string FormatPDFNumber(double x) { return FormatFixed(x, 4); }
// The colour resolved to RGB, each component / 255 with four decimals, "r g b".
std::string FormatPDFColor(TColor color);
// "n 0 R".
std::string ObjectRef(int n);
// Backslash escapes for \b \n \f \r ( ) \, tabs expanded to the next multiple of eight columns.
std::string EscapePDFString(std::string_view text);
// One character of it at a column (which it advances), for writers that split a string.
void AppendEscapedPDFChar(std::string& out, char c, std::size_t& column);
// FE FF + the text as UTF-16 big-endian bytes, plain: callers encrypt and hex-encode them.
std::string UTF16BEWithMark(std::u16string_view text);

// The local time and the time-zone bias in minutes (UTC = local + bias; standard time only).
struct TgtPDFClockReading {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  int BiasMinutes = 0;
};
// The system clock and the zone's standard bias.
TgtPDFClockReading SystemPDFClock();
// The suffix for a bias: -60 -> "+01'00'", 300 -> "-05'00'", -330 -> "+05'30'", 0 -> "+00'00'".
std::string TimeZoneSuffix(int biasMinutes);
// "D:yyyymmddhhnnss" + TimeZoneSuffix.
std::string FormatDocumentDate(const TgtPDFClockReading& t);

// The 17 bytes every file starts with.
std::string_view PDFHeader();
// One cross-reference line of 20 bytes: "oooooooooo 00000 n\r\n".
std::string XRefLine(std::uint64_t offset);

// Per rendered page: its dictionary's object number and its size in points.
struct TgtPageInfo {
  int ObjectNumber = 0;  // 0: the page was not rendered
  double Width = 0, Height = 0;
};

// An image XObject written for a picture of the image list: the settings it was made with, its
// object and the sizes it was made for.
struct TgtPDFImageSettings : TgtImageSettings {
  int ObjectNumber = 0;
  double DispWidth = 0, DispHeight = 0;  // item pixels
  int ImageWidth = 0, ImageHeight = 0;   // the bitmap's pixels
  std::string Name;                      // the XObject's resource name
};

// ---- the engine ---------------------------------------------------------------------------

class TgtCustomPDFEngine : public TgtCustomPlainsheetEngine {
 public:
  TgtCustomPDFEngine();
  ~TgtCustomPDFEngine() override;

  TgtCompression Compression;
  TgtPDFEncryptionSettings Encryption;
  TgtViewerPreferences ViewerPreferences;
  TgtPDFPreferences PDFPreferences;
  TgtPDFFontEncoding FontEncoding = TgtPDFFontEncoding::feWinAnsiEncoding;
  bool BiDi = false;
  const std::vector<std::string>& FontEmbedExcludeList() const { return fontEmbedExcludeList_; }
  void SetFontEmbedExcludeList(const std::vector<std::string>& list) {
    fontEmbedExcludeList_ = list;
  }

  // Where the file goes when Preferences.OutputToUserStream is set; not owned, never closed.
  std::ostream* UserStream = nullptr;

  // The clock read at DoBeginDoc; tests inject a fixed one.
  std::function<TgtPDFClockReading()> Clock = SystemPDFClock;

  // Valid between DoBeginDoc and the end of DoEndDoc.
  const std::string& DocumentDate() const { return documentDate_; }

 protected:
  void DoBeginDoc() override;
  void DoBeginPage() override;
  void DoEndPage() override;
  void DoEndDoc() override;

  // Object bodies; a body holding CR LF is a dictionary and gets "<<" ">>" around it.
  virtual std::string BuildCatalog();
  virtual std::string BuildPageDictionary();
  virtual void WriteEncryptDictionary();
  virtual std::string BuildTrailer();
  // In place; nothing happens unless encryption is on.
  virtual void EncryptStream(std::string& stream, int generation, int objectNumber);
  // The bytes encrypted for the object, or unchanged when encryption is off.
  virtual std::string EncryptString(std::string_view text, int objectNumber, int generation = 0);
  // CCITT fax encoding of the bitmap at one bit per pixel, Group 4 or Group 3 one-dimensional.
  // Nothing at this level: an empty result has the picture written as RGB rows instead.
  virtual std::string EncodeCCITT(const TBitmap& bitmap, bool group4);

  void RenderText(TgtTextItem& item) override;

  // Shapes (gtCstPDFEngShapes.cpp). Points are item pixels; a null brush fills nothing.
  void RenderLine(const TPen& pen, double x1, double y1, double x2, double y2) override;
  void RenderRectangle(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2) override;
  void RenderRoundRect(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                       double y2, double cornerWidth, double cornerHeight) override;
  void RenderEllipse(const TPen& pen, const TBrush* brush, double x1, double y1, double x2,
                     double y2) override;
  void RenderPolygon(const TgtPoints& points, int count, const TBrush* brush, const TPen& pen,
                     bool isPolygon) override;
  void RenderPolyShape(TgtPolyShapeItem& item, bool isPolygon) override;
  void RenderArc(const TPen& pen, double x1, double y1, double x2, double y2, double xs, double ys,
                 double xe, double ye) override;
  void RenderPie(const TPen& pen, const TBrush* brush, double x1, double y1, double x2, double y2,
                 double xs, double ys, double xe, double ye) override;
  void RenderChord(const TPen& pen, const TBrush* brush, double x1, double y1, double x2, double y2,
                   double xs, double ys, double xe, double ye) override;
  void RenderPolyBezier(const TgtPoints& points, int count, const TPen& pen) override;
  void RenderPolyPolygon(TgtPolyPolygonItem& item) override;
  // Metafile paths, clip regions and the end of a page metafile (gtCstPDFEngPaths.cpp).
  void RenderPolyDraw(TgtPolyDrawItem& item) override;
  void RenderPath(TgtPathItem& item) override;
  void RenderClip(TgtClipItem& item) override;
  void RenderEndOfMetafile(TgtEOFItem& item) override;
  // Images (gtCstPDFEngImages.cpp).
  void RenderImage(TgtImageItem& item) override;
  void RenderImageStream(TgtImageStream& item) override;

  // ---- building blocks for the content writers ----
  int NewObjectNumber() { return ++nextObjectNumber_; }
  int NextObjectNumber() const { return nextObjectNumber_; }
  void WriteObject(const std::string& body, int number, bool closeObject);
  void WriteRaw(std::string_view bytes);
  std::uint64_t OutputSize() const { return outputSize_; }
  // "<" + hex of the encrypted FE FF UTF-16BE text + ">" is written by the caller; this is the hex.
  std::string TextString(std::u16string_view text, int objectNumber);

  std::string& PageContent() { return pageContent_; }
  std::string& PageObjects() { return pageObjects_; }
  std::vector<std::pair<std::uint64_t, int>>& PageObjectOffsets() { return pageObjectOffsets_; }
  const std::vector<TgtPageInfo>& PageInfos() const { return pageInfos_; }
  std::string& AnnotationRefs() { return annotationRefs_; }
  int ContentObject() const { return contentObject_; }
  const TgtPDFEncryption* Encryptor() const { return encryptor_.get(); }

  // Item pixels to points in the current page's user space (y flipped when the page has a
  // height), and lengths.
  double MapX(double x) const;
  double MapY(double y) const;
  double MapWidth(double w) const;
  double MapHeight(double h) const;

  // The document's fonts; font i is the resource "/F" + i.
  const std::vector<std::unique_ptr<TgtPDFFont>>& Fonts() const { return fonts_; }
  // The index of the document font for an item font, created on first use. `composite`: the
  // text needs characters outside Windows-1252.
  std::size_t FontIndexFor(const TFont& font, bool composite);
  bool EmbedsFontProgram(const TgtPDFFont& font) const;
  // A composite subset whose glyphs are renumbered, with a CIDToGIDMap.
  bool Renumbers(const TgtPDFFont& font) const;
  bool ExcludedFromEmbedding(const std::string& fontName) const;
  // The pattern name of a hatched brush style ("PH", ...), registered on first use; empty for
  // solid and clear brushes.
  std::string UsePattern(TBrushStyle style);
  // "rg" set-up for a solid brush, the pattern form for a hatched one, empty for a clear one.
  std::string BrushFill(const TBrush& brush);

  // The drawing state of the page being written; every page starts with a fresh one.
  enum class TPathMode : std::uint8_t { pmOff, pmCollecting, pmEnded };
  struct TDrawingState {
    bool ClipActive = false;      // shapes are then written without their own "q"/"Q"
    bool PathClipActive = false;  // a clip path was selected on this page
    TPathMode PathMode = TPathMode::pmOff;
    bool FigureClosed = false;
    bool FirstPointPending = true;
    TgtPoint PathStart;    // item pixels, mapped when the path is closed
    TgtPoint PathLast;     // the collected path's current point, item pixels
    std::string PathText;  // collected operators, each followed by one space
    // "q" levels the clips opened beyond the page's own; all are closed by the page's end.
    int ClipLevels = 0;
  };

 private:
  void WriteCatalog();
  void WriteOutlines();
  int WriteOutlineItem(int index, int parent, int previous, int& siblings, int& last);
  void WriteInfoDictionary();
  void WriteXRefAndTrailer();
  // Waits for the page and character-map tasks still running and drops their results.
  void JoinBackgroundWork();
  // Ends the document state: background work first, then the output and every table.
  void ReleaseState();
  void FlushPendingPage();
  double PagePointsWidth() const;
  double PagePointsHeight() const;
  std::string PageBackground();
  void WriteBackgroundImageObject(double w, double h);
  std::string BuildResources();
  void WritePatterns();
  // A stream object: dictionary entries, then the length (direct, or as an object of its own
  // when compressing or when asked) and the filter. `compressed`: the content already passed
  // through CompressStream (it is consumed).
  void WriteStreamObject(int number, std::string_view content, const std::string& dictionary,
                         bool lengthObjectAlways = false, std::string* compressed = nullptr);
  void WriteFonts();
  const std::string& CorrectFamilyCase(const std::string& name);
  // The face of an item font and its cell height, looked up once per document and font.
  struct TMeasuringFace {
    TFont Font;  // colour ignored
    std::shared_ptr<const TFontFace> Face;
    int Height = 0;
  };
  const TMeasuringFace& MeasuringFace(const TFont& font);
  int MeasureWidth(const TMeasuringFace& face, std::u16string_view text) const;
  // Text items (gtCstPDFEngText.cpp), written in these steps.
  struct TTextGeometry;
  struct TTextRun;
  // left, top: the item's corner; baseline: the baseline's height; width, height: the box.
  static TTextGeometry PlaceText(double left, double top, double baseline, int angleDegrees,
                                 double width, double height);
  // The item's first line as written: reordered, variables substituted, without its line end.
  std::u16string ItemText(const TgtTextItem& item) const;
  // "r g b" for a colour, kept from the item before.
  const std::string& ColorOperands(TColor color);
  void WriteTextBackground(const TBrush& brush, const TTextGeometry& geometry);
  std::string TextClip(const TgtTextItem& item) const;
  // width: the text's width in pixels as the font measures it.
  void WriteSimpleText(TTextRun& run, const TTextGeometry& geometry, int width,
                       const std::vector<int>& ownAdvances);
  void WriteCompositeText(TTextRun& run, const TTextGeometry& geometry);
  // A line along the text `offset` points below its baseline, `thickness` points wide.
  void WriteDecoration(const TTextRun& run, const TTextGeometry& geometry, int thickness,
                       int offset);
  // narrow: the text with one Windows-1252 byte per UTF-16 unit, as the link scanner reads it.
  void WriteLinks(const TMeasuringFace& measuring, const std::u16string& text,
                  const std::string& narrow, double x, double top, double bottom);

  std::vector<std::string> fontEmbedExcludeList_;

  // Document state.
  int nextObjectNumber_ = 5;
  std::vector<std::pair<std::uint64_t, int>> objectOffsets_;
  std::ofstream file_;
  std::ostream* out_ = nullptr;
  std::uint64_t outputSize_ = 0;
  std::string documentDate_;
  std::vector<TgtPageInfo> pageInfos_;
  std::string pageContent_;
  std::string pageObjects_;
  std::vector<std::pair<std::uint64_t, int>> pageObjectOffsets_;
  int contentObject_ = 0;
  int contentLengthObject_ = 0;
  std::string annotationRefs_;
  int outlinesObject_ = 0;
  int encryptObject_ = 0;
  bool catalogWritten_ = false;
  bool firstPageBegun_ = false;
  // Shared with the page tasks, which encrypt on their own thread.
  std::shared_ptr<const TgtPDFEncryption> encryptor_;
  struct TPendingPage;
  // The last page ended; written by whatever writes next, once its content is compressed.
  std::unique_ptr<TPendingPage> pendingPage_;
  std::vector<std::unique_ptr<TgtPDFFont>> fonts_;
  TDrawingState drawing_;
  // Shape helpers (gtCstPDFEngShapes.cpp). UserPoint: "x y" in user space.
  std::string UserPoint(double x, double y) const;
  // Dash prefix, width, colour: what every stroke sets up.
  std::string StrokeSetup(const TPen& pen) const;
  // The shape's operators wrapped as the clip state asks and appended to the page.
  void WriteShape(const std::string& operators);
  bool Collecting() const { return drawing_.PathMode == TPathMode::pmCollecting; }
  // While collecting: the move-to that starts a path at its first point.
  void StartPathAt(double x, double y);
  void CloseClipLevels();
  // Image helpers (gtCstPDFEngImages.cpp). An image XObject put into the page's objects and
  // named in the resources; `format` is the dictionary text from /BitsPerComponent to the colour
  // space and its decode parameters; `data` is encrypted here.
  void WriteImageObject(int number, const std::string& name, int width, int height,
                        const std::string& format, std::string data);
  // The frame and the placement of an image XObject over an item's rectangle.
  void PlaceImage(const TgtImageItem& item, const std::string& name);
  // Per image index, the variants written so far; and every image XObject's resource name.
  std::vector<std::vector<TgtPDFImageSettings>> imageVariants_;
  std::vector<std::pair<std::string, int>> imageObjects_;
  int imageStreams_ = 0;
  // The ToUnicode map of each composite font, compressed on another thread from the moment the
  // font is made (a CJK face maps tens of thousands of characters).
  std::vector<std::future<std::string>> compressedCMaps_;
  std::vector<std::pair<std::string, int>> patterns_;  // name, object number
  // The background picture: its XObject and the rectangle its tiling pattern covers.
  int backgroundImageObject_ = 0;
  double backgroundX_ = 0, backgroundY_ = 0, backgroundW_ = 0, backgroundH_ = 0;
  std::vector<TMeasuringFace> measuringFaces_;
  std::size_t lastMeasuringFace_ = 0, lastFontIndex_ = 0;
  std::string lastFamilyAsked_;
  TColor lastColor_ = clNone;
  std::string lastColorText_;
  const std::string* lastFamilyFound_ = nullptr;
  std::vector<std::string> installedFamilies_;  // read once per document
  bool familiesRead_ = false;
};
