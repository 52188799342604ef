// Record emitters and the recording canvas. Every record is built in a TRecordBuilder, which
// writes little-endian fields, pads the record to a multiple of 4 bytes and patches its Size.

#include "EmfWriter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <stdexcept>

#include "Graphics.h"
#include "InternalError.h"

namespace {

// Builds one record in place at the end of a shared buffer. Every offset it reports or patches is
// relative to the record's first byte, so earlier content in the buffer does not matter. Fields
// are appended in call order, so callers must write them in the record's layout order and fill in
// forward offsets later with Patch.
class TRecordBuilder {
 public:
  // start_ is taken before anything is appended, so offset 0 is the type and offset 4 is the size
  // that End patches.
  TRecordBuilder(TEmfBuffer& out, std::uint32_t type) : out_(out), start_(out.size()) {
    U32(type);
    U32(0);  // Size, patched by End
  }

  // Offset of the next byte from the record's start.
  std::uint32_t Here() const { return static_cast<std::uint32_t>(out_.size() - start_); }

  void U8(std::uint8_t v) { out_.push_back(v); }
  // Writes the low byte first, so 0x1234 becomes 34 12. U32 does the same with four bytes.
  void U16(std::uint16_t v) {
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    out_.insert(out_.end(), b, b + 2);
  }
  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16),
                               static_cast<std::uint8_t>(v >> 24)};
    out_.insert(out_.end(), b, b + 4);
  }
  // Signed values keep their two's-complement bits, so -1 is written as FF FF FF FF.
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  // The float's IEEE bits are stored unchanged, with no rounding or conversion to fixed point.
  void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
  void Point(const TPointL& p) {
    I32(p.X);
    I32(p.Y);
  }
  void Size(const TSizeL& s) {
    I32(s.Cx);
    I32(s.Cy);
  }
  void Rect(const TRectL& r) {
    I32(r.Left);
    I32(r.Top);
    I32(r.Right);
    I32(r.Bottom);
  }
  void XForm(const TXForm& x) {
    F32(x.M11);
    F32(x.M12);
    F32(x.M21);
    F32(x.M22);
    F32(x.Dx);
    F32(x.Dy);
  }
  void Bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // A fixed-size UTF-16 field of count units, NUL-padded (the name is cut if longer).
  void FixedName(std::u16string_view s, std::size_t count) {
    // A name of exactly count units fills the field and gets no terminating NUL.
    for (std::size_t i = 0; i < count; ++i) U16(i < s.size() ? s[i] : 0);
  }
  // Pads with zero bytes to the next multiple of 4 measured from the record's start. For example,
  // an offset of 17 becomes 20.
  void Pad() {
    while ((out_.size() - start_) % 4 != 0) out_.push_back(0);
  }
  // Patches an earlier 32-bit field at an offset from the record's start.
  void Patch(std::uint32_t at, std::uint32_t v) {
    // Indexes the buffer afresh on each write, so a reallocation caused by earlier appends does no
    // harm.
    for (int i = 0; i < 4; ++i) out_[start_ + at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  // The padding is added before the size is taken, so Size counts it. For example, a comment
  // record with 5 data bytes is 8 + 4 + 5 = 17 bytes, padded to 20, and Size is 20.
  void End() {
    Pad();
    Patch(4, Here());
  }

 private:
  // Shared with the caller and appended to directly; no copy of the record is kept here.
  TEmfBuffer& out_;
  std::size_t start_;
};

// Scans the allowed list linearly and returns on the first match. Otherwise it reports the
// record's name through InternalError.
void RequireType(std::uint32_t type, std::initializer_list<std::uint32_t> types) {
  for (std::uint32_t t : types)
    if (t == type) return;
  InternalError("record type " + EmfRecordName(type) + " does not fit this record shape");
}

// The allowed range is -32768 to 32767 for both coordinates.
bool FitsInt16(const TPointL& p) {
  auto fits = [](std::int32_t v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
  };
  return fits(p.X) && fits(p.Y);
}

// With small set, each point takes 4 bytes (two int16); otherwise it takes 8. Points outside the
// 16-bit range are rejected one at a time, after the earlier points have already been appended.
void WritePoints(TRecordBuilder& b, const std::vector<TPointL>& points, bool small) {
  for (const TPointL& p : points) {
    if (small) {
      if (!FitsInt16(p)) InternalError("point outside the 16-bit range in a 16-bit record");
      // Narrowing to int16 and then to uint16 keeps the sign bits, so -1 is written as FF FF.
      b.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(p.X)));
      b.U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(p.Y)));
    } else {
      b.Point(p);
    }
  }
}

std::uint32_t Count32(std::size_t n) {
  // Guards each count or size that goes into a 32-bit field on platforms where size_t is wider.
  if (n > std::numeric_limits<std::uint32_t>::max()) InternalError("array too large");
  return static_cast<std::uint32_t>(n);
}

// RGNDATA ([MS-EMF] 2.2.24): header (size 32, RDH_RECTANGLES, count, size of the rectangles,
// bounds) and the rectangles.
std::uint32_t RegionSize(const TEmfRegion& r) { return Count32(32 + 16 * r.Rects.size()); }

// Writes the RGNDATA header fields in the order given above, then one 16-byte rectangle per entry.
// The caller's size field must come from RegionSize so that it matches these bytes. For example, 3
// rectangles give 32 + 48 = 80.
void WriteRegion(TRecordBuilder& b, const TEmfRegion& r) {
  b.U32(32);
  b.U32(1);  // RDH_RECTANGLES
  b.U32(Count32(r.Rects.size()));
  b.U32(Count32(16 * r.Rects.size()));
  b.Rect(r.Bounds);
  for (const TRectL& rect : r.Rects) b.Rect(rect);
}

// Appends a byte block at the current (4-aligned) position; returns its offset, 0 when empty.
std::uint32_t Block(TRecordBuilder& b, std::span<const std::uint8_t> bytes) {
  // An offset of 0 paired with a size of 0 marks an absent block to the reader.
  if (bytes.empty()) return 0;
  std::uint32_t at = b.Here();
  b.Bytes(bytes);
  // Padding after the block keeps the next block or field 4-aligned, so a second Block call also
  // returns an aligned offset.
  b.Pad();
  return at;
}

// Decides the point encoding from the record type alone, so the caller picks the 16-bit form only
// after checking that every point fits.
bool IsSmallPoly(std::uint32_t type) {
  return type == EMR_POLYBEZIER16 || type == EMR_POLYGON16 || type == EMR_POLYLINE16 ||
         type == EMR_POLYBEZIERTO16 || type == EMR_POLYLINETO16 || type == EMR_POLYPOLYLINE16 ||
         type == EMR_POLYPOLYGON16 || type == EMR_POLYDRAW16;
}

}  // namespace

// --- Emitters ---

void EmitRecord(TEmfBuffer& out, const TEmrHeader& r) {
  // With both extensions the fixed part is 108 bytes, so a description starts at offset 108. For
  // example, a 2-unit description gives a record size of 112.
  TRecordBuilder b(out, EMR_HEADER);
  b.Rect(r.Bounds);
  b.Rect(r.Frame);
  b.U32(r.Signature);
  b.U32(r.Version);
  b.U32(r.Bytes);
  b.U32(r.Records);
  b.U16(r.Handles);
  b.U16(0);
  // The count is in UTF-16 units, not bytes.
  b.U32(Count32(r.Description.size()));
  // This records where offDescription is written so it can be patched once the description's
  // position is known. It stays 0 when there is no description.
  std::uint32_t offDescriptionAt = b.Here();
  b.U32(0);
  b.U32(r.PalEntries);
  b.Size(r.Device);
  b.Size(r.Millimeters);
  // Extension 2 extends extension 1, so the pixel-format fields are written whenever either flag
  // is set.
  if (r.HasExtension1 || r.HasExtension2) {
    b.U32(r.CbPixelFormat);
    b.U32(r.OffPixelFormat);
    b.U32(r.OpenGL);
  }
  if (r.HasExtension2) b.Size(r.Micrometers);
  if (!r.Description.empty()) {
    b.Patch(offDescriptionAt, b.Here());
    for (char16_t u : r.Description) b.U16(u);
  }
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrEof& r) {
  TRecordBuilder b(out, EMR_EOF);
  b.U32(r.PalEntries);
  b.U32(r.OffPalEntries);
  b.U32(r.SizeLast);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrPoly& r) {
  // The 16-bit types select 4-byte points in WritePoints, and the others select 8-byte points.
  RequireType(r.Type, {EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO,
                       EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYBEZIERTO16,
                       EMR_POLYLINETO16});
  TRecordBuilder b(out, r.Type);
  b.Rect(r.Bounds);
  b.U32(Count32(r.Points.size()));
  WritePoints(b, r.Points, IsSmallPoly(r.Type));
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrPolyPoly& r) {
  RequireType(r.Type, {EMR_POLYPOLYLINE, EMR_POLYPOLYGON, EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16});
  // The sum is taken in 64 bits so that many large counts cannot wrap. It is checked before the
  // builder is created, so a mismatch appends nothing.
  std::uint64_t sum = 0;
  for (std::uint32_t n : r.Counts) sum += n;
  if (sum != r.Points.size()) InternalError("poly-poly counts do not add up to the points");
  TRecordBuilder b(out, r.Type);
  b.Rect(r.Bounds);
  b.U32(Count32(r.Counts.size()));
  b.U32(Count32(r.Points.size()));
  // Layout: polygon count, total point count, then one count per polygon, then all points in one
  // run.
  for (std::uint32_t n : r.Counts) b.U32(n);
  WritePoints(b, r.Points, IsSmallPoly(r.Type));
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrPolyDraw& r) {
  RequireType(r.Type, {EMR_POLYDRAW, EMR_POLYDRAW16});
  if (r.Types.size() != r.Points.size()) InternalError("poly-draw needs one type per point");
  TRecordBuilder b(out, r.Type);
  b.Rect(r.Bounds);
  b.U32(Count32(r.Points.size()));
  WritePoints(b, r.Points, IsSmallPoly(r.Type));
  // The one-byte point types follow the points unpadded; End pads the total. For example, 3 16-bit
  // points give 8 + 16 + 4 + 12 + 3 = 43 bytes, padded to 44.
  b.Bytes(r.Types);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrValue& r) {
  RequireType(r.Type, {EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2,
                       EMR_SETSTRETCHBLTMODE, EMR_SETICMMODE, EMR_SETMITERLIMIT, EMR_SETTEXTALIGN,
                       EMR_SETTEXTCOLOR, EMR_SETBKCOLOR, EMR_SETARCDIRECTION, EMR_SETMAPPERFLAGS,
                       EMR_RESTOREDC, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTPALETTE,
                       EMR_SELECTCLIPPATH});
  // Each of these types carries a single 32-bit value after the 8-byte record header.
  TRecordBuilder b(out, r.Type);
  b.U32(r.Value);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrEmpty& r) {
  RequireType(r.Type, {EMR_SAVEDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_ABORTPATH,
                       EMR_FLATTENPATH, EMR_WIDENPATH, EMR_REALIZEPALETTE, EMR_SETMETARGN});
  // These records have no fields, so each is 8 bytes.
  TRecordBuilder b(out, r.Type);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrPoint& r) {
  RequireType(r.Type,
              {EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX,
               EMR_SETBRUSHORGEX, EMR_MOVETOEX, EMR_LINETO, EMR_OFFSETCLIPRGN});
  TRecordBuilder b(out, r.Type);
  // The point is written as two int32 values. For EMR_OFFSETCLIPRGN it is the offset.
  b.Point(r.Point);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrScaleExt& r) {
  RequireType(r.Type, {EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX});
  TRecordBuilder b(out, r.Type);
  b.I32(r.XNum);
  b.I32(r.XDenom);
  b.I32(r.YNum);
  b.I32(r.YDenom);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrRect& r) {
  RequireType(r.Type, {EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_EXCLUDECLIPRECT,
                       EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH});
  TRecordBuilder b(out, r.Type);
  b.Rect(r.Rect);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrRoundRect& r) {
  // The corner size follows the box, giving a record of 8 + 16 + 8 = 32 bytes.
  TRecordBuilder b(out, EMR_ROUNDRECT);
  b.Rect(r.Box);
  b.Size(r.Corner);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrArc& r) {
  RequireType(r.Type, {EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO});
  TRecordBuilder b(out, r.Type);
  b.Rect(r.Box);
  b.Point(r.Start);
  b.Point(r.End);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrExtSelectClipRgn& r) {
  TRecordBuilder b(out, EMR_EXTSELECTCLIPRGN);
  // With no region, the size is 0 and no RGNDATA follows; the mode is still written.
  b.U32(r.HasRegion ? RegionSize(r.Region) : 0);
  b.U32(r.Mode);
  if (r.HasRegion) WriteRegion(b, r.Region);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrFillRgn& r) {
  TRecordBuilder b(out, EMR_FILLRGN);
  b.Rect(r.Bounds);
  // The region's size comes before the brush index, and the region itself comes last.
  b.U32(RegionSize(r.Region));
  b.U32(r.BrushIndex);
  WriteRegion(b, r.Region);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrXForm& r) {
  RequireType(r.Type, {EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM});
  TRecordBuilder b(out, r.Type);
  b.XForm(r.XForm);
  // Only the modify form has a mode after the transform, so a set-transform record is 8 + 24 = 32
  // bytes.
  if (r.Type == EMR_MODIFYWORLDTRANSFORM) b.U32(r.Mode);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrCreatePen& r) {
  TRecordBuilder b(out, EMR_CREATEPEN);
  b.U32(r.Index);
  b.U32(r.Style);
  // The width is written as a point.
  b.Point(r.Width);
  b.U32(r.Color);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrExtCreatePen& r) {
  TRecordBuilder b(out, EMR_EXTCREATEPEN);
  b.U32(r.Index);
  // The four offset and size slots are reserved here and filled only after the style entries and
  // blocks are appended. Writing them in place would require knowing the style-entry count's
  // effect on the offsets first.
  std::uint32_t offsetsAt = b.Here();
  for (int i = 0; i < 4; ++i) b.U32(0);  // offBmi, cbBmi, offBits, cbBits: patched below
  b.U32(r.PenStyle);
  b.U32(r.Width);
  b.U32(r.BrushStyle);
  b.U32(r.Color);
  b.U32(r.BrushHatch);
  b.U32(Count32(r.StyleEntries.size()));
  for (std::uint32_t e : r.StyleEntries) b.U32(e);
  // The BITMAPINFO goes right after the style entries and the bits go after it. Each offset is 0
  // when its span is empty.
  b.Patch(offsetsAt, Block(b, r.Bmi));
  b.Patch(offsetsAt + 4, Count32(r.Bmi.size()));
  b.Patch(offsetsAt + 8, Block(b, r.Bits));
  b.Patch(offsetsAt + 12, Count32(r.Bits.size()));
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrCreateBrushIndirect& r) {
  TRecordBuilder b(out, EMR_CREATEBRUSHINDIRECT);
  b.U32(r.Index);
  b.U32(r.Style);
  b.U32(r.Color);
  b.U32(r.Hatch);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrCreateDibBrush& r) {
  RequireType(r.Type, {EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT});
  TRecordBuilder b(out, r.Type);
  b.U32(r.Index);
  b.U32(r.Usage);
  std::uint32_t offsetsAt = b.Here();
  // No fixed fields follow the slots, so the BITMAPINFO block starts right after them.
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.Patch(offsetsAt, Block(b, r.Bmi));
  b.Patch(offsetsAt + 4, Count32(r.Bmi.size()));
  b.Patch(offsetsAt + 8, Block(b, r.Bits));
  b.Patch(offsetsAt + 12, Count32(r.Bits.size()));
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrExtCreateFontIndirectW& r) {
  TRecordBuilder b(out, EMR_EXTCREATEFONTINDIRECTW);
  b.U32(r.Index);
  const TLogFontW& lf = r.LogFont;
  // These are the LOGFONTW fields in layout order: five int32 values, then eight bytes, then the
  // 32-unit face name, 92 bytes in all.
  b.I32(lf.Height);
  b.I32(lf.Width);
  b.I32(lf.Escapement);
  b.I32(lf.Orientation);
  b.I32(lf.Weight);
  b.U8(lf.Italic);
  b.U8(lf.Underline);
  b.U8(lf.StrikeOut);
  b.U8(lf.CharSet);
  b.U8(lf.OutPrecision);
  b.U8(lf.ClipPrecision);
  b.U8(lf.Quality);
  b.U8(lf.PitchAndFamily);
  b.FixedName(lf.FaceName, 32);
  // LogFontPanose ([MS-EMF] 2.2.17) after the LogFont: FullName[64], Style[32], Version,
  // StyleSize, Match, Reserved, VendorId, Culture (4 bytes each), Panose (10 bytes), 2 padding.
  b.FixedName(r.FullName, 64);
  b.FixedName(r.Style, 32);
  // Six zero 32-bit fields, followed by the 12 zero bytes of PANOSE and padding.
  for (int i = 0; i < 6; ++i) b.U32(0);
  for (int i = 0; i < 12; ++i) b.U8(0);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrCreatePalette& r) {
  // The entry count is a 16-bit field, so larger palettes cannot be represented.
  if (r.Entries.size() > 0xFFFF) InternalError("palette with more than 65535 entries");
  TRecordBuilder b(out, EMR_CREATEPALETTE);
  b.U32(r.Index);
  b.U16(r.Version);
  b.U16(static_cast<std::uint16_t>(r.Entries.size()));
  for (std::uint32_t e : r.Entries) b.U32(e);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrGdiComment& r) {
  TRecordBuilder b(out, EMR_GDICOMMENT);
  // The data's byte count comes first; End pads any odd-length data to 4 bytes.
  b.U32(Count32(r.Data.size()));
  b.Bytes(r.Data);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrExtTextOut& r) {
  // With ETO_PDY each character has an x and a y advance. For example, 3 characters need 6 dx
  // values.
  std::size_t perChar = (r.Options & ETO_PDY) != 0 ? 2 : 1;
  if (!r.Dx.empty() && r.Dx.size() != r.Chars.size() * perChar)
    InternalError("dx array does not match the string");
  // The ANSI form stores one byte per character, so anything above 0xFF could not be written.
  if (!r.Wide)
    for (char16_t u : r.Chars)
      if (u > 0xFF) InternalError("EMR_EXTTEXTOUTA with a character above 255");
  TRecordBuilder b(out, r.Wide ? EMR_EXTTEXTOUTW : EMR_EXTTEXTOUTA);
  b.Rect(r.Bounds);
  b.U32(r.GraphicsMode);
  b.F32(r.ExScale);
  b.F32(r.EyScale);
  b.Point(r.Reference);
  b.U32(Count32(r.Chars.size()));
  std::uint32_t offStringAt = b.Here();
  b.U32(0);
  b.U32(r.Options);
  // With ETO_NO_RECT the rectangle is omitted entirely, which shifts offDx and the string 16 bytes
  // earlier.
  if ((r.Options & ETO_NO_RECT) == 0) b.Rect(r.Rect);
  std::uint32_t offDxAt = b.Here();
  b.U32(0);
  // The string starts right after the offDx slot. An empty string still gets this offset.
  b.Patch(offStringAt, b.Here());
  for (char16_t u : r.Chars) {
    if (r.Wide)
      b.U16(u);
    else
      b.U8(static_cast<std::uint8_t>(u));
  }
  // This aligns the dx array. For example, 3 ANSI characters take 3 bytes plus 1 pad byte, and 3
  // wide characters take 6 plus 2.
  b.Pad();
  if (!r.Dx.empty()) {
    // Without dx values, offDx keeps its 0 from the slot.
    b.Patch(offDxAt, b.Here());
    for (std::int32_t d : r.Dx) b.I32(d);
  }
  b.End();
}

namespace {

// Writes the fields shared by the blit records and reserves the four source-bitmap slots. Through
// offsetsAt it tells the caller where they are, because the blocks can only be appended after the
// record's remaining fixed fields.
void WriteBltCore(TRecordBuilder& b, const TEmrBitBlt& r, std::uint32_t& offsetsAt) {
  b.Rect(r.Bounds);
  b.I32(r.XDest);
  b.I32(r.YDest);
  b.I32(r.CxDest);
  b.I32(r.CyDest);
  b.U32(r.Rop);
  b.I32(r.XSrc);
  b.I32(r.YSrc);
  b.XForm(r.XFormSrc);
  b.U32(r.BkColorSrc);
  b.U32(r.UsageSrc);
  offsetsAt = b.Here();
  for (int i = 0; i < 4; ++i) b.U32(0);
}

// Appends a bitmap's BITMAPINFO and bits and patches the four offset/size fields at offsetsAt.
void WriteDib(TRecordBuilder& b, std::uint32_t offsetsAt, TEmfBytes bmi, TEmfBytes bits) {
  // The two offsets are taken from Block as the blocks are appended. The two sizes are the spans'
  // lengths before padding.
  b.Patch(offsetsAt, Block(b, bmi));
  b.Patch(offsetsAt + 4, Count32(bmi.size()));
  b.Patch(offsetsAt + 8, Block(b, bits));
  b.Patch(offsetsAt + 12, Count32(bits.size()));
}

}  // namespace

void EmitRecord(TEmfBuffer& out, const TEmrBitBlt& r) {
  RequireType(r.Type, {EMR_BITBLT, EMR_STRETCHBLT});
  TRecordBuilder b(out, r.Type);
  std::uint32_t offsetsAt = 0;
  WriteBltCore(b, r, offsetsAt);
  // Only the stretch form carries a source size, and it must precede the DIB blocks because those
  // are appended after every fixed field.
  if (r.Type == EMR_STRETCHBLT) {
    b.I32(r.CxSrc);
    b.I32(r.CySrc);
  }
  WriteDib(b, offsetsAt, r.Bmi, r.Bits);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrMaskBlt& r) {
  TRecordBuilder b(out, EMR_MASKBLT);
  std::uint32_t offsetsAt = 0;
  WriteBltCore(b, r.Blt, offsetsAt);
  b.I32(r.XMask);
  b.I32(r.YMask);
  b.U32(r.UsageMask);
  // The mask's slots are reserved before either bitmap is appended, since all fixed fields precede
  // the blocks. The source DIB is then appended first and the mask DIB after it.
  std::uint32_t maskOffsetsAt = b.Here();
  for (int i = 0; i < 4; ++i) b.U32(0);
  WriteDib(b, offsetsAt, r.Blt.Bmi, r.Blt.Bits);
  WriteDib(b, maskOffsetsAt, r.MaskBmi, r.MaskBits);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrSetDiBitsToDevice& r) {
  TRecordBuilder b(out, EMR_SETDIBITSTODEVICE);
  b.Rect(r.Bounds);
  b.I32(r.XDest);
  b.I32(r.YDest);
  b.I32(r.XSrc);
  b.I32(r.YSrc);
  b.I32(r.CxSrc);
  b.I32(r.CySrc);
  // The DIB slots sit in the middle of the fixed part, so the usage and scan fields are written
  // before WriteDib appends the blocks.
  std::uint32_t offsetsAt = b.Here();
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.U32(r.UsageSrc);
  b.U32(r.StartScan);
  b.U32(r.NumScans);
  WriteDib(b, offsetsAt, r.Bmi, r.Bits);
  b.End();
}

void EmitRecord(TEmfBuffer& out, const TEmrStretchDiBits& r) {
  TRecordBuilder b(out, EMR_STRETCHDIBITS);
  b.Rect(r.Bounds);
  b.I32(r.XDest);
  b.I32(r.YDest);
  b.I32(r.XSrc);
  b.I32(r.YSrc);
  b.I32(r.CxSrc);
  b.I32(r.CySrc);
  // The same order applies as above: the slots first, then the remaining fixed fields, then the
  // blocks.
  std::uint32_t offsetsAt = b.Here();
  for (int i = 0; i < 4; ++i) b.U32(0);
  b.U32(r.UsageSrc);
  b.U32(r.Rop);
  b.I32(r.CxDest);
  b.I32(r.CyDest);
  WriteDib(b, offsetsAt, r.Bmi, r.Bits);
  b.End();
}

// --- TEmfWriter ---

namespace {

TRectL BoundsOf(std::span<const TPointL> points) {
  // {0, 0, -1, -1} is the empty marker returned for no points. AddBounds skips it because Right <
  // Left.
  TRectL r{0, 0, -1, -1};
  bool first = true;
  for (const TPointL& p : points) {
    if (first) {
      r = {p.X, p.Y, p.X, p.Y};
      first = false;
    } else {
      r.Left = std::min(r.Left, p.X);
      r.Top = std::min(r.Top, p.Y);
      r.Right = std::max(r.Right, p.X);
      r.Bottom = std::max(r.Bottom, p.Y);
    }
  }
  return r;
}

// A box given by its edges as drawn (right and bottom exclusive) as inclusive bounds.
TRectL InclusiveBox(const TRectL& box) {
  // For example, {10, 20, 30, 40} becomes {10, 20, 29, 39}, and the swapped {30, 40, 10, 20} gives
  // the same result. A zero-width box such as {5, 5, 5, 9} gives Right 4 < Left 5, which AddBounds
  // treats as empty.
  return {std::min(box.Left, box.Right), std::min(box.Top, box.Bottom),
          std::max(box.Left, box.Right) - 1, std::max(box.Top, box.Bottom) - 1};
}

std::int32_t Hundredths(int pixels, int ppi) {
  // For example, 816 pixels at 96 ppi gives 816 × 2540 / 96 = 21590 hundredths of a millimetre.
  return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / ppi));
}

}  // namespace

TEmfWriter::TEmfWriter(int widthPx, int heightPx) : width_(widthPx), height_(heightPx) {
  if (widthPx < 0 || heightPx < 0) InternalError("negative page size");
  // used_ and fontHeights_ are kept the same length, one entry per object index.
  used_.push_back(true);  // index 0 is reserved
  fontHeights_.push_back(0);
}

void TEmfWriter::CheckOpen() const {
  if (finished_) InternalError("drawing on a finished metafile");
}

void TEmfWriter::AddBounds(const TRectL& r) {
  // A rectangle with Right < Left or Bottom < Top contributes nothing, so empty text or shape
  // bounds leave the union unchanged.
  if (r.Right < r.Left || r.Bottom < r.Top) return;  // empty
  // The first non-empty rectangle replaces bounds_ outright, because bounds_ has no meaningful
  // value before it.
  if (!haveBounds_) {
    bounds_ = r;
    haveBounds_ = true;
    return;
  }
  bounds_.Left = std::min(bounds_.Left, r.Left);
  bounds_.Top = std::min(bounds_.Top, r.Top);
  bounds_.Right = std::max(bounds_.Right, r.Right);
  bounds_.Bottom = std::max(bounds_.Bottom, r.Bottom);
}

void TEmfWriter::Write(const TEmrPoly& r) {
  // The explicit template argument selects the template. A plain Write(r) would pick this
  // non-template overload again and recurse. Bounds are grown only after the record is emitted.
  Write<TEmrPoly>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrPolyPoly& r) {
  Write<TEmrPolyPoly>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrPolyDraw& r) {
  Write<TEmrPolyDraw>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrFillRgn& r) {
  Write<TEmrFillRgn>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrExtTextOut& r) {
  Write<TEmrExtTextOut>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrBitBlt& r) {
  Write<TEmrBitBlt>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrMaskBlt& r) {
  Write<TEmrMaskBlt>(r);
  // A mask blit keeps its bounds in the embedded blit part.
  AddBounds(r.Blt.Bounds);
}
void TEmfWriter::Write(const TEmrSetDiBitsToDevice& r) {
  Write<TEmrSetDiBitsToDevice>(r);
  AddBounds(r.Bounds);
}
void TEmfWriter::Write(const TEmrStretchDiBits& r) {
  Write<TEmrStretchDiBits>(r);
  AddBounds(r.Bounds);
}

std::uint32_t TEmfWriter::AllocateIndex() {
  // Scans for the lowest free index from 1. For example, with used_ = {T, T, F, T}, index 2 is
  // returned. When every index is taken, a new one is appended at the end.
  std::size_t i = 1;
  while (i < used_.size() && used_[i]) ++i;
  if (i == used_.size()) {
    used_.push_back(true);
    fontHeights_.push_back(0);
  } else {
    used_[i] = true;
    // Resetting the height keeps a reused slot from reporting the font height of an earlier,
    // deleted font.
    fontHeights_[i] = 0;
  }
  auto index = static_cast<std::uint32_t>(i);
  // The header's handle count is the object table's size, which includes index 0, so index 3
  // requires 4 handles. The count never shrinks when objects are deleted.
  maxHandles_ = std::max(maxHandles_, index + 1);
  return index;
}

std::uint32_t TEmfWriter::CreatePen(std::uint32_t style, std::int32_t width, std::uint32_t color) {
  CheckOpen();
  std::uint32_t index = AllocateIndex();
  // The width goes into the x of the width point; y is 0.
  Write(TEmrCreatePen{index, style, {width, 0}, color});
  return index;
}

std::uint32_t TEmfWriter::CreateBrushIndirect(std::uint32_t style, std::uint32_t color,
                                              std::uint32_t hatch) {
  CheckOpen();
  std::uint32_t index = AllocateIndex();
  Write(TEmrCreateBrushIndirect{index, style, color, hatch});
  return index;
}

std::uint32_t TEmfWriter::CreateFontIndirect(const TLogFontW& font) {
  CheckOpen();
  std::uint32_t index = AllocateIndex();
  TEmrExtCreateFontIndirectW r;
  r.Index = index;
  r.LogFont = font;
  Write(r);
  // |INT_MIN| does not fit an int32, so that height is stored as INT_MAX. A Height of 0 stores 0,
  // which SelectObject treats as "not a font".
  fontHeights_[index] = font.Height == std::numeric_limits<std::int32_t>::min()
                            ? std::numeric_limits<std::int32_t>::max()
                            : std::abs(font.Height);
  return index;
}

void TEmfWriter::SelectObject(std::uint32_t index) {
  SetValue(EMR_SELECTOBJECT, index);
  // Stock object indexes (EMF_STOCK_OBJECT | n) are past the table and so are skipped. Selecting a
  // pen or brush, or a font with height 0, leaves the text height unchanged.
  if (index < fontHeights_.size() && fontHeights_[index] != 0)
    selectedFontHeight_ = static_cast<std::uint32_t>(fontHeights_[index]);
}

void TEmfWriter::DeleteObject(std::uint32_t index) {
  SetValue(EMR_DELETEOBJECT, index);
  // Index 0 and indexes past the table, such as stock objects, free nothing. The record is still
  // written for them.
  if (index != 0 && index < used_.size()) used_[index] = false;
}

void TEmfWriter::LineTo(std::int32_t x, std::int32_t y) {
  Write(TEmrPoint{EMR_LINETO, {x, y}});
  // The line's start is not tracked; its end is enough for a page's bounds in practice.
  AddBounds({x, y, x, y});
}

void TEmfWriter::Rectangle(const TRectL& box) {
  Write(TEmrRect{EMR_RECTANGLE, box});
  // Both shapes report their bounds as InclusiveBox of the box, so a reversed box is normalised
  // first.
  AddBounds(InclusiveBox(box));
}

void TEmfWriter::Ellipse(const TRectL& box) {
  Write(TEmrRect{EMR_ELLIPSE, box});
  AddBounds(InclusiveBox(box));
}

void TEmfWriter::Poly(std::uint32_t type16, std::uint32_t type32, std::span<const TPointL> points) {
  // An empty span passes all_of and yields the 16-bit type with empty bounds.
  bool small = std::all_of(points.begin(), points.end(), FitsInt16);
  TEmrPoly r;
  r.Type = small ? type16 : type32;
  r.Bounds = BoundsOf(points);
  r.Points.assign(points.begin(), points.end());
  Write(r);
}

void TEmfWriter::Polyline(std::span<const TPointL> points) {
  Poly(EMR_POLYLINE16, EMR_POLYLINE, points);
}

void TEmfWriter::Polygon(std::span<const TPointL> points) {
  Poly(EMR_POLYGON16, EMR_POLYGON, points);
}

void TEmfWriter::ExtTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options,
                             const TRectL& rect, std::u16string_view text,
                             std::span<const std::int32_t> dx) {
  TEmrExtTextOut r;
  r.Wide = true;
  r.Reference = {x, y};
  r.Options = options;
  r.Rect = rect;
  r.Chars.assign(text.begin(), text.end());
  r.Dx.assign(dx.begin(), dx.end());
  // With opaquing or clipping, the rectangle bounds whatever is drawn, so it becomes the bounds.
  if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
    r.Bounds = InclusiveBox(rect);
  } else {
    std::int64_t advance = 0;
    std::size_t step = (options & ETO_PDY) != 0 ? 2 : 1;
    // Only x advances are summed: every other value when ETO_PDY is set.
    for (std::size_t i = 0; i < r.Dx.size(); i += step) advance += r.Dx[i];
    auto clamp = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(
          v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    };
    // For example, x = 10, y = 20, dx = {7, 8, 9} and a font height of 12 give {10, 20, 33, 31}.
    // With no dx values, Right is x - 1, so the bounds are empty. Sums are done in 64 bits and
    // clamped so that they cannot overflow int32.
    r.Bounds = {x, y, clamp(std::int64_t{x} + advance - 1),
                clamp(std::int64_t{y} + selectedFontHeight_ - 1)};
  }
  Write(r);
}

void TEmfWriter::StretchDIBits(const TRectL& dest, std::int32_t cxSrc, std::int32_t cySrc,
                               std::span<const std::uint8_t> bmi,
                               std::span<const std::uint8_t> bits, std::uint32_t rop) {
  TEmrStretchDiBits r;
  r.Bounds = InclusiveBox(dest);
  r.XDest = dest.Left;
  r.YDest = dest.Top;
  // A box given right-to-left or bottom-to-top yields a negative extent here, while the bounds
  // stay normalised.
  r.CxDest = dest.Right - dest.Left;
  r.CyDest = dest.Bottom - dest.Top;
  r.CxSrc = cxSrc;
  r.CySrc = cySrc;
  r.Bmi = bmi;
  r.Bits = bits;
  r.UsageSrc = 0;  // DIB_RGB_COLORS
  r.Rop = rop;
  Write(r);
}

TEmfBuffer TEmfWriter::Finish(std::u16string_view description) {
  CheckOpen();
  // Set before any output, so every later drawing call or a second Finish fails CheckOpen.
  finished_ = true;
  int ppi = ScreenPPI();
  TEmrHeader h;
  // The empty marker {0, 0, -1, -1} is used when nothing with bounds was drawn.
  h.Bounds = haveBounds_ ? bounds_ : TRectL{0, 0, -1, -1};
  h.Frame = {0, 0, Hundredths(width_, ppi), Hundredths(height_, ppi)};
  // The count includes the header and EMR_EOF themselves.
  h.Records = records_ + 2;
  // The handle field is 16 bits, so the count is capped there.
  h.Handles = static_cast<std::uint16_t>(std::min<std::uint32_t>(maxHandles_, 0xFFFF));
  h.Device = {width_, height_};
  // For example, 816 pixels at 96 ppi gives 215.9, which rounds to 216 mm, and 215900 µm.
  h.Millimeters = {static_cast<std::int32_t>(std::lround(width_ * 25.4 / ppi)),
                   static_cast<std::int32_t>(std::lround(height_ * 25.4 / ppi))};
  h.HasExtension1 = true;
  h.HasExtension2 = true;
  h.Micrometers = {static_cast<std::int32_t>(std::lround(width_ * 25400.0 / ppi)),
                   static_cast<std::int32_t>(std::lround(height_ * 25400.0 / ppi))};
  h.Description.assign(description.begin(), description.end());

  TEmfBuffer eof;
  EmitRecord(eof, TEmrEof{});
  TEmfBuffer headerProbe;
  // The header's size depends on the description but not on Bytes, so a first emission measures
  // it. The second emission, with Bytes filled in, has exactly the same length.
  EmitRecord(headerProbe, h);
  std::size_t total = headerProbe.size() + body_.size() + eof.size();
  if (total > std::numeric_limits<std::uint32_t>::max()) InternalError("metafile over 4 GB");
  h.Bytes = static_cast<std::uint32_t>(total);

  TEmfBuffer out;
  // The final size is known in advance, so the output is allocated once.
  out.reserve(total);
  EmitRecord(out, h);
  out.insert(out.end(), body_.begin(), body_.end());
  out.insert(out.end(), eof.begin(), eof.end());
  // The recorded records are dropped. Together with finished_, this keeps the writer from
  // producing the metafile twice.
  body_.clear();
  return out;
}

void TEmfWriter::AppendRaw(std::span<const std::uint8_t> record) {
  CheckOpen();
  // Only the span's length is checked here: at least the 8 bytes of type and size, and a multiple
  // of 4. The bytes are appended unchanged and counted as one record.
  if (record.size() < 8 || record.size() % 4 != 0) InternalError("a raw EMF record of a bad size");
  body_.insert(body_.end(), record.begin(), record.end());
  ++records_;
}
