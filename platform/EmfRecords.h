// Enhanced metafile (EMF) records as plain values: the EMR_ record type numbers and one struct per
// record shape that the metafile processor reads. Layouts follow the published Enhanced Metafile
// Format ([MS-EMF]); every multi-byte field is little-endian in the byte stream. EmfWriter.h turns
// these structs into bytes, EmfReader.h turns bytes back into them.
//
// Several records share one shape (the five polyline kinds, the one-value "set" records, the
// rectangle records ...). Those structs carry the record Type, so a struct alone says what record
// it was parsed from and what record it writes.
//
// Byte spans inside structs (bitmap headers and bits, comment data) point into the record they
// were parsed from, or into the caller's buffer when written: they never own memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Record types ([MS-EMF] 2.1.1 RecordType enumeration).
constexpr std::uint32_t EMR_HEADER = 1;
constexpr std::uint32_t EMR_POLYBEZIER = 2;
constexpr std::uint32_t EMR_POLYGON = 3;
constexpr std::uint32_t EMR_POLYLINE = 4;
constexpr std::uint32_t EMR_POLYBEZIERTO = 5;
constexpr std::uint32_t EMR_POLYLINETO = 6;
constexpr std::uint32_t EMR_POLYPOLYLINE = 7;
constexpr std::uint32_t EMR_POLYPOLYGON = 8;
constexpr std::uint32_t EMR_SETWINDOWEXTEX = 9;
constexpr std::uint32_t EMR_SETWINDOWORGEX = 10;
constexpr std::uint32_t EMR_SETVIEWPORTEXTEX = 11;
constexpr std::uint32_t EMR_SETVIEWPORTORGEX = 12;
constexpr std::uint32_t EMR_SETBRUSHORGEX = 13;
constexpr std::uint32_t EMR_EOF = 14;
constexpr std::uint32_t EMR_SETPIXELV = 15;
constexpr std::uint32_t EMR_SETMAPPERFLAGS = 16;
constexpr std::uint32_t EMR_SETMAPMODE = 17;
constexpr std::uint32_t EMR_SETBKMODE = 18;
constexpr std::uint32_t EMR_SETPOLYFILLMODE = 19;
constexpr std::uint32_t EMR_SETROP2 = 20;
constexpr std::uint32_t EMR_SETSTRETCHBLTMODE = 21;
constexpr std::uint32_t EMR_SETTEXTALIGN = 22;
constexpr std::uint32_t EMR_SETCOLORADJUSTMENT = 23;
constexpr std::uint32_t EMR_SETTEXTCOLOR = 24;
constexpr std::uint32_t EMR_SETBKCOLOR = 25;
constexpr std::uint32_t EMR_OFFSETCLIPRGN = 26;
constexpr std::uint32_t EMR_MOVETOEX = 27;
constexpr std::uint32_t EMR_SETMETARGN = 28;
constexpr std::uint32_t EMR_EXCLUDECLIPRECT = 29;
constexpr std::uint32_t EMR_INTERSECTCLIPRECT = 30;
constexpr std::uint32_t EMR_SCALEVIEWPORTEXTEX = 31;
constexpr std::uint32_t EMR_SCALEWINDOWEXTEX = 32;
constexpr std::uint32_t EMR_SAVEDC = 33;
constexpr std::uint32_t EMR_RESTOREDC = 34;
constexpr std::uint32_t EMR_SETWORLDTRANSFORM = 35;
constexpr std::uint32_t EMR_MODIFYWORLDTRANSFORM = 36;
constexpr std::uint32_t EMR_SELECTOBJECT = 37;
constexpr std::uint32_t EMR_CREATEPEN = 38;
constexpr std::uint32_t EMR_CREATEBRUSHINDIRECT = 39;
constexpr std::uint32_t EMR_DELETEOBJECT = 40;
constexpr std::uint32_t EMR_ANGLEARC = 41;
constexpr std::uint32_t EMR_ELLIPSE = 42;
constexpr std::uint32_t EMR_RECTANGLE = 43;
constexpr std::uint32_t EMR_ROUNDRECT = 44;
constexpr std::uint32_t EMR_ARC = 45;
constexpr std::uint32_t EMR_CHORD = 46;
constexpr std::uint32_t EMR_PIE = 47;
constexpr std::uint32_t EMR_SELECTPALETTE = 48;
constexpr std::uint32_t EMR_CREATEPALETTE = 49;
constexpr std::uint32_t EMR_SETPALETTEENTRIES = 50;
constexpr std::uint32_t EMR_RESIZEPALETTE = 51;
constexpr std::uint32_t EMR_REALIZEPALETTE = 52;
constexpr std::uint32_t EMR_EXTFLOODFILL = 53;
constexpr std::uint32_t EMR_LINETO = 54;
constexpr std::uint32_t EMR_ARCTO = 55;
constexpr std::uint32_t EMR_POLYDRAW = 56;
constexpr std::uint32_t EMR_SETARCDIRECTION = 57;
constexpr std::uint32_t EMR_SETMITERLIMIT = 58;
constexpr std::uint32_t EMR_BEGINPATH = 59;
constexpr std::uint32_t EMR_ENDPATH = 60;
constexpr std::uint32_t EMR_CLOSEFIGURE = 61;
constexpr std::uint32_t EMR_FILLPATH = 62;
constexpr std::uint32_t EMR_STROKEANDFILLPATH = 63;
constexpr std::uint32_t EMR_STROKEPATH = 64;
constexpr std::uint32_t EMR_FLATTENPATH = 65;
constexpr std::uint32_t EMR_WIDENPATH = 66;
constexpr std::uint32_t EMR_SELECTCLIPPATH = 67;
constexpr std::uint32_t EMR_ABORTPATH = 68;
constexpr std::uint32_t EMR_GDICOMMENT = 70;
constexpr std::uint32_t EMR_FILLRGN = 71;
constexpr std::uint32_t EMR_FRAMERGN = 72;
constexpr std::uint32_t EMR_INVERTRGN = 73;
constexpr std::uint32_t EMR_PAINTRGN = 74;
constexpr std::uint32_t EMR_EXTSELECTCLIPRGN = 75;
constexpr std::uint32_t EMR_BITBLT = 76;
constexpr std::uint32_t EMR_STRETCHBLT = 77;
constexpr std::uint32_t EMR_MASKBLT = 78;
constexpr std::uint32_t EMR_PLGBLT = 79;
constexpr std::uint32_t EMR_SETDIBITSTODEVICE = 80;
constexpr std::uint32_t EMR_STRETCHDIBITS = 81;
constexpr std::uint32_t EMR_EXTCREATEFONTINDIRECTW = 82;
constexpr std::uint32_t EMR_EXTTEXTOUTA = 83;
constexpr std::uint32_t EMR_EXTTEXTOUTW = 84;
constexpr std::uint32_t EMR_POLYBEZIER16 = 85;
constexpr std::uint32_t EMR_POLYGON16 = 86;
constexpr std::uint32_t EMR_POLYLINE16 = 87;
constexpr std::uint32_t EMR_POLYBEZIERTO16 = 88;
constexpr std::uint32_t EMR_POLYLINETO16 = 89;
constexpr std::uint32_t EMR_POLYPOLYLINE16 = 90;
constexpr std::uint32_t EMR_POLYPOLYGON16 = 91;
constexpr std::uint32_t EMR_POLYDRAW16 = 92;
constexpr std::uint32_t EMR_CREATEMONOBRUSH = 93;
constexpr std::uint32_t EMR_CREATEDIBPATTERNBRUSHPT = 94;
constexpr std::uint32_t EMR_EXTCREATEPEN = 95;
constexpr std::uint32_t EMR_POLYTEXTOUTA = 96;
constexpr std::uint32_t EMR_POLYTEXTOUTW = 97;
constexpr std::uint32_t EMR_SETICMMODE = 98;

// " EMF" read as a little-endian 32-bit value: the header's signature.
constexpr std::uint32_t ENHMETA_SIGNATURE = 0x464D4520;
// The format version every writer puts in the header.
constexpr std::uint32_t EMF_VERSION = 0x00010000;

// ExtTextOutOptions ([MS-EMF] 2.1.11), the ones the reader itself must know.
constexpr std::uint32_t ETO_OPAQUE = 0x0002;
constexpr std::uint32_t ETO_CLIPPED = 0x0004;
constexpr std::uint32_t ETO_GLYPH_INDEX = 0x0010;
constexpr std::uint32_t ETO_NO_RECT = 0x0100;  // the EmrText object has no Rectangle field
constexpr std::uint32_t ETO_PDY = 0x2000;      // the dx array holds an (x, y) pair per character

// Object indexes with this bit set name stock objects ([MS-EMF] 2.1.31).
constexpr std::uint32_t EMF_STOCK_OBJECT = 0x80000000;

// RegionMode ([MS-EMF] 2.1.29).
constexpr std::uint32_t RGN_AND = 1;
constexpr std::uint32_t RGN_OR = 2;
constexpr std::uint32_t RGN_XOR = 3;
constexpr std::uint32_t RGN_DIFF = 4;
constexpr std::uint32_t RGN_COPY = 5;

// ModifyWorldTransformMode ([MS-EMF] 2.1.24).
constexpr std::uint32_t MWT_IDENTITY = 1;
constexpr std::uint32_t MWT_LEFTMULTIPLY = 2;
constexpr std::uint32_t MWT_RIGHTMULTIPLY = 3;
constexpr std::uint32_t MWT_SET = 4;

// --- Basic objects ([MS-WMF] 2.2.2 and [MS-EMF] 2.2) ---

struct TPointL {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TPointL&) const = default;
};

struct TSizeL {
  std::int32_t Cx = 0;
  std::int32_t Cy = 0;
  bool operator==(const TSizeL&) const = default;
};

// Edges as stored; bounds rectangles in EMF are inclusive on all four sides.
struct TRectL {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  bool operator==(const TRectL&) const = default;
};

// Six single-precision values: x' = x*M11 + y*M21 + Dx, y' = x*M12 + y*M22 + Dy.
struct TXForm {
  float M11 = 1.0f;
  float M12 = 0.0f;
  float M21 = 0.0f;
  float M22 = 1.0f;
  float Dx = 0.0f;
  float Dy = 0.0f;
  bool operator==(const TXForm&) const = default;
};

using TEmfBytes = std::span<const std::uint8_t>;

// --- Records ---

// EMR_HEADER ([MS-EMF] 2.3.4.2). Bounds are in device units, Frame in .01 millimetres. The two
// header extensions are optional: HasExtension1 / HasExtension2 say whether their fields were read
// (or are to be written).
struct TEmrHeader {
  TRectL Bounds;
  TRectL Frame;
  std::uint32_t Signature = ENHMETA_SIGNATURE;
  std::uint32_t Version = EMF_VERSION;
  std::uint32_t Bytes = 0;    // size of the whole metafile
  std::uint32_t Records = 0;  // number of records, this one and EMR_EOF included
  std::uint16_t Handles = 0;  // object table size: highest object index used + 1
  std::uint32_t PalEntries = 0;
  TSizeL Device;               // reference device size in pixels
  TSizeL Millimeters;          // reference device size in millimetres
  std::u16string Description;  // empty when the header has none
  bool HasExtension1 = false;
  std::uint32_t CbPixelFormat = 0;
  std::uint32_t OffPixelFormat = 0;
  std::uint32_t OpenGL = 0;
  bool HasExtension2 = false;
  TSizeL Micrometers;  // reference device size in micrometres
  bool operator==(const TEmrHeader&) const = default;
};

// EMR_EOF ([MS-EMF] 2.3.4.1). Palette entries are not kept: no page metafile carries them.
struct TEmrEof {
  std::uint32_t PalEntries = 0;
  std::uint32_t OffPalEntries = 0;
  std::uint32_t SizeLast = 20;
  bool operator==(const TEmrEof&) const = default;
};

// EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO and their 16-bit
// forms ([MS-EMF] 2.3.5). Points are widened to 32 bits; the 16-bit types store them as two int16.
struct TEmrPoly {
  std::uint32_t Type = EMR_POLYLINE16;
  TRectL Bounds;
  std::vector<TPointL> Points;
  bool operator==(const TEmrPoly&) const = default;
};

// EMR_POLYPOLYLINE, EMR_POLYPOLYGON and their 16-bit forms: Counts[i] points per figure, all
// points one after the other in Points (whose size is the sum of Counts).
struct TEmrPolyPoly {
  std::uint32_t Type = EMR_POLYPOLYGON16;
  TRectL Bounds;
  std::vector<std::uint32_t> Counts;
  std::vector<TPointL> Points;
  bool operator==(const TEmrPolyPoly&) const = default;
};

// EMR_POLYDRAW and EMR_POLYDRAW16: one point-type byte (PT_MOVETO, PT_LINETO, ...) per point.
struct TEmrPolyDraw {
  std::uint32_t Type = EMR_POLYDRAW16;
  TRectL Bounds;
  std::vector<TPointL> Points;
  std::vector<std::uint8_t> Types;  // same size as Points
  bool operator==(const TEmrPolyDraw&) const = default;
};

// Records made of one 32-bit value: EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE,
// EMR_SETROP2, EMR_SETSTRETCHBLTMODE, EMR_SETICMMODE, EMR_SETMITERLIMIT (raw bits),
// EMR_SETTEXTALIGN, EMR_SETTEXTCOLOR and EMR_SETBKCOLOR (a COLORREF: red in the low byte),
// EMR_SETARCDIRECTION, EMR_SETMAPPERFLAGS, EMR_RESTOREDC (a signed level, stored as its bits),
// EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTPALETTE (object indexes), EMR_SELECTCLIPPATH
// (region mode).
struct TEmrValue {
  std::uint32_t Type = EMR_SETMAPMODE;
  std::uint32_t Value = 0;
  bool operator==(const TEmrValue&) const = default;
};

// Records without parameters: EMR_SAVEDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE,
// EMR_ABORTPATH, EMR_FLATTENPATH, EMR_WIDENPATH, EMR_REALIZEPALETTE, EMR_SETMETARGN.
struct TEmrEmpty {
  std::uint32_t Type = EMR_SAVEDC;
  bool operator==(const TEmrEmpty&) const = default;
};

// Records made of one pair of 32-bit values: EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX (an extent:
// X is cx, Y is cy), EMR_SETWINDOWORGEX, EMR_SETVIEWPORTORGEX, EMR_SETBRUSHORGEX, EMR_MOVETOEX,
// EMR_LINETO, EMR_OFFSETCLIPRGN.
struct TEmrPoint {
  std::uint32_t Type = EMR_MOVETOEX;
  TPointL Point;
  bool operator==(const TEmrPoint&) const = default;
};

// EMR_SCALEVIEWPORTEXTEX and EMR_SCALEWINDOWEXTEX.
struct TEmrScaleExt {
  std::uint32_t Type = EMR_SCALEVIEWPORTEXTEX;
  std::int32_t XNum = 1;
  std::int32_t XDenom = 1;
  std::int32_t YNum = 1;
  std::int32_t YDenom = 1;
  bool operator==(const TEmrScaleExt&) const = default;
};

// Records made of one rectangle: EMR_RECTANGLE and EMR_ELLIPSE (the box), EMR_INTERSECTCLIPRECT
// and EMR_EXCLUDECLIPRECT (the clip), EMR_FILLPATH, EMR_STROKEANDFILLPATH, EMR_STROKEPATH (bounds).
struct TEmrRect {
  std::uint32_t Type = EMR_RECTANGLE;
  TRectL Rect;
  bool operator==(const TEmrRect&) const = default;
};

// EMR_ROUNDRECT: the box and the width and height of the corner ellipse.
struct TEmrRoundRect {
  TRectL Box;
  TSizeL Corner;
  bool operator==(const TEmrRoundRect&) const = default;
};

// EMR_ARC, EMR_CHORD, EMR_PIE, EMR_ARCTO: the box of the ellipse, start and end radials.
struct TEmrArc {
  std::uint32_t Type = EMR_ARC;
  TRectL Box;
  TPointL Start;
  TPointL End;
  bool operator==(const TEmrArc&) const = default;
};

// A region as RGNDATA ([MS-EMF] 2.2.24): the header's bounding rectangle and the rectangles.
struct TEmfRegion {
  TRectL Bounds;
  std::vector<TRectL> Rects;
  bool operator==(const TEmfRegion&) const = default;
};

// EMR_EXTSELECTCLIPRGN ([MS-EMF] 2.3.2.2). HasRegion is false when the record carries no region
// data (with RGN_COPY that resets the clip to the default).
struct TEmrExtSelectClipRgn {
  std::uint32_t Mode = RGN_COPY;
  bool HasRegion = false;
  TEmfRegion Region;
  bool operator==(const TEmrExtSelectClipRgn&) const = default;
};

// EMR_FILLRGN ([MS-EMF] 2.3.5.10): bounds in device units, the brush's object index, the region.
struct TEmrFillRgn {
  TRectL Bounds;
  std::uint32_t BrushIndex = 0;
  TEmfRegion Region;
  bool operator==(const TEmrFillRgn&) const = default;
};

// EMR_SETWORLDTRANSFORM (Mode unused) and EMR_MODIFYWORLDTRANSFORM (Mode is an MWT_ value).
struct TEmrXForm {
  std::uint32_t Type = EMR_SETWORLDTRANSFORM;
  TXForm XForm;
  std::uint32_t Mode = 0;
  bool operator==(const TEmrXForm&) const = default;
};

// EMR_CREATEPEN ([MS-EMF] 2.3.7.7): LogPen with its width as a point (only X counts).
struct TEmrCreatePen {
  std::uint32_t Index = 0;
  std::uint32_t Style = 0;
  TPointL Width;
  std::uint32_t Color = 0;
  bool operator==(const TEmrCreatePen&) const = default;
};

// EMR_EXTCREATEPEN ([MS-EMF] 2.3.7.9): LogPenEx, plus an optional pattern bitmap.
struct TEmrExtCreatePen {
  std::uint32_t Index = 0;
  TEmfBytes Bmi;   // BITMAPINFO of a DIB pattern brush, empty when none
  TEmfBytes Bits;  // its bits
  std::uint32_t PenStyle = 0;
  std::uint32_t Width = 0;
  std::uint32_t BrushStyle = 0;
  std::uint32_t Color = 0;
  std::uint32_t BrushHatch = 0;
  std::vector<std::uint32_t> StyleEntries;  // dash lengths of a PS_USERSTYLE pen
};

// EMR_CREATEBRUSHINDIRECT ([MS-EMF] 2.3.7.1): LogBrush32.
struct TEmrCreateBrushIndirect {
  std::uint32_t Index = 0;
  std::uint32_t Style = 0;
  std::uint32_t Color = 0;
  std::uint32_t Hatch = 0;
  bool operator==(const TEmrCreateBrushIndirect&) const = default;
};

// EMR_CREATEMONOBRUSH and EMR_CREATEDIBPATTERNBRUSHPT ([MS-EMF] 2.3.7.5, 2.3.7.3).
struct TEmrCreateDibBrush {
  std::uint32_t Type = EMR_CREATEDIBPATTERNBRUSHPT;
  std::uint32_t Index = 0;
  std::uint32_t Usage = 0;  // DIB_RGB_COLORS or DIB_PAL_COLORS
  TEmfBytes Bmi;
  TEmfBytes Bits;
};

// LogFont ([MS-EMF] 2.2.13): 92 bytes, the face name 32 UTF-16 units NUL-padded.
struct TLogFontW {
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int32_t Escapement = 0;
  std::int32_t Orientation = 0;
  std::int32_t Weight = 0;
  std::uint8_t Italic = 0;
  std::uint8_t Underline = 0;
  std::uint8_t StrikeOut = 0;
  std::uint8_t CharSet = 0;
  std::uint8_t OutPrecision = 0;
  std::uint8_t ClipPrecision = 0;
  std::uint8_t Quality = 0;
  std::uint8_t PitchAndFamily = 0;
  std::u16string FaceName;  // up to 32 units, read up to the first NUL
  bool operator==(const TLogFontW&) const = default;
};

// EMR_EXTCREATEFONTINDIRECTW ([MS-EMF] 2.3.7.8). The record holds either a bare LogFont or one of
// the longer forms (LogFontPanose, LogFontExDv); both longer forms start with the LogFont followed
// by a 64-unit full name and a 32-unit style name, which are kept when present.
struct TEmrExtCreateFontIndirectW {
  std::uint32_t Index = 0;
  TLogFontW LogFont;
  bool HasNames = false;  // the record is a longer form; FullName and Style were read
  std::u16string FullName;
  std::u16string Style;
  bool operator==(const TEmrExtCreateFontIndirectW&) const = default;
};

// EMR_CREATEPALETTE ([MS-EMF] 2.3.7.6): LogPalette with its version word and its entries, each
// entry's four bytes kept raw as one little-endian 32-bit value.
struct TEmrCreatePalette {
  std::uint32_t Index = 0;
  std::uint16_t Version = 0x0300;
  std::vector<std::uint32_t> Entries;
  bool operator==(const TEmrCreatePalette&) const = default;
};

// EMR_GDICOMMENT ([MS-EMF] 2.3.3): the comment bytes (EMF+ records travel in here too).
struct TEmrGdiComment {
  TEmfBytes Data;
};

// EMR_EXTTEXTOUTA and EMR_EXTTEXTOUTW ([MS-EMF] 2.3.5.7, 2.3.5.8) with their EmrText object
// ([MS-EMF] 2.2.5). Chars holds the string's code units: for EMR_EXTTEXTOUTW the UTF-16 units, for
// EMR_EXTTEXTOUTA each byte zero-extended. With ETO_GLYPH_INDEX they are glyph indexes, not text.
// Dx is empty when the record has no spacing array; otherwise it has one value per character, or
// two (x, y) with ETO_PDY. With ETO_NO_RECT the record has no Rectangle and Rect stays zero.
struct TEmrExtTextOut {
  bool Wide = true;  // EMR_EXTTEXTOUTW
  TRectL Bounds;
  std::uint32_t GraphicsMode = 1;  // GM_COMPATIBLE
  float ExScale = 0.0f;
  float EyScale = 0.0f;
  TPointL Reference;
  std::uint32_t Options = 0;
  TRectL Rect;
  std::u16string Chars;
  std::vector<std::int32_t> Dx;
  bool operator==(const TEmrExtTextOut&) const = default;
};

// EMR_BITBLT and EMR_STRETCHBLT ([MS-EMF] 2.3.1.2, 2.3.1.6). Cx/CySrc exist only in
// EMR_STRETCHBLT (EMR_BITBLT copies the destination size). Bmi and Bits are empty for a
// pattern-only blit.
struct TEmrBitBlt {
  std::uint32_t Type = EMR_BITBLT;
  TRectL Bounds;
  std::int32_t XDest = 0;
  std::int32_t YDest = 0;
  std::int32_t CxDest = 0;
  std::int32_t CyDest = 0;
  std::uint32_t Rop = 0;
  std::int32_t XSrc = 0;
  std::int32_t YSrc = 0;
  TXForm XFormSrc;
  std::uint32_t BkColorSrc = 0;
  std::uint32_t UsageSrc = 0;
  TEmfBytes Bmi;
  TEmfBytes Bits;
  std::int32_t CxSrc = 0;  // EMR_STRETCHBLT only
  std::int32_t CySrc = 0;
};

// EMR_MASKBLT ([MS-EMF] 2.3.1.3): a bit-block transfer (Type EMR_MASKBLT, no source size) plus a
// monochrome mask bitmap.
struct TEmrMaskBlt {
  TEmrBitBlt Blt;
  std::int32_t XMask = 0;
  std::int32_t YMask = 0;
  std::uint32_t UsageMask = 0;
  TEmfBytes MaskBmi;
  TEmfBytes MaskBits;
};

// EMR_SETDIBITSTODEVICE ([MS-EMF] 2.3.1.5): one strip of scan lines.
struct TEmrSetDiBitsToDevice {
  TRectL Bounds;
  std::int32_t XDest = 0;
  std::int32_t YDest = 0;
  std::int32_t XSrc = 0;
  std::int32_t YSrc = 0;
  std::int32_t CxSrc = 0;
  std::int32_t CySrc = 0;
  TEmfBytes Bmi;
  TEmfBytes Bits;
  std::uint32_t UsageSrc = 0;
  std::uint32_t StartScan = 0;
  std::uint32_t NumScans = 0;
};

// EMR_STRETCHDIBITS ([MS-EMF] 2.3.1.7).
struct TEmrStretchDiBits {
  TRectL Bounds;
  std::int32_t XDest = 0;
  std::int32_t YDest = 0;
  std::int32_t XSrc = 0;
  std::int32_t YSrc = 0;
  std::int32_t CxSrc = 0;
  std::int32_t CySrc = 0;
  TEmfBytes Bmi;
  TEmfBytes Bits;
  std::uint32_t UsageSrc = 0;
  std::uint32_t Rop = 0;
  std::int32_t CxDest = 0;
  std::int32_t CyDest = 0;
};

// The EMR_ name of a record type ("EMR_EXTTEXTOUTW"), or "EMR_<number>" for others; for messages
// and dumps.
std::string EmfRecordName(std::uint32_t type);
