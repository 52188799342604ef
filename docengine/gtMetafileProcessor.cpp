// The metafile processor: the device-context model, coordinates, the record dispatch, shapes,
// objects, saved states and clipping. Text lives in gtMetafileProcessor_Text.cpp, images and
// bars in gtMetafileProcessor_Images.cpp.
//
// The input is untrusted. Every record is parsed by a bounds-checked parser first; one that does
// not hold together is skipped. Coordinates are computed in double and only narrowed to int
// through SafeRound, and counts never exceed what the record's size holds.
#include "gtMetafileProcessor.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <limits>

#include "Fonts.h"
#include "TextUtils.h"
#include "gtCstDocEng.h"
#include "gtMetafileProcessorUtil_p.h"
#include "gtMetafileProcessor_p.h"

// ---- the public class: a thin shell over the implementation ----

TgtMetafileProcessor::TgtMetafileProcessor(TgtCustomDocumentEngine& engine, bool pageMode)
    : impl_(std::make_unique<TgtMetafileProcessorImpl>(engine, pageMode)) {}

TgtMetafileProcessor::~TgtMetafileProcessor() = default;

void TgtMetafileProcessor::Process(const TMetafile& metafile, double xOffset, double yOffset) {
  impl_->Process(metafile, xOffset, yOffset);
}

// ---- helpers ----

int SafeRound(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(std::lround(v));
}

float ToSingle(double v) {
  if (std::isnan(v)) return 0.0f;
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

std::int32_t ClampInt32(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// COLORREF -> TColor. The high byte of a COLORREF holds palette flags; kept, it would read as a
// system colour here, so only the RGB bytes are taken.
TColor ColorFromRef(std::uint32_t ref) { return static_cast<TColor>(ref & 0x00FFFFFFu); }

std::uint16_t ConvertTextAlign(std::uint32_t ta) {
  constexpr std::uint32_t TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8,
                          TA_BASELINE = 24;
  std::uint16_t v = 0;
  if ((ta & TA_BASELINE) == TA_BASELINE)
    v |= taBaseline;
  else if ((ta & TA_BOTTOM) != 0)
    v |= taBottom;
  else
    v |= taTop;
  if ((ta & TA_CENTER) == TA_CENTER)
    v |= taCenter;
  else if ((ta & TA_RIGHT) != 0)
    v |= taRight;
  else
    v |= taLeft;
  v |= (ta & TA_UPDATECP) != 0 ? taUpdateCP : taNoUpdateCP;
  return v;
}

TFontCharset CharsetForCodePage(int codePage) {
  switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    case 1361: return 130;
    default: return 0;
  }
}

TFontCharset ResolveLogFontCharset(std::uint8_t lfCharSet) {
  // The system ANSI code page is Windows-1252 here.
  return lfCharSet == DEFAULT_CHARSET ? CharsetForCodePage(1252) : lfCharSet;
}

// ---- construction and enumeration ----

TgtMetafileProcessorImpl::TgtMetafileProcessorImpl(TgtCustomDocumentEngine& engine, bool pageMode)
    : Engine(engine), TextTarget(engine.CurrentTextItems()), PageMode(pageMode) {
  const std::uint16_t caps = engine.Capabilities();
  TextEnabled = (caps & capText) != 0 && (engine.ItemsToRender & irText) != 0;
  ImageEnabled = (caps & capImage) != 0 && (engine.ItemsToRender & irImage) != 0;
  ShapeEnabled = (caps & capShape) != 0 && (engine.ItemsToRender & irShape) != 0;
  IsSymbolFamily = [](const std::string& family) {
    try {
      return FamilyHasCharset(family, SYMBOL_CHARSET);
    } catch (const EFontError&) {
      return false;  // a face we cannot open is not taken as a symbol font
    }
  };
}

void TgtMetafileProcessorImpl::Process(const TMetafile& metafile, double xOffset, double yOffset) {
  // Every TMetafile here is an enhanced metafile, so there is no copy to make first.
  Process(TEmfBytes(metafile.Bytes()), xOffset, yOffset);
}

void TgtMetafileProcessorImpl::Process(TEmfBytes emf, double xOffset, double yOffset) {
  XOffset = xOffset;
  YOffset = yOffset;
  EnumerateEmf(emf, [this](const TEmfRecord& record) { HandleRecord(record); });
}

// ---- coordinates ----

TgtPoint TgtMetafileProcessorImpl::Transform(double x, double y) const {
  const TgtXForm& w = WorldTransform;
  const double xw = x * w.M11 + y * w.M21 + w.Dx;
  const double yw = x * w.M12 + y * w.M22 + w.Dy;
  const double rx =
      ScreenPPI() / static_cast<double>(Engine.InputXRes > 0 ? Engine.InputXRes : ScreenPPI());
  const double ry =
      ScreenPPI() / static_cast<double>(Engine.InputYRes > 0 ? Engine.InputYRes : ScreenPPI());
  const double sx = Scaled() ? MapScaleX : 1.0, sy = Scaled() ? MapScaleY : 1.0;
  return {(xw - WindowOrg.X) * sx * rx + ViewportOrg.X,
          (yw - WindowOrg.Y) * sy * ry + ViewportOrg.Y};
}

TgtPoint TgtMetafileProcessorImpl::TransformOffset(double x, double y) const {
  TgtPoint p = Transform(x, y);
  return {p.X + XOffset, p.Y + YOffset};
}

TgtRectD TgtMetafileProcessorImpl::TransformRect(const TRectL& r) const {
  const TgtPoint a = Transform(r.Left, r.Top), b = Transform(r.Right, r.Bottom);
  return {a.X, a.Y, b.X, b.Y};
}

namespace {

// The isotropic/anisotropic size scaling shared by pens and fonts: v / (WindowExtX /
// round(ViewportExtX / r)) * r, with r the screen-to-input resolution ratio. A zero divisor
// leaves the value unscaled rather than dividing by zero.
double MappedSize(double v, const TgtMetafileProcessorImpl& p) {
  const double r =
      ScreenPPI() / static_cast<double>(p.Engine.InputXRes > 0 ? p.Engine.InputXRes : ScreenPPI());
  const double viewport = std::round(p.ViewportExt.X / r);
  if (viewport == 0) return v;
  const double window = p.WindowExt.X / viewport;
  if (window == 0) return v;
  return std::round(v / window * r);
}

}  // namespace

int TgtMetafileProcessorImpl::ScalePenWidth(int width) const {
  double w = width;
  if (Scaled()) w = MappedSize(w, *this);
  return SafeRound(w * WorldTransform.M11);
}

int TgtMetafileProcessorImpl::ScaleFontHeight(int height) const {
  if (Scaled()) return SafeRound(MappedSize(height, *this));
  return SafeRound(height * static_cast<double>(WorldTransform.M22));
}

void TgtMetafileProcessorImpl::RecomputeScales() {
  if (!Scaled()) return;
  // An extent of 0 would divide by zero; such a record leaves that scale as it was.
  if (WindowExt.X != 0) MapScaleX = static_cast<double>(ViewportExt.X) / WindowExt.X;
  if (WindowExt.Y != 0) MapScaleY = static_cast<double>(ViewportExt.Y) / WindowExt.Y;
}

namespace {

TgtXForm Multiply(const TgtXForm& a, const TgtXForm& b) {
  // Row-vector matrices: a applied first, then b (as CombineTransform).
  const double m11 = double{a.M11} * b.M11 + double{a.M12} * b.M21;
  const double m12 = double{a.M11} * b.M12 + double{a.M12} * b.M22;
  const double m21 = double{a.M21} * b.M11 + double{a.M22} * b.M21;
  const double m22 = double{a.M21} * b.M12 + double{a.M22} * b.M22;
  const double dx = double{a.Dx} * b.M11 + double{a.Dy} * b.M21 + b.Dx;
  const double dy = double{a.Dx} * b.M12 + double{a.Dy} * b.M22 + b.Dy;
  return {ToSingle(m11), ToSingle(m12), ToSingle(m21), ToSingle(m22), ToSingle(dx), ToSingle(dy)};
}

TPenStyle PenStyleFrom(std::uint32_t style) {
  // PS_SOLID..PS_INSIDEFRAME are 0..6, in the order of TPenStyle.
  return style <= 6 ? static_cast<TPenStyle>(style) : TPenStyle::psSolid;
}

}  // namespace

// ---- record dispatch ----

void TgtMetafileProcessorImpl::HandleRecord(const TEmfRecord& rec) {
  ++RecordCount;
  switch (rec.Type) {
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYGON:
    case EMR_POLYGON16:
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
    case EMR_POLYLINETO:
    case EMR_POLYLINETO16:
      if (auto r = ParsePoly(rec)) Poly(*r);
      break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
      if (!ShapeEnabled) break;
      if (auto r = ParsePolyPoly(rec)) PolyPoly(*r);
      break;
    case EMR_POLYDRAW:
    case EMR_POLYDRAW16:
      if (auto r = ParsePolyDraw(rec)) PolyDraw(*r);
      break;
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX:
    case EMR_MOVETOEX:
    case EMR_LINETO: {
      auto r = ParsePoint(rec);
      if (!r) break;
      const TPointL p = r->Point;
      if (rec.Type == EMR_SETWINDOWEXTEX) {
        WindowExt = p;
        RecomputeScales();
      } else if (rec.Type == EMR_SETVIEWPORTEXTEX) {
        ViewportExt = p;
        RecomputeScales();
      } else if (rec.Type == EMR_SETWINDOWORGEX) {
        WindowOrg = p;
      } else if (rec.Type == EMR_SETVIEWPORTORGEX) {
        ViewportOrg = p;
      } else if (rec.Type == EMR_MOVETOEX) {
        CurrentX = p.X;
        CurrentY = p.Y;
        TextAdvance = 0;
      } else if (ShapeEnabled) {  // EMR_LINETO
        AddShape(stLine, {TransformOffset(CurrentX, CurrentY), TransformOffset(p.X, p.Y)});
        CurrentX = p.X;
        CurrentY = p.Y;
        TextAdvance = 0;
      }
      break;
    }
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: {
      auto r = ParseScaleExt(rec);
      if (!r || r->XDenom == 0 || r->YDenom == 0) break;  // nothing sane to scale by
      TPointL& ext = rec.Type == EMR_SCALEVIEWPORTEXTEX ? ViewportExt : WindowExt;
      ext.X = ClampInt32(std::int64_t{ext.X} * r->XNum / r->XDenom);
      ext.Y = ClampInt32(std::int64_t{ext.Y} * r->YNum / r->YDenom);
      RecomputeScales();
      break;
    }
    case EMR_SETMAPMODE:
    case EMR_SETBKMODE:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETROP2:
    case EMR_SETSTRETCHBLTMODE:
    case EMR_SETICMMODE:
    case EMR_SETMITERLIMIT:
    case EMR_SETTEXTALIGN:
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR:
    case EMR_RESTOREDC:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT:
    case EMR_SELECTPALETTE:
    case EMR_SELECTCLIPPATH: {
      auto r = ParseValue(rec);
      if (!r) break;
      const std::uint32_t v = r->Value;
      const int iv = static_cast<int>(v);
      switch (rec.Type) {
        case EMR_SETMAPMODE:
          MapMode = iv;
          if (MapMode == MM_TEXT) {
            ViewportOrg = {0, 0};
            ViewportExt = {1, 1};
            WindowOrg = {0, 0};
            WindowExt = {1, 1};
            MapScaleX = MapScaleY = 1;
          }
          break;
        case EMR_SETBKMODE: BkMode = iv; break;
        case EMR_SETPOLYFILLMODE: PolyFillMode = iv; break;
        case EMR_SETROP2: Rop2 = iv; break;
        case EMR_SETSTRETCHBLTMODE: StretchMode = iv; break;
        case EMR_SETICMMODE: IcmMode = iv; break;
        case EMR_SETMITERLIMIT: MiterLimit = v; break;
        case EMR_SETTEXTALIGN: TextAlign = ConvertTextAlign(v); break;
        case EMR_SETTEXTCOLOR: TextColor = ColorFromRef(v); break;
        case EMR_SETBKCOLOR: BkColor = ColorFromRef(v); break;
        case EMR_RESTOREDC: RestoreDC(iv); break;
        case EMR_SELECTOBJECT: SelectObject(v); break;
        case EMR_DELETEOBJECT:
          if (v >= 1 && v <= Objects.size()) Objects[v - 1] = TgtGDIOBJ{};
          break;
        case EMR_SELECTPALETTE:
          if ((v & EMF_STOCK_OBJECT) != 0)
            Palette = TgtPalette{};
          else if (v >= 1 && v <= Objects.size())
            Palette = Objects[v - 1].Palette;
          break;
        case EMR_SELECTCLIPPATH: {
          auto item = std::make_unique<TgtPathItem>();
          item->Operation = TgtPathItem::opSelectClip;
          item->ClipMode = iv;
          Engine.CurrentItems().push_back(std::move(item));
          break;
        }
      }
      break;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: {
      auto r = ParseRect(rec);
      if (!r) break;
      if (rec.Type == EMR_INTERSECTCLIPRECT) {
        ClipActive = true;
        ClipRect = TransformRect(r->Rect);
      } else if (rec.Type == EMR_FILLPATH) {
        PathItem(TgtPathItem::opFill, true);
      } else if (rec.Type == EMR_STROKEANDFILLPATH) {
        PathItem(TgtPathItem::opStrokeAndFill, true);
      } else if (rec.Type == EMR_STROKEPATH) {
        PathItem(TgtPathItem::opStroke, true);
      } else if (ShapeEnabled) {
        AddShape(rec.Type == EMR_RECTANGLE ? stRectangle : stEllipse,
                 {TransformOffset(r->Rect.Left, r->Rect.Top),
                  TransformOffset(r->Rect.Right, r->Rect.Bottom)});
      }
      break;
    }
    case EMR_ROUNDRECT: {
      if (!ShapeEnabled) break;
      auto r = ParseRoundRect(rec);
      if (!r) break;
      AddShape(stRoundRect, {TransformOffset(r->Box.Left, r->Box.Top),
                             TransformOffset(r->Box.Right, r->Box.Bottom),
                             {r->Corner.Cx * MapScaleX, r->Corner.Cy * MapScaleY}});
      break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE: {
      if (!ShapeEnabled) break;
      auto r = ParseArc(rec);
      if (!r) break;
      const std::uint8_t type = rec.Type == EMR_ARC     ? stArc
                                : rec.Type == EMR_CHORD ? stChord
                                                        : stPie;
      AddShape(
          type,
          {TransformOffset(r->Box.Left, r->Box.Top), TransformOffset(r->Box.Right, r->Box.Bottom),
           TransformOffset(r->Start.X, r->Start.Y), TransformOffset(r->End.X, r->End.Y)});
      break;
    }
    case EMR_FILLRGN: {
      if (!ShapeEnabled) break;
      auto r = ParseFillRgn(rec);
      if (!r) break;
      // Bounds are device units already: offsets only.
      auto shape =
          MakeShape(stRectangle, {{r->Bounds.Left + XOffset, r->Bounds.Top + YOffset},
                                  {r->Bounds.Right + XOffset, r->Bounds.Bottom + YOffset}});
      shape->Pen.Width = 0;
      if (r->BrushIndex >= 1 && r->BrushIndex <= Objects.size())
        *shape->Brush = Objects[r->BrushIndex - 1].Brush;
      Engine.CurrentItems().push_back(std::move(shape));
      break;
    }
    case EMR_EXTSELECTCLIPRGN:
      if (auto r = ParseExtSelectClipRgn(rec)) SelectClipRegion(*r);
      break;
    case EMR_SAVEDC: SaveDC(); break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: {
      auto r = ParseXForm(rec);
      if (!r) break;
      if (rec.Type == EMR_SETWORLDTRANSFORM) {
        WorldTransform = r->XForm;
      } else if (r->Mode == MWT_IDENTITY) {
        WorldTransform = TgtXForm{};
      } else if (r->Mode == MWT_LEFTMULTIPLY) {
        WorldTransform = Multiply(r->XForm, WorldTransform);
      } else if (r->Mode == MWT_RIGHTMULTIPLY) {
        WorldTransform = Multiply(WorldTransform, r->XForm);
      } else {
        WorldTransform = r->XForm;
      }
      break;
    }
    case EMR_CREATEPEN:
      if (auto r = ParseCreatePen(rec)) {
        TgtGDIOBJ e;
        e.Kind = TgtGDIOBJ::kPen;
        e.Pen.Width = ScalePenWidth(r->Width.X < 1 ? 1 : r->Width.X);
        e.Pen.Style = PenStyleFrom(r->Style);
        e.Pen.Color = ColorFromRef(r->Color);
        PutObject(r->Index, std::move(e));
      }
      break;
    case EMR_EXTCREATEPEN:
      if (auto r = ParseExtCreatePen(rec)) {
        TgtGDIOBJ e;
        e.Kind = TgtGDIOBJ::kPen;
        const std::int64_t w = r->Width == 0 ? 1 : r->Width;
        e.Pen.Width = ScalePenWidth(ClampInt32(w));
        e.Pen.Style = PenStyleFrom(r->PenStyle & 0x0F);
        e.Pen.Color = ColorFromRef(r->Color);
        PutObject(r->Index, std::move(e));
      }
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (auto r = ParseCreateBrushIndirect(rec)) {
        TgtGDIOBJ e;
        e.Kind = TgtGDIOBJ::kBrush;
        e.Brush.Color = ColorFromRef(r->Color);
        constexpr std::uint32_t BS_NULL = 1, BS_HATCHED = 2;
        if (r->Style == BS_NULL) {
          e.Brush.Style = TBrushStyle::bsClear;
        } else if (r->Style == BS_HATCHED && r->Hatch <= 5) {
          // HS_HORIZONTAL..HS_DIAGCROSS follow bsHorizontal..bsDiagCross in order.
          e.Brush.Style = static_cast<TBrushStyle>(static_cast<int>(TBrushStyle::bsHorizontal) +
                                                   static_cast<int>(r->Hatch));
        }
        PutObject(r->Index, std::move(e));
      }
      break;
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
      if (auto r = ParseCreateDibBrush(rec)) {
        TgtGDIOBJ e;
        e.Kind = TgtGDIOBJ::kBrush;
        if (!r->Bmi.empty() && !r->Bits.empty()) {
          auto bmp = std::make_shared<TBitmap>();
          bmp->LoadFromBytes(BuildBmpImage(r->Bmi, r->Bits));
          e.Brush.Bitmap = std::move(bmp);
        }
        PutObject(r->Index, std::move(e));
      }
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      if (!TextEnabled) break;
      if (auto r = ParseExtCreateFontIndirectW(rec)) CreateFont(*r);
      break;
    case EMR_CREATEPALETTE:
      if (auto r = ParseCreatePalette(rec)) {
        TgtGDIOBJ e;
        e.Kind = TgtGDIOBJ::kPalette;
        e.Palette.Value1 = static_cast<std::int32_t>(
            r->Version | (static_cast<std::uint32_t>(r->Entries.size() & 0xFFFF) << 16));
        e.Palette.Value2 = r->Entries.empty() ? 0 : static_cast<std::int32_t>(r->Entries[0]);
        PutObject(r->Index, std::move(e));
      }
      break;
    case EMR_BEGINPATH: PathItem(TgtPathItem::opBegin, false); break;
    case EMR_ENDPATH: PathItem(TgtPathItem::opEnd, false); break;
    case EMR_CLOSEFIGURE: PathItem(TgtPathItem::opCloseFigure, false); break;
    case EMR_ABORTPATH: PathItem(TgtPathItem::opAbort, false); break;
    case EMR_GDICOMMENT:
      if (auto r = ParseGdiComment(rec)) {
        CommentTag.clear();
        for (std::uint8_t b : r->Data) {
          if (!std::isalnum(b)) break;
          CommentTag.push_back(static_cast<char>(b));
        }
      }
      break;
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW:
      if (!TextEnabled) break;
      if (auto r = ParseExtTextOut(rec)) ExtTextOut(*r, rec.Type == EMR_EXTTEXTOUTW);
      break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT:
    case EMR_SETDIBITSTODEVICE:
    case EMR_STRETCHDIBITS: HandleBlit(rec); break;
    case EMR_EOF:
      Engine.CurrentItems().push_back(std::make_unique<TgtEOFItem>());
      ClipActive = false;
      break;
    default: break;  // the header and every record without an effect here
  }
}

// ---- shapes ----

std::unique_ptr<TgtShapeItem> TgtMetafileProcessorImpl::MakeShape(std::uint8_t type,
                                                                  TgtPoints points) const {
  auto shape = std::make_unique<TgtShapeItem>();
  shape->ShapeType = type;
  shape->PointCount = static_cast<int>(points.size());
  shape->Points = std::move(points);
  shape->Pen = Pen;
  shape->Brush = std::make_unique<TBrush>(Brush);
  return shape;
}

void TgtMetafileProcessorImpl::AddShape(std::uint8_t type, TgtPoints points) {
  Engine.CurrentItems().push_back(MakeShape(type, std::move(points)));
}

void TgtMetafileProcessorImpl::Poly(const TEmrPoly& r) {
  TgtPoints pts;
  const auto transformAll = [&] {
    for (const TPointL& p : r.Points) pts.push_back(TransformOffset(p.X, p.Y));
  };
  switch (r.Type) {
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
      transformAll();
      AddShape(stPolyBezier, std::move(pts));
      break;
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
      pts.reserve(r.Points.size() + 1);
      pts.push_back(TransformOffset(CurrentX, CurrentY));
      transformAll();
      AddShape(stPolyBezier, std::move(pts));
      if (!r.Points.empty()) {
        CurrentX = r.Points.back().X;
        CurrentY = r.Points.back().Y;
      }
      TextAdvance = 0;
      break;
    case EMR_POLYGON:
    case EMR_POLYGON16:
      if (!ShapeEnabled) break;
      transformAll();
      AddShape(stPolygon, std::move(pts));
      break;
    default:
      // EMR_POLYLINE16 and EMR_POLYLINETO16, and by our choice their 32-bit forms too (LibreOffice
      // writes 32-bit polylines): the record's points only, the current position untouched.
      if (!ShapeEnabled) break;
      transformAll();
      AddShape(stPolyline, std::move(pts));
      break;
  }
}

void TgtMetafileProcessorImpl::PolyPoly(const TEmrPolyPoly& r) {
  TgtItemList& items = Engine.CurrentItems();
  if (r.Type == EMR_POLYPOLYGON || r.Type == EMR_POLYPOLYGON16) {
    auto item = std::make_unique<TgtPolyPolygonItem>();
    item->PolygonCount = static_cast<int>(r.Counts.size());
    item->Counts.reserve(r.Counts.size() + 1);
    item->Counts.push_back(static_cast<int>(r.Points.size()));
    for (std::uint32_t c : r.Counts) item->Counts.push_back(static_cast<int>(c));
    item->Points.reserve(r.Points.size());
    for (const TPointL& p : r.Points) item->Points.push_back(TransformOffset(p.X, p.Y));
    item->Pen = Pen;
    item->Brush = Brush;
    item->Alternate = PolyFillMode == POLYFILL_ALTERNATE;
    items.push_back(std::move(item));
    return;
  }
  // Polylines. The parser guarantees the counts add up to the points.
  auto poly = std::make_unique<TgtPolyShapeItem>();
  std::size_t next = 0;
  for (std::uint32_t count : r.Counts) {
    TgtPoints pts;
    pts.reserve(count);
    for (std::uint32_t i = 0; i < count && next < r.Points.size(); ++i, ++next)
      pts.push_back(TransformOffset(r.Points[next].X, r.Points[next].Y));
    if (r.Type == EMR_POLYPOLYLINE16)
      poly->Shapes.push_back(MakeShape(stPolyline, std::move(pts)));
    else
      items.push_back(MakeShape(stPolyline, std::move(pts)));
  }
  // EMR_POLYPOLYLINE leaves its shapes in the list and closes them with an empty poly item.
  items.push_back(std::move(poly));
}

void TgtMetafileProcessorImpl::PolyDraw(const TEmrPolyDraw& r) {
  // EMR_POLYDRAW (32-bit points) is taken like EMR_POLYDRAW16, by our choice.
  if (r.Points.empty()) return;
  auto item = std::make_unique<TgtPolyDrawItem>();
  item->Count = static_cast<int>(r.Points.size());
  item->Types = r.Types;
  item->Points.reserve(r.Points.size());
  for (const TPointL& p : r.Points) item->Points.push_back(Transform(p.X, p.Y));  // no offsets
  item->Pen = Pen;
  item->Brush = Brush;
  Engine.CurrentItems().push_back(std::move(item));
}

void TgtMetafileProcessorImpl::PathItem(std::uint8_t op, bool withObjects) {
  auto item = std::make_unique<TgtPathItem>();
  item->Operation = op;
  if (withObjects) {
    item->Pen = std::make_unique<TPen>(Pen);
    item->Brush = std::make_unique<TBrush>(Brush);
    if (op != TgtPathItem::opStroke) item->Alternate = PolyFillMode == POLYFILL_ALTERNATE;
  }
  Engine.CurrentItems().push_back(std::move(item));
}

// ---- objects ----

TgtGDIOBJ* TgtMetafileProcessorImpl::PutObject(std::uint32_t index, TgtGDIOBJ entry) {
  // Index 0 is never a valid handle; the table grows by appending only, one entry per record, so
  // its size is bounded by the record count.
  if (index == 0) return nullptr;
  if (Objects.size() < index) {
    Objects.push_back(std::move(entry));
    return &Objects.back();
  }
  Objects[index - 1] = std::move(entry);
  return &Objects[index - 1];
}

bool TgtMetafileProcessorImpl::SymbolFamily(const std::string& family) {
  auto it = symbolFamilies_.find(family);
  if (it != symbolFamilies_.end()) return it->second;
  const bool symbol = IsSymbolFamily ? IsSymbolFamily(family) : false;
  symbolFamilies_.emplace(family, symbol);
  return symbol;
}

void TgtMetafileProcessorImpl::SelectObject(std::uint32_t index) {
  if ((index & EMF_STOCK_OBJECT) != 0) {
    SelectStockObject(index & ~EMF_STOCK_OBJECT);
    return;
  }
  if (index == 0 || index > Objects.size()) return;
  const TgtGDIOBJ& e = Objects[index - 1];
  switch (e.Kind) {
    case TgtGDIOBJ::kPen: Pen = e.Pen; break;
    case TgtGDIOBJ::kBrush: Brush = e.Brush; break;
    case TgtGDIOBJ::kFont:
      Font = e.Font;
      WideTextMode = SymbolFamily(Font.Name) ? -1 : 1;
      break;
    default: break;  // palettes are selected by EMR_SELECTPALETTE; empty slots do nothing
  }
}

void TgtMetafileProcessorImpl::SelectStockObject(std::uint32_t stock) {
  enum : std::uint32_t {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    OEM_FIXED_FONT = 10,
    ANSI_FIXED_FONT = 11,
    ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13,
    DEVICE_DEFAULT_FONT = 14,
    DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16,
    DC_BRUSH = 18,
    DC_PEN = 19
  };
  // The grey and black stock brushes are solid brushes: selecting one after a null brush must
  // paint, so the style goes back to solid along with the colour.
  const auto solidBrush = [this](TColor c) {
    Brush.Color = c;
    Brush.Style = TBrushStyle::bsSolid;
    Brush.Bitmap.reset();
  };
  switch (stock) {
    case WHITE_BRUSH:
    case DC_BRUSH: Brush = TBrush{}; break;
    case LTGRAY_BRUSH: solidBrush(0xC0C0C0); break;
    case GRAY_BRUSH: solidBrush(0x808080); break;
    case DKGRAY_BRUSH: solidBrush(0x404040); break;
    case BLACK_BRUSH: solidBrush(0); break;
    case NULL_BRUSH: Brush.Style = TBrushStyle::bsClear; break;
    case WHITE_PEN: Pen.Color = 0xFFFFFF; break;
    case BLACK_PEN: Pen.Color = 0; break;
    case NULL_PEN: Pen.Style = TPenStyle::psClear; break;
    case DC_PEN: Pen = TPen{}; break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: Font = TgtFont{}; break;
    case DEFAULT_PALETTE: Palette = TgtPalette{}; break;
    default: break;  // DEFAULT_GUI_FONT and unknown stock objects
  }
}

void TgtMetafileProcessorImpl::CreateFont(const TEmrExtCreateFontIndirectW& r) {
  const TLogFontW& lf = r.LogFont;
  TgtGDIOBJ e;
  e.Kind = TgtGDIOBJ::kFont;
  TgtFont& f = e.Font;
  f.Name = Utf16ToUtf8(std::u16string_view(lf.FaceName).substr(0, 32));
  f.Charset = ResolveLogFontCharset(lf.CharSet);
  switch (lf.PitchAndFamily & 3) {
    case 0: f.Pitch = TFontPitch::fpDefault; break;
    case 1: f.Pitch = TFontPitch::fpFixed; break;
    case 2: f.Pitch = TFontPitch::fpVariable; break;
    default: break;
  }
  TFontStyles style;
  if (lf.Italic != 0) style.Include(TFontStyle::fsItalic);
  if (lf.Weight == 700) style.Include(TFontStyle::fsBold);  // exactly 700: semibold stays regular
  if (lf.Underline != 0) style.Include(TFontStyle::fsUnderline);
  if (lf.StrikeOut != 0) style.Include(TFontStyle::fsStrikeOut);
  f.Style = style;
  // Size in points from the height at the screen's resolution, then the height scaled for the
  // mapping. The point size is bounded so that the pixel height stays within int.
  // Heights are bounded (about 10,000 inches) so that measuring a long string in the font stays
  // far from the int range the font layer computes in.
  constexpr int kMaxFontHeight = 1 << 20;
  // The nearest whole point: a 10-point font is 13 pixels high at 96 per inch (9.75 points), and
  // cutting that down would make every item a point smaller than the text it came from.
  const double points = std::fabs(std::round(lf.Height * -72.0 / ScreenPPI()));
  f.SetSize(static_cast<int>(std::min(points, double{kMaxFontHeight})));
  f.SetHeight(std::clamp(ScaleFontHeight(f.Height()), -kMaxFontHeight, kMaxFontHeight));
  f.Escapement = lf.Escapement;
  PutObject(r.Index, std::move(e));
}

// ---- saved states ----

void TgtMetafileProcessorImpl::SaveDC() {
  TgtMetaState s;
  s.Font = Font;
  s.Brush = Brush;
  s.Pen = Pen;
  s.BkMode = BkMode;
  s.MapMode = MapMode;
  s.WorldTransform = WorldTransform;
  s.WindowExt = WindowExt;
  s.ViewportExt = ViewportExt;
  s.WindowOrg = WindowOrg;
  s.ViewportOrg = ViewportOrg;
  SavedStates.emplace_back(static_cast<int>(SavedStates.size()), std::move(s));
}

void TgtMetafileProcessorImpl::RestoreDC(std::int32_t index) {
  if (index != 0) {
    const std::int64_t key =
        index < 0 ? static_cast<std::int64_t>(SavedStates.size()) + index : index;
    for (auto it = SavedStates.begin(); it != SavedStates.end(); ++it) {
      if (it->first != key) continue;
      const TgtMetaState& s = it->second;
      Font = s.Font;
      Brush = s.Brush;
      Pen = s.Pen;
      BkMode = s.BkMode;
      MapMode = s.MapMode;
      WorldTransform = s.WorldTransform;
      WindowExt = s.WindowExt;
      ViewportExt = s.ViewportExt;
      WindowOrg = s.WindowOrg;
      ViewportOrg = s.ViewportOrg;
      RecomputeScales();
      SavedStates.erase(it);
      break;
    }
  }
  ClipRect = TgtRectD{};
  auto clip = std::make_unique<TgtClipItem>();
  clip->ResetClip = true;
  Engine.CurrentItems().push_back(std::move(clip));
}

// ---- clipping ----

void TgtMetafileProcessorImpl::SelectClipRegion(const TEmrExtSelectClipRgn& r) {
  auto clip = std::make_unique<TgtClipItem>();
  if (!r.HasRegion) {
    ClipRect = TgtRectD{};
    clip->ResetClip = true;
    Engine.CurrentItems().push_back(std::move(clip));
    return;
  }
  const std::size_t n = r.Region.Rects.size();
  if (n == 0) return;  // a region without rectangles says nothing
  const auto offset = [this](const TRectL& q) {
    return TRect{SafeRound(q.Left + XOffset), SafeRound(q.Top + YOffset),
                 SafeRound(q.Right + XOffset), SafeRound(q.Bottom + YOffset)};
  };
  if (n == 1) ClipActive = true;
  clip->Count = static_cast<int>(n);
  clip->Rects.reserve(n);
  clip->Rects.push_back(offset(r.Region.Bounds));
  for (std::size_t i = 1; i < n; ++i) clip->Rects.push_back(offset(r.Region.Rects[i]));
  clip->ResetClip = false;
  clip->CombineMode = static_cast<int>(r.Mode);
  clip->Pen = Pen;
  clip->Brush = Brush;
  Engine.CurrentItems().push_back(std::move(clip));
}
