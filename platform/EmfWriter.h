// Writing enhanced metafiles. EmitRecord appends one record (EmfRecords.h) to a byte buffer, with
// the layout of [MS-EMF]; each overload is small and testable alone. TEmfWriter is the recording
// canvas built on them: it allocates object indexes, keeps the union of the drawing records'
// bounds and the record count, and Finish() puts the header in front and EMR_EOF at the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "EmfRecords.h"
#include "InternalError.h"

using TEmfBuffer = std::vector<std::uint8_t>;

// --- Record emitters. Each appends exactly one record, padded to a multiple of 4 bytes, with
// its Size field filled in. A struct whose Type is not one of the record types its comment in
// EmfRecords.h lists, or a 16-bit record with a point outside the int16 range, is a programming
// error (InternalError). ---

void EmitRecord(TEmfBuffer& out, const TEmrHeader& r);
void EmitRecord(TEmfBuffer& out, const TEmrEof& r);
void EmitRecord(TEmfBuffer& out, const TEmrPoly& r);
void EmitRecord(TEmfBuffer& out, const TEmrPolyPoly& r);
void EmitRecord(TEmfBuffer& out, const TEmrPolyDraw& r);
void EmitRecord(TEmfBuffer& out, const TEmrValue& r);
void EmitRecord(TEmfBuffer& out, const TEmrEmpty& r);
void EmitRecord(TEmfBuffer& out, const TEmrPoint& r);
void EmitRecord(TEmfBuffer& out, const TEmrScaleExt& r);
void EmitRecord(TEmfBuffer& out, const TEmrRect& r);
void EmitRecord(TEmfBuffer& out, const TEmrRoundRect& r);
void EmitRecord(TEmfBuffer& out, const TEmrArc& r);
void EmitRecord(TEmfBuffer& out, const TEmrExtSelectClipRgn& r);
void EmitRecord(TEmfBuffer& out, const TEmrFillRgn& r);
void EmitRecord(TEmfBuffer& out, const TEmrXForm& r);
void EmitRecord(TEmfBuffer& out, const TEmrCreatePen& r);
void EmitRecord(TEmfBuffer& out, const TEmrExtCreatePen& r);
void EmitRecord(TEmfBuffer& out, const TEmrCreateBrushIndirect& r);
void EmitRecord(TEmfBuffer& out, const TEmrCreateDibBrush& r);
// Always written in the 320-byte LogFontPanose form that GDI writes (record size 332), with the
// full name and style from the struct (empty when HasNames is false) and zero PANOSE data.
void EmitRecord(TEmfBuffer& out, const TEmrExtCreateFontIndirectW& r);
void EmitRecord(TEmfBuffer& out, const TEmrCreatePalette& r);
void EmitRecord(TEmfBuffer& out, const TEmrGdiComment& r);
// The string follows the fixed part, then the dx array; offDx is 0 when Dx is empty. Dx must be
// empty or hold one value per character (two with ETO_PDY).
void EmitRecord(TEmfBuffer& out, const TEmrExtTextOut& r);
void EmitRecord(TEmfBuffer& out, const TEmrBitBlt& r);
void EmitRecord(TEmfBuffer& out, const TEmrMaskBlt& r);
void EmitRecord(TEmfBuffer& out, const TEmrSetDiBitsToDevice& r);
void EmitRecord(TEmfBuffer& out, const TEmrStretchDiBits& r);

// The recording canvas. Coordinates are logical units; the writer does not model mapping modes
// or transforms, so the bounds it accumulates for the header take logical units as device pixels
// (true for the MM_TEXT pages the rich-edit control draws).
class TEmfWriter {
 public:
  // A page of widthPx x heightPx pixels at ScreenPPI: the header's frame and reference device
  // are computed from this size.
  TEmfWriter(int widthPx, int heightPx);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Appends any record, counting it and, for records with a Bounds field, growing the header's
  // bounds by it. Use this for records the helpers below do not cover.
  template <class TRecord>
  void Write(const TRecord& record) {
    CheckOpen();
    EmitRecord(body_, record);
    ++records_;
  }
  void Write(const TEmrPoly& r);
  void Write(const TEmrPolyPoly& r);
  void Write(const TEmrPolyDraw& r);
  void Write(const TEmrFillRgn& r);
  void Write(const TEmrExtTextOut& r);
  void Write(const TEmrBitBlt& r);
  void Write(const TEmrMaskBlt& r);
  void Write(const TEmrSetDiBitsToDevice& r);
  void Write(const TEmrStretchDiBits& r);

  // Appends a complete record of another metafile as it is (its size must be a multiple of 4
  // and match its Size field; EnumerateEmf hands records out that way). Bounds are not grown.
  void AppendRaw(std::span<const std::uint8_t> record);
  // Makes the header's object table at least this large (for records appended raw).
  void ReserveHandles(std::uint32_t handles) { maxHandles_ = std::max(maxHandles_, handles); }

  // Grows the header's bounds (inclusive device pixels) by a rectangle.
  void AddBounds(const TRectL& r);

  // --- Objects. Create* return the object index written into the record: the lowest index not
  // in use, from 1 up. DeleteObject frees the index for reuse. ---
  std::uint32_t CreatePen(std::uint32_t style, std::int32_t width, std::uint32_t color);
  std::uint32_t CreateBrushIndirect(std::uint32_t style, std::uint32_t color,
                                    std::uint32_t hatch = 0);
  std::uint32_t CreateFontIndirect(const TLogFontW& font);
  void SelectObject(std::uint32_t index);  // also stock objects (EMF_STOCK_OBJECT | n)
  void DeleteObject(std::uint32_t index);

  // --- State ---
  void SetValue(std::uint32_t type, std::uint32_t value) { Write(TEmrValue{type, value}); }
  void SetTextColor(std::uint32_t color) { SetValue(EMR_SETTEXTCOLOR, color); }
  void SetBkColor(std::uint32_t color) { SetValue(EMR_SETBKCOLOR, color); }
  void SetBkMode(std::uint32_t mode) { SetValue(EMR_SETBKMODE, mode); }
  void SetTextAlign(std::uint32_t align) { SetValue(EMR_SETTEXTALIGN, align); }
  void SetMapMode(std::uint32_t mode) { SetValue(EMR_SETMAPMODE, mode); }
  void SaveDC() { Write(TEmrEmpty{EMR_SAVEDC}); }
  void RestoreDC(std::int32_t level) { SetValue(EMR_RESTOREDC, static_cast<std::uint32_t>(level)); }
  void IntersectClipRect(const TRectL& r) { Write(TEmrRect{EMR_INTERSECTCLIPRECT, r}); }
  void MoveTo(std::int32_t x, std::int32_t y) { Write(TEmrPoint{EMR_MOVETOEX, {x, y}}); }

  // --- Drawing (bounds tracked) ---
  void LineTo(std::int32_t x, std::int32_t y);
  void Rectangle(const TRectL& box);
  void Ellipse(const TRectL& box);
  // EMR_POLYLINE16 / EMR_POLYGON16 when every point fits 16 bits, else the 32-bit form.
  void Polyline(std::span<const TPointL> points);
  void Polygon(std::span<const TPointL> points);
  // EMR_EXTTEXTOUTW at a reference point. rect is used with ETO_OPAQUE / ETO_CLIPPED and for the
  // bounds; without it the bounds are the advances' sum wide and the current font's height tall
  // (text aligned top-left, as the rich-edit control draws).
  void ExtTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const TRectL& rect,
                   std::u16string_view text, std::span<const std::int32_t> dx);
  // EMR_STRETCHDIBITS of a packed DIB (BITMAPINFO of bmiSize bytes, then bits).
  void StretchDIBits(const TRectL& dest, std::int32_t cxSrc, std::int32_t cySrc,
                     std::span<const std::uint8_t> bmi, std::span<const std::uint8_t> bits,
                     std::uint32_t rop);

  // Ends the recording: returns the whole metafile, header (with the optional description, a
  // UTF-16 string that conventionally holds "app\0title\0\0") first and EMR_EOF last. The
  // writer cannot be used afterwards.
  TEmfBuffer Finish(std::u16string_view description = {});

  // Records written so far, header and EMR_EOF not counted.
  std::uint32_t RecordCount() const { return records_; }

 private:
  void CheckOpen() const;
  std::uint32_t AllocateIndex();
  void Poly(std::uint32_t type16, std::uint32_t type32, std::span<const TPointL> points);

  int width_;
  int height_;
  TEmfBuffer body_;
  std::uint32_t records_ = 0;
  bool haveBounds_ = false;
  TRectL bounds_;
  std::vector<bool> used_;  // used_[i]: object index i is taken (0 is never handed out)
  std::vector<std::int32_t> fontHeights_;  // |lfHeight| per object index, 0 for non-fonts
  std::uint32_t selectedFontHeight_ = 0;
  std::uint32_t maxHandles_ = 1;
  bool finished_ = false;
};
