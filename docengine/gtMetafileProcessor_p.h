// Internals of the metafile processor: the device-context model and the record handlers. Tests
// include this to drive a processor with a replaced font probe or to check one helper alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "EmfReader.h"
#include "gtCstDocEng.h"

// Mapping modes and other GDI values the records carry.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;
constexpr int BK_TRANSPARENT = 1;
constexpr int BK_OPAQUE = 2;
constexpr int POLYFILL_ALTERNATE = 1;
constexpr int R2_COPYPEN = 13;

// TextAlign bits as the processor keeps them (converted from the TA_ flags of EMR_SETTEXTALIGN).
enum TgtTextAlignBit : std::uint16_t {
  taTop = 1 << 0,
  taBaseline = 1 << 1,
  taBottom = 1 << 2,
  taLeft = 1 << 3,
  taCenter = 1 << 4,
  taRight = 1 << 5,
  taUpdateCP = 1 << 6,
  taNoUpdateCP = 1 << 7,
};
std::uint16_t ConvertTextAlign(std::uint32_t taFlags);

// The charset a LOGFONT's lfCharSet stands for: DEFAULT_CHARSET becomes the charset of the ANSI
// code page (ours is 1252, which gives ANSI_CHARSET).
TFontCharset CharsetForCodePage(int codePage);
TFontCharset ResolveLogFontCharset(std::uint8_t lfCharSet);

// The file image of a DIB that a blit record carries: "BM" header, the 40-byte info header, the
// colour table its fields ask for (at most 256 entries), then the bits. Throws EBitmapError when
// the record's info is shorter than 40 bytes.
std::vector<std::uint8_t> BuildBmpImage(TEmfBytes bmi, TEmfBytes bits);

struct TgtPalette {
  std::int32_t Value1 = 0;  // version word | entry count << 16
  std::int32_t Value2 = 0;  // the first entry, raw
};

// One entry of the object table; only the object of its Kind means anything.
struct TgtGDIOBJ {
  enum : std::uint8_t { kPen = 0, kBrush = 1, kFont = 2, kPalette = 3, kEmpty = 4 };
  std::uint8_t Kind = kEmpty;
  TPen Pen;
  TBrush Brush;
  TgtFont Font;
  TgtPalette Palette;
};

// A world transform in single precision, as the records carry it.
using TgtXForm = TXForm;

struct TgtMetaState {
  TgtFont Font;
  TBrush Brush;
  TPen Pen;
  int BkMode = BK_OPAQUE;
  int MapMode = 0;
  TgtXForm WorldTransform;
  TPointL WindowExt, ViewportExt, WindowOrg, ViewportOrg;
};

class TgtMetafileProcessorImpl {
 public:
  TgtMetafileProcessorImpl(TgtCustomDocumentEngine& engine, bool pageMode);

  void Process(const TMetafile& metafile, double xOffset, double yOffset);
  void Process(TEmfBytes emf, double xOffset, double yOffset);
  void HandleRecord(const TEmfRecord& record);

  // Whether a font family is a symbol font (its text records then carry 8-bit codes). The
  // default asks our font layer; tests put a stand-in here.
  std::function<bool(const std::string& family)> IsSymbolFamily;

  // ---- state (defaults as a fresh device context has them) ----
  TgtCustomDocumentEngine& Engine;
  double XOffset = 0, YOffset = 0;
  int Rop2 = 0;
  int StretchMode = 0;
  int IcmMode = 0;
  int PolyFillMode = 0;
  TColor BkColor = 0xFFFFFF;
  int MapMode = 0;
  std::uint32_t MiterLimit = 0x41200000;  // 10.0f
  std::string CommentTag;
  TgtFont Font;
  TBrush Brush;
  TPen Pen;
  TgtPalette Palette;
  std::uint16_t TextAlign = taLeft;
  TColor TextColor = clBlack;
  std::int32_t CurrentX = 0, CurrentY = 0;
  double TextAdvance = 0;
  int BkMode = BK_OPAQUE;
  TgtRectD PendingBar;
  TgtRectD ClipRect;
  bool BarPending = false;
  int WideTextMode = -1;
  int RecordCount = 0;
  std::vector<TgtGDIOBJ> Objects;
  bool TextEnabled = false, ImageEnabled = false, ShapeEnabled = false;
  bool ClipActive = false;
  TgtItemList& TextTarget;
  TgtXForm WorldTransform;
  std::vector<std::pair<int, TgtMetaState>> SavedStates;  // keyed by the depth at the push
  TPointL ViewportOrg{0, 0}, ViewportExt{1, 1}, WindowOrg{0, 0}, WindowExt{1, 1};
  double MapScaleX = 1, MapScaleY = 1;
  bool PageMode = false;

  // ---- coordinates ----
  bool Scaled() const { return MapMode == MM_ISOTROPIC || MapMode == MM_ANISOTROPIC; }
  TgtPoint Transform(double x, double y) const;  // logical -> page pixels, no offsets
  TgtPoint TransformOffset(double x, double y) const;
  TgtRectD TransformRect(const TRectL& r) const;  // corner by corner, no offsets
  int ScalePenWidth(int width) const;
  int ScaleFontHeight(int height) const;
  void RecomputeScales();

 private:
  // The device context: mapping, modes, colours, selections, transforms, saved states,
  // clipping (gtMetafileProcessor.cpp). Each *Record handler takes one family of records.
  void PointRecord(const TEmfRecord& rec);        // extents, origins, EMR_MOVETOEX, EMR_LINETO
  void ScaleExtentRecord(const TEmfRecord& rec);  // EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX
  void ValueRecord(const TEmfRecord& rec);        // records of one 32-bit value
  void TransformRecord(const TEmfRecord& rec);    // EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM
  void CommentRecord(const TEmfRecord& rec);      // EMR_GDICOMMENT
  void SaveDC();
  void RestoreDC(std::int32_t index);
  void SelectClipRegion(const TEmrExtSelectClipRgn& r);

  // Shapes and paths (gtMetafileProcessor_Shapes.cpp)
  void RectRecord(const TEmfRecord& rec);  // rectangles, ellipses, clip rectangles, path drawing
  void BoxShapeRecord(const TEmfRecord& rec);    // round rectangles, arcs, chords, pies
  void FillRegionRecord(const TEmfRecord& rec);  // EMR_FILLRGN
  void AddShape(std::uint8_t type, TgtPoints points);
  std::unique_ptr<TgtShapeItem> MakeShape(std::uint8_t type, TgtPoints points) const;
  void Poly(const TEmrPoly& r);
  void PolyPoly(const TEmrPolyPoly& r);
  void PolyDraw(const TEmrPolyDraw& r);
  void PathItem(std::uint8_t op, bool withObjects);

  // The object table (gtMetafileProcessor_Objects.cpp)
  void ObjectRecord(const TEmfRecord& rec);  // pens, brushes, fonts, palettes made
  TgtGDIOBJ* PutObject(std::uint32_t index, TgtGDIOBJ entry);
  void SelectObject(std::uint32_t index);
  void SelectStockObject(std::uint32_t stock);
  void CreateFont(const TEmrExtCreateFontIndirectW& r);
  bool SymbolFamily(const std::string& family);

  // Text (gtMetafileProcessor_Text.cpp)
  void ExtTextOut(const TEmrExtTextOut& r, bool wide);

  // Images and bars (gtMetafileProcessor_Images.cpp)
  struct TBlit;
  void HandleBlit(const TEmfRecord& record);
  void Image(const TBlit& b);
  void Bar(const TBlit& b);
  void AppendStrip(std::shared_ptr<TBitmap> strip);

  std::map<std::string, bool> symbolFamilies_;
};
