// The metafile processor: the device-context model, coordinates, the record dispatch, the
// records that change the device context, saved states and clipping. Shapes and paths live in
// gtMetafileProcessor_Shapes.cpp, the object table in gtMetafileProcessor_Objects.cpp, text in
// gtMetafileProcessor_Text.cpp, images and bars in gtMetafileProcessor_Images.cpp.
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
#include "gtCstDocEng.h"
#include "gtMetafileProcessorUtil_p.h"
#include "gtMetafileProcessor_p.h"

// ---- the public class: a thin shell over the implementation ----

TgtMetafileProcessor::TgtMetafileProcessor(TgtCustomDocumentEngine& engine, bool pageMode)
    : impl_(std::make_unique<TgtMetafileProcessorImpl>(engine, pageMode)) {}

// Defined here, where TgtMetafileProcessorImpl is complete, because std::unique_ptr must see the
// full type to delete it.
TgtMetafileProcessor::~TgtMetafileProcessor() = default;

void TgtMetafileProcessor::Process(const TMetafile& metafile, double xOffset, double yOffset) {
  impl_->Process(metafile, xOffset, yOffset);
}

// ---- helpers ----

int SafeRound(double v) {
  // NaN gives 0, and values past either int limit saturate before lround, whose result outside
  // long's range would be unspecified. Otherwise halves round away from zero, so 2.5 gives 3 and
  // -2.5 gives -3.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(std::lround(v));
}

float ToSingle(double v) {
  if (std::isnan(v)) return 0.0f;
  // Infinities fall into these branches too, so the result is always finite.
  if (v > FLT_MAX) return FLT_MAX;
  if (v < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(v);
}

std::int32_t ClampInt32(std::int64_t v) {
  // Used where a 64-bit intermediate product must fit back into a 32-bit extent.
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
  // TA_BASELINE contains TA_BOTTOM's bit, so it is tested first with an exact mask; likewise
  // TA_CENTER contains TA_RIGHT's bit. For ta = 26, 26 & 24 is 24 (baseline) and 26 & 6 is 2
  // (right), giving baseline, right, no update.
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
  // Bit 0 chooses between updating and not updating the current position.
  v |= (ta & TA_UPDATECP) != 0 ? taUpdateCP : taNoUpdateCP;
  return v;
}

TFontCharset CharsetForCodePage(int codePage) {
  // Code pages outside the list, including 1252, give 0.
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
  // Each kind of item is enabled only when the engine can render it and also has it set in
  // ItemsToRender; the dispatch and the handlers consult these flags.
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
  // The offsets are stored before enumeration because TransformOffset reads them for every record;
  // records are handled one at a time in file order.
  XOffset = xOffset;
  YOffset = yOffset;
  EnumerateEmf(emf, [this](const TEmfRecord& record) { HandleRecord(record); });
}

// ---- coordinates ----

TgtPoint TgtMetafileProcessorImpl::Transform(double x, double y) const {
  const TgtXForm& w = WorldTransform;
  // The world transform uses row vectors, as Multiply does: x' = x M11 + y M21 + Dx.
  const double xw = x * w.M11 + y * w.M21 + w.Dx;
  const double yw = x * w.M12 + y * w.M22 + w.Dy;
  // A missing or non-positive input resolution falls back to ScreenPPI, which gives a ratio of 1.
  const double rx =
      ScreenPPI() / static_cast<double>(Engine.InputXRes > 0 ? Engine.InputXRes : ScreenPPI());
  const double ry =
      ScreenPPI() / static_cast<double>(Engine.InputYRes > 0 ? Engine.InputYRes : ScreenPPI());
  const double sx = Scaled() ? MapScaleX : 1.0, sy = Scaled() ? MapScaleY : 1.0;
  // Page position = (world point minus window origin) times map scale times resolution ratio, plus
  // viewport origin. With an identity world transform, origins at 0, no map scaling and an input
  // resolution of 192 at 96 ppi, x = 100 lands at 50.
  return {(xw - WindowOrg.X) * sx * rx + ViewportOrg.X,
          (yw - WindowOrg.Y) * sy * ry + ViewportOrg.Y};
}

TgtPoint TgtMetafileProcessorImpl::TransformOffset(double x, double y) const {
  TgtPoint p = Transform(x, y);
  // Adds the page offset passed to Process on top of the mapped point.
  return {p.X + XOffset, p.Y + YOffset};
}

TgtRectD TgtMetafileProcessorImpl::TransformRect(const TRectL& r) const {
  // The two corners are transformed separately and are not reordered, so a mirrored mapping can
  // yield a Left greater than Right.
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
  // Example with r = 1: ViewportExt.X of 1000 and WindowExt.X of 2000 give window 2, so a size of
  // 10 becomes 5.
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
  // Only the world transform's M11 scales the width, so a vertical-only stretch does not change
  // pen width.
  return SafeRound(w * WorldTransform.M11);
}

int TgtMetafileProcessorImpl::ScaleFontHeight(int height) const {
  // In scaled modes the world transform is not applied to the height; otherwise only M22 is
  // applied.
  if (Scaled()) return SafeRound(MappedSize(height, *this));
  return SafeRound(height * static_cast<double>(WorldTransform.M22));
}

void TgtMetafileProcessorImpl::RecomputeScales() {
  // Outside the scaled modes MapScaleX and MapScaleY keep their last values, which Transform does
  // not use then. Example: a ViewportExt of 500 over a WindowExt of 1000 gives 0.5.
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
  // Products are formed in double and narrowed with ToSingle, so an overflow saturates at FLT_MAX
  // instead of becoming infinite.
  return {ToSingle(m11), ToSingle(m12), ToSingle(m21), ToSingle(m22), ToSingle(dx), ToSingle(dy)};
}

}  // namespace

// ---- record dispatch: one handler per family of records ----

void TgtMetafileProcessorImpl::HandleRecord(const TEmfRecord& rec) {
  // Counts every record, including those that have no effect.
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
      // A record that fails its parser is skipped entirely; the same holds for every parsed family
      // below.
      if (auto r = ParsePoly(rec)) Poly(*r);
      break;
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYGON16:
      // Poly-polylines and poly-polygons are dropped before parsing when shapes are off.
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
    case EMR_LINETO: PointRecord(rec); break;
    case EMR_SCALEVIEWPORTEXTEX:
    case EMR_SCALEWINDOWEXTEX: ScaleExtentRecord(rec); break;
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
    // Each of these records carries one 32-bit value, read by ParseValue.
    case EMR_SELECTCLIPPATH: ValueRecord(rec); break;
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_INTERSECTCLIPRECT:
    case EMR_FILLPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_STROKEPATH: RectRecord(rec); break;
    case EMR_ROUNDRECT:
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
      if (ShapeEnabled) BoxShapeRecord(rec);
      break;
    case EMR_FILLRGN:
      if (ShapeEnabled) FillRegionRecord(rec);
      break;
    case EMR_EXTSELECTCLIPRGN:
      if (auto r = ParseExtSelectClipRgn(rec)) SelectClipRegion(*r);
      break;
    case EMR_SAVEDC: SaveDC(); break;
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: TransformRecord(rec); break;
    case EMR_CREATEPEN:
    case EMR_EXTCREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_CREATEPALETTE: ObjectRecord(rec); break;
    case EMR_BEGINPATH: PathItem(TgtPathItem::opBegin, false); break;
    case EMR_ENDPATH: PathItem(TgtPathItem::opEnd, false); break;
    case EMR_CLOSEFIGURE: PathItem(TgtPathItem::opCloseFigure, false); break;
    case EMR_ABORTPATH: PathItem(TgtPathItem::opAbort, false); break;
    case EMR_GDICOMMENT: CommentRecord(rec); break;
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
      // The end marker is appended to the engine's items, and ClipActive is cleared so it does not
      // stay set for a later metafile processed by this object.
      Engine.CurrentItems().push_back(std::make_unique<TgtEOFItem>());
      ClipActive = false;
      break;
    default: break;  // the header and every record without an effect here
  }
}

// ---- the device context: mapping, modes, colours, selections, transforms ----

void TgtMetafileProcessorImpl::PointRecord(const TEmfRecord& rec) {
  auto r = ParsePoint(rec);
  if (!r) return;
  const TPointL p = r->Point;
  switch (rec.Type) {
    case EMR_SETWINDOWEXTEX:
      WindowExt = p;
      // Extents feed the map scales, so those are recomputed; Transform reads the origins
      // directly.
      RecomputeScales();
      break;
    case EMR_SETVIEWPORTEXTEX:
      ViewportExt = p;
      RecomputeScales();
      break;
    case EMR_SETWINDOWORGEX: WindowOrg = p; break;
    case EMR_SETVIEWPORTORGEX: ViewportOrg = p; break;
    case EMR_MOVETOEX:
      // The current position stays in logical units and is transformed only when a line is drawn;
      // moving also resets the text advance.
      CurrentX = p.X;
      CurrentY = p.Y;
      TextAdvance = 0;
      break;
    default:  // EMR_LINETO
      if (!ShapeEnabled) break;
      // The line runs from the current position to the new point, with both mapped to page
      // coordinates.
      AddShape(stLine, {TransformOffset(CurrentX, CurrentY), TransformOffset(p.X, p.Y)});
      CurrentX = p.X;
      CurrentY = p.Y;
      TextAdvance = 0;
      break;
  }
}

void TgtMetafileProcessorImpl::ScaleExtentRecord(const TEmfRecord& rec) {
  auto r = ParseScaleExt(rec);
  // A zero denominator would divide by zero, so the record is ignored.
  if (!r || r->XDenom == 0 || r->YDenom == 0) return;  // nothing sane to scale by
  TPointL& ext = rec.Type == EMR_SCALEVIEWPORTEXTEX ? ViewportExt : WindowExt;
  // The product is formed in 64 bits, and the quotient truncates toward zero before clamping: 1001
  // * 1 / 2 gives 500, and 1000 * 3 / 2 gives 1500.
  ext.X = ClampInt32(std::int64_t{ext.X} * r->XNum / r->XDenom);
  ext.Y = ClampInt32(std::int64_t{ext.Y} * r->YNum / r->YDenom);
  RecomputeScales();
}

void TgtMetafileProcessorImpl::ValueRecord(const TEmfRecord& rec) {
  auto r = ParseValue(rec);
  if (!r) return;
  const std::uint32_t v = r->Value;
  const int iv = static_cast<int>(v);
  switch (rec.Type) {
    case EMR_SETMAPMODE:
      MapMode = iv;
      // MM_TEXT makes logical units equal device units, so the origins go to 0, the extents to 1
      // and both scales to 1. Other modes keep the current extents until extent records arrive.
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
      // Handles are 1-based indices into Objects, and out-of-range handles are ignored. A deleted
      // slot is emptied rather than removed, so later handles keep their positions.
      if (v >= 1 && v <= Objects.size()) Objects[v - 1] = TgtGDIOBJ{};
      break;
    case EMR_SELECTPALETTE:
      // A stock-object handle selects an empty default palette; an object handle copies that
      // object's palette.
      if ((v & EMF_STOCK_OBJECT) != 0)
        Palette = TgtPalette{};
      else if (v >= 1 && v <= Objects.size())
        Palette = Objects[v - 1].Palette;
      break;
    case EMR_SELECTCLIPPATH: {
      // The clip path is not resolved here; the clip mode is passed on to the engine in a path
      // item.
      auto item = std::make_unique<TgtPathItem>();
      item->Operation = TgtPathItem::opSelectClip;
      item->ClipMode = iv;
      Engine.CurrentItems().push_back(std::move(item));
      break;
    }
  }
}

void TgtMetafileProcessorImpl::TransformRecord(const TEmfRecord& rec) {
  auto r = ParseXForm(rec);
  if (!r) return;
  if (rec.Type == EMR_SETWORLDTRANSFORM) {
    WorldTransform = r->XForm;
  } else if (r->Mode == MWT_IDENTITY) {
    WorldTransform = TgtXForm{};
  } else if (r->Mode == MWT_LEFTMULTIPLY) {
    // Multiply applies its first argument first: left-multiply puts the record's transform before
    // the current one, and right-multiply puts it after. An unknown mode replaces the transform,
    // just as a set does.
    WorldTransform = Multiply(r->XForm, WorldTransform);
  } else if (r->Mode == MWT_RIGHTMULTIPLY) {
    WorldTransform = Multiply(WorldTransform, r->XForm);
  } else {
    WorldTransform = r->XForm;
  }
}

void TgtMetafileProcessorImpl::CommentRecord(const TEmfRecord& rec) {
  auto r = ParseGdiComment(rec);
  if (!r) return;
  // The tag is rebuilt for every comment from its leading letters and digits and stops at the
  // first other byte. Data starting 'AB1 x' gives 'AB1', and data starting with a non-alphanumeric
  // byte gives an empty tag.
  CommentTag.clear();
  for (std::uint8_t b : r->Data) {
    if (!std::isalnum(b)) break;
    CommentTag.push_back(static_cast<char>(b));
  }
}

// ---- saved states ----

void TgtMetafileProcessorImpl::SaveDC() {
  // Only the font, brush, pen, background and map modes, world transform and window and viewport
  // mapping are saved; text colour, alignment, palette and clipping are not.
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
  // Each state is keyed by the list size at save time, so the first save gets key 0.
  SavedStates.emplace_back(static_cast<int>(SavedStates.size()), std::move(s));
}

void TgtMetafileProcessorImpl::RestoreDC(std::int32_t index) {
  if (index != 0) {
    // A negative index counts back from the number of saved states: with three saved, -1 gives key
    // 2, the latest save. A positive index is used as the key itself, and 0 restores nothing.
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
      // The map scales depend on the restored extents, so they are recomputed; only the matched
      // state is removed.
      RecomputeScales();
      SavedStates.erase(it);
      break;
    }
  }
  // Whether or not a state matched, the clip is reset and a reset item is emitted.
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
    // Region rectangles get only the page offset, not Transform, and are rounded with SafeRound.
    return TRect{SafeRound(q.Left + XOffset), SafeRound(q.Top + YOffset),
                 SafeRound(q.Right + XOffset), SafeRound(q.Bottom + YOffset)};
  };
  // Only a single-rectangle region sets ClipActive.
  if (n == 1) ClipActive = true;
  clip->Count = static_cast<int>(n);
  clip->Rects.reserve(n);
  // The item's first rectangle is the region's bounds, followed by rectangles 1 to n-1, so with
  // three rectangles it holds the bounds, Rects[1] and Rects[2].
  clip->Rects.push_back(offset(r.Region.Bounds));
  for (std::size_t i = 1; i < n; ++i) clip->Rects.push_back(offset(r.Region.Rects[i]));
  clip->ResetClip = false;
  clip->CombineMode = static_cast<int>(r.Mode);
  // The current pen and brush are carried along with the clip item.
  clip->Pen = Pen;
  clip->Brush = Brush;
  Engine.CurrentItems().push_back(std::move(clip));
}
