// The metafile processor's object table: pens, brushes, fonts and palettes made by the records,
// selected into the device context, stock objects, and deletion.
#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "Fonts.h"
#include "TextUtils.h"
#include "gtCstDocEng.h"
#include "gtMetafileProcessorUtil_p.h"
#include "gtMetafileProcessor_p.h"

namespace {

TPenStyle PenStyleFrom(std::uint32_t style) {
  // PS_SOLID..PS_INSIDEFRAME are 0..6, in the order of TPenStyle.
  return style <= 6 ? static_cast<TPenStyle>(style) : TPenStyle::psSolid;
}

}  // namespace

// ---- object records ----

void TgtMetafileProcessorImpl::ObjectRecord(const TEmfRecord& rec) {
  switch (rec.Type) {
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
    default: break;
  }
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
