// The five blit records: a blit with a source bitmap becomes an image item (composed with the
// image before it when a mask and an image are drawn at one place, or grown when a bitmap comes
// in strips); a blit without one only paints its brush, which the rich-edit control does for
// underline and strike-out bars, and becomes a rectangle or line shape.
#include <algorithm>
#include <cstring>

#include "gtMetafileProcessorUtil_p.h"
#include "gtMetafileProcessor_p.h"

// The parts of the five blit records this file reads, in one shape.
struct TgtMetafileProcessorImpl::TBlit {
  std::uint32_t Type = EMR_BITBLT;
  TRectL Bounds;
  std::int32_t XDest = 0, YDest = 0, CxDest = 0, CyDest = 0;
  std::uint32_t Rop = SRCCOPY;
  TEmfBytes Bmi, Bits;
  std::uint32_t StartScan = 0;
};

namespace {

std::uint32_t ReadU32(TEmfBytes b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

TgtRectD AsDoubles(const TRectL& r) {
  return {double(r.Left), double(r.Top), double(r.Right), double(r.Bottom)};
}

}  // namespace

std::vector<std::uint8_t> BuildBmpImage(TEmfBytes bmi, TEmfBytes bits) {
  constexpr std::size_t kInfo = 40;
  constexpr std::uint32_t BI_RGB = 0, BI_BITFIELDS = 3;
  if (bmi.size() < kInfo) throw EBitmapError("blit record: bitmap info shorter than 40 bytes");
  const std::uint32_t bitCount =
      static_cast<std::uint32_t>(bmi[14]) | static_cast<std::uint32_t>(bmi[15]) << 8;
  const std::uint32_t compression = ReadU32(bmi, 16);
  const std::uint32_t clrUsed = ReadU32(bmi, 32);
  // The colour table the header asks for. A BMP palette never has more than 256 entries, so the
  // count is capped there (a hostile biClrUsed would otherwise ask for gigabytes).
  std::size_t table = 0;
  if (compression == BI_BITFIELDS)
    table = 12;
  else if (clrUsed != 0)
    table = std::min<std::size_t>(clrUsed, 256) * 4;
  else if (compression != BI_RGB || bitCount <= 8)
    table = (bitCount >= 8 ? 256u : 1u << bitCount) * 4;

  const std::uint64_t total = 14 + std::uint64_t{bmi.size()} + bits.size();
  std::vector<std::uint8_t> out;
  out.reserve(14 + kInfo + table + bits.size());
  out.push_back('B');
  out.push_back('M');
  PutU32(out, static_cast<std::uint32_t>(std::min<std::uint64_t>(total, 0xFFFFFFFFu)));
  PutU32(out, 0);  // two reserved words
  PutU32(out, static_cast<std::uint32_t>(14 + bmi.size()));
  out.insert(out.end(), bmi.begin(), bmi.begin() + kInfo);
  // The table from the record; a record whose info is too short for it gets zero entries.
  const std::size_t have = std::min(table, bmi.size() - kInfo);
  out.insert(out.end(), bmi.begin() + kInfo,
             bmi.begin() + static_cast<std::ptrdiff_t>(kInfo + have));
  out.insert(out.end(), table - have, 0);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

namespace {

// The fields every blit record has, in the processor's own form.
template <typename Blit, typename Record>
void TakeCommon(Blit& b, const Record& r) {
  b.Bounds = r.Bounds;
  b.XDest = r.XDest;
  b.YDest = r.YDest;
  b.Bmi = r.Bmi;
  b.Bits = r.Bits;
}

}  // namespace

void TgtMetafileProcessorImpl::HandleBlit(const TEmfRecord& rec) {
  TBlit b;
  b.Type = rec.Type;
  switch (rec.Type) {
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_MASKBLT: {
      std::optional<TEmrBitBlt> r;
      if (rec.Type == EMR_MASKBLT) {
        if (auto m = ParseMaskBlt(rec)) r = m->Blt;
      } else {
        r = ParseBitBlt(rec);
      }
      if (!r) return;
      TakeCommon(b, *r);
      b.CxDest = r->CxDest;
      b.CyDest = r->CyDest;
      b.Rop = r->Rop;
      break;
    }
    case EMR_SETDIBITSTODEVICE: {
      auto r = ParseSetDiBitsToDevice(rec);
      if (!r) return;
      TakeCommon(b, *r);
      b.CxDest = r->CxSrc;
      b.CyDest = r->CySrc;
      b.StartScan = r->StartScan;
      break;
    }
    case EMR_STRETCHDIBITS: {
      auto r = ParseStretchDiBits(rec);
      if (!r) return;
      TakeCommon(b, *r);
      b.CxDest = r->CxDest;
      b.CyDest = r->CyDest;
      b.Rop = r->Rop;
      break;
    }
    default: return;
  }
  if (!b.Bmi.empty() && !b.Bits.empty()) {
    if (ImageEnabled) Image(b);
  } else {
    Bar(b);
  }
}

void TgtMetafileProcessorImpl::Image(const TBlit& b) {
  // The bitmap first: when the record's data cannot make one, the exception leaves neither an
  // item nor an image slot behind.
  auto bitmap = std::make_shared<TBitmap>();
  bitmap->LoadFromBytes(BuildBmpImage(b.Bmi, b.Bits));

  if (b.Type == EMR_SETDIBITSTODEVICE && b.StartScan != 0) {
    AppendStrip(std::move(bitmap));
    return;
  }

  auto item = std::make_unique<TgtImageItem>();
  item->ImageSettings = Engine.ImageSettings;
  TgtImageSettings& settings = item->ImageSettings;

  // Geometry.
  const TgtPoint dest = Transform(b.XDest, b.YDest);
  const TgtRectD tb = TransformRect(b.Bounds);
  // The size is the distance to the far corner: a size transformed as if it were a point would
  // take the origins and the world transform's offset in as well (Inkscape's pictures, drawn
  // under a translating transform, came out the wrong size).
  const TgtPoint far =
      Transform(static_cast<double>(b.XDest) + b.CxDest, static_cast<double>(b.YDest) + b.CyDest);
  const TgtPoint destSize{far.X - dest.X, far.Y - dest.Y};
  double x = dest.X, y = dest.Y, w = 0, h = 0;
  switch (b.Type) {
    case EMR_BITBLT:
    case EMR_MASKBLT:
      w = tb.Right - tb.Left;
      h = tb.Bottom - tb.Top;
      break;
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
      w = destSize.X;
      h = destSize.Y;
      break;
    default:  // EMR_SETDIBITSTODEVICE, first strip
      x = tb.Left;
      y = tb.Top;
      w = tb.Right - tb.Left;
      h = tb.Bottom - tb.Top;
      break;
  }
  item->Bounds = {x, y, x + w, y + h};

  // The clip interplay: a clip the control set around a blit crops the image to it. A record
  // whose bounds are left empty (Inkscape writes 0, 0, -1, -1) is taken at its destination
  // rectangle, or its picture would have no size and be lost.
  TgtRectD raw = AsDoubles(b.Bounds);
  if ((b.Type == EMR_STRETCHBLT || b.Type == EMR_STRETCHDIBITS) &&
      (b.Bounds.Right < b.Bounds.Left || b.Bounds.Bottom < b.Bounds.Top))
    raw = {std::min(dest.X, dest.X + destSize.X), std::min(dest.Y, dest.Y + destSize.Y),
           std::max(dest.X, dest.X + destSize.X), std::max(dest.Y, dest.Y + destSize.Y)};
  const auto cropToClip = [&] {
    if (ClipRect.Left != dest.X || ClipRect.Top != dest.Y) settings.Cropped = true;
    if (tb.Left == ClipRect.Left && tb.Top == ClipRect.Top) {
      x = ClipRect.Left;
      y = ClipRect.Top;
    }
  };
  switch (b.Type) {
    case EMR_BITBLT:
    case EMR_MASKBLT:
      if (ClipActive) ClipRect = raw;
      if (!ClipRect.IsZero()) {
        cropToClip();
        ClipRect = TgtRectD{};
      } else if (destSize.X != w || destSize.Y != h) {
        settings.Scaled = true;
      }
      break;
    case EMR_STRETCHBLT:
    case EMR_STRETCHDIBITS:
      if (b.Type == EMR_STRETCHDIBITS || !ClipRect.IsZero()) ClipRect = raw;
      if (!ClipRect.IsZero()) {
        cropToClip();
        w = ClipRect.Right - ClipRect.Left;
        h = ClipRect.Bottom - ClipRect.Top;
      } else {
        settings.Scaled = true;
      }
      break;
    default: break;
  }
  item->X = x + XOffset;
  item->Y = y + YOffset;
  item->Width = w;
  item->Height = h;

  auto& images = Engine.Images();
  if (b.Type == EMR_STRETCHBLT || b.Type == EMR_STRETCHDIBITS) {
    // A mask and then an image at the same place (SRCAND, then SRCPAINT) make one picture: the
    // new bitmap is drawn onto a copy of the previous one with the record's raster operation.
    TgtItemList& items = Engine.CurrentItems();
    auto* last = items.empty() ? nullptr : dynamic_cast<TgtImageItem*>(items.back().get());
    if (last != nullptr && last->X == item->X && last->Y == item->Y && last->Width == item->Width &&
        last->Height == item->Height && last->ImageIndex >= 0 &&
        static_cast<std::size_t>(last->ImageIndex) < images.size() &&
        images[static_cast<std::size_t>(last->ImageIndex)]) {
      auto& slot = images[static_cast<std::size_t>(last->ImageIndex)];
      auto composed = std::make_shared<TBitmap>(*slot);
      {
        TBitmapCanvas canvas(*composed);
        const TBitmapRect r{0, 0, bitmap->Width(), bitmap->Height()};
        canvas.CopyRect(r, *bitmap, r, b.Rop);
      }
      slot = std::move(composed);
      return;  // the new item is dropped, and no slot was taken for it
    }
    // Otherwise the source drawn with its raster operation onto a fresh (black) 24-bit bitmap.
    auto drawn = std::make_shared<TBitmap>(bitmap->Width(), bitmap->Height(), pf24bit);
    {
      TBitmapCanvas canvas(*drawn);
      const TBitmapRect r{0, 0, bitmap->Width(), bitmap->Height()};
      canvas.CopyRect(r, *bitmap, r, b.Rop);
    }
    bitmap = std::move(drawn);
  }
  images.push_back(std::move(bitmap));
  item->ImageIndex = static_cast<int>(images.size() - 1);
  Engine.CurrentItems().push_back(std::move(item));
}

void TgtMetafileProcessorImpl::AppendStrip(std::shared_ptr<TBitmap> strip) {
  // Later strips of EMR_SETDIBITSTODEVICE go below the rows of the last image so far.
  TgtItemList& items = Engine.CurrentItems();
  auto& images = Engine.Images();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* image = dynamic_cast<TgtImageItem*>(it->get());
    if (image == nullptr) continue;
    if (image->ImageIndex < 0 || static_cast<std::size_t>(image->ImageIndex) >= images.size())
      return;
    auto& slot = images[static_cast<std::size_t>(image->ImageIndex)];
    if (!slot) return;
    auto combined = std::make_shared<TBitmap>(*slot);
    const int oldHeight = combined->Height();
    if (strip->PixelFormat() != combined->PixelFormat())
      strip->SetPixelFormat(combined->PixelFormat());
    combined->SetSize(strip->Width(), oldHeight + strip->Height());
    const std::size_t rowBytes =
        static_cast<std::size_t>(std::min(combined->BytesPerScanLine(), strip->BytesPerScanLine()));
    for (int row = 0; row < strip->Height(); ++row)
      std::memcpy(combined->ScanLine(oldHeight + row), strip->ScanLine(row), rowBytes);
    slot = std::move(combined);
    return;
  }
}

void TgtMetafileProcessorImpl::Bar(const TBlit& b) {
  const TgtRectD raw = AsDoubles(b.Bounds);
  const bool rawBounds = b.Type == EMR_BITBLT || b.Type == EMR_STRETCHBLT;
  TgtRectD bar;
  if (TextEnabled && !TextTarget.empty()) {
    bar = rawBounds ? raw : TransformRect(b.Bounds);
  } else if (ShapeEnabled) {
    if (b.Type == EMR_BITBLT)
      bar = {double(b.XDest), double(b.YDest), double(b.XDest) + b.CxDest,
             double(b.YDest) + b.CyDest};
    else
      bar = rawBounds ? raw : TransformRect(b.Bounds);
  } else {
    return;
  }
  PendingBar = bar;
  BarPending = true;

  // Bars are not folded into the text's font style (underline, strike-out): matching a bar to a
  // run by position is fragile, and a thin rectangle draws the same in every writer. So every
  // bar becomes a shape.
  if (!BarPending || !ShapeEnabled) return;
  const double rx =
      ScreenPPI() / static_cast<double>(Engine.InputXRes > 0 ? Engine.InputXRes : ScreenPPI());
  const double ry =
      ScreenPPI() / static_cast<double>(Engine.InputYRes > 0 ? Engine.InputYRes : ScreenPPI());
  TgtPoints pts{{PendingBar.Left * rx + XOffset, PendingBar.Top * ry + YOffset},
                {PendingBar.Right * rx + XOffset, PendingBar.Bottom * ry + YOffset}};
  const bool area = PendingBar.Right != PendingBar.Left && PendingBar.Bottom != PendingBar.Top;
  auto shape = MakeShape(area ? stRectangle : stLine, std::move(pts));
  if (area) {
    if (BkMode == BK_OPAQUE) {
      shape->Pen.Color = BkColor;
      shape->Pen.Style = TPenStyle::psSolid;
    } else {
      shape->Pen.Style = TPenStyle::psClear;
    }
    if (Rop2 == R2_COPYPEN) shape->Pen.Color = Brush.Color;
  } else {
    shape->Pen.Color = Brush.Color;
  }
  Engine.CurrentItems().push_back(std::move(shape));
  BarPending = false;
}
