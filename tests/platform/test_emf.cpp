/*
 * Tests the EMF record emitters, parsers, whole-file writer and reader, and a metafile canvas that
 * saves and loads. Emit wraps EmitRecord into a fresh byte vector, and RecordView turns such bytes
 * into a TEmfRecord that each Parse function takes; a parser returns an empty optional when the
 * type is not its own or a count or offset does not fit. Known-answer tests compare emitted bytes
 * with hex text; round trips compare the parsed record with the one emitted. TEmfWriter builds
 * whole files, which ReadEmfHeader and EnumerateEmf check. Malformed inputs are made by patching
 * fields with PutU32, then either rejected by a parser or reported by the reader as EEmfError with
 * a record index and offset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EmfMetafile.h"
#include "EmfReader.h"
#include "EmfRecords.h"
#include "EmfWriter.h"
#include "FileUtils.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes from a string of hex pairs; spaces and '|' are separators for reading.
Bytes Hex(const std::string& hex) {
  // Built from a string only; spaces and '|' carry no value here.
  Bytes out;
  // Holds the high nibble until its partner digit arrives; an odd final digit is discarded.
  int pending = -1;
  for (char ch : hex) {
    int v;
    // Any character that is not a hex digit, upper or lower case, is skipped; e.g. "0C 00" gives
    // 0x0C, 0x00.
    if (ch >= '0' && ch <= '9')
      v = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      v = ch - 'A' + 10;
    else if (ch >= 'a' && ch <= 'f')
      v = ch - 'a' + 10;
    else
      continue;
    if (pending < 0) {
      pending = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(pending * 16 + v));
      pending = -1;
    }
  }
  return out;
}

void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Little-endian, as EMF stores words: 12 written at offset 4 becomes 0C 00 00 00. Uses
  // operator[], so at + 4 must not exceed b.size().
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <class TRecord>
Bytes Emit(const TRecord& r) {
  Bytes out;
  EmitRecord(out, r);
  return out;
}

// The size check comes first, so std::equal never reads past the end of b.
bool SameBytes(TEmfBytes a, TEmfBytes b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// --- Known-answer bytes, worked out from the record layouts in [MS-EMF] ---

TEST(EmfEmitters, SetTextColor) {
  // Size 12 is the 8-byte type and size header plus the 4-byte value; the colour is written
  // little-endian, 0x00112233 becoming 33 22 11 00.
  EXPECT_EQ(Emit(TEmrValue{EMR_SETTEXTCOLOR, 0x00112233}), Hex("18000000 0C000000 33221100"));
}

TEST(EmfEmitters, ExtTextOutWWithDx) {
  TEmrExtTextOut t;
  t.Wide = true;
  t.Bounds = {1, 2, 3, 4};
  t.GraphicsMode = 1;
  t.Reference = {10, 20};
  t.Options = 0;
  t.Rect = {5, 6, 7, 8};
  t.Chars = u"abc";
  t.Dx = {7, 8, 9};
  // Size 96 is 76 fixed bytes, 8 for "abc" padded to a 4-byte boundary and 12 for the three dx
  // words, so the string sits at 76 and dx at 76 + 8 = 84.
  EXPECT_EQ(Emit(t), Hex("54000000 60000000"                    // type, size 96
                         "01000000 02000000 03000000 04000000"  // bounds
                         "01000000 00000000 00000000"           // GM_COMPATIBLE, exScale, eyScale
                         "0A000000 14000000"                    // reference
                         "03000000 4C000000 00000000"           // nChars, offString 76, options
                         "05000000 06000000 07000000 08000000"  // rectangle
                         "54000000"                             // offDx 84
                         "61006200 63000000"                    // "abc", padded to 4
                         "07000000 08000000 09000000"));        // dx
}

TEST(EmfEmitters, ExtCreateFontIndirectW) {
  TEmrExtCreateFontIndirectW f;
  f.Index = 1;
  f.LogFont.Height = -16;
  f.LogFont.Weight = 700;
  f.LogFont.Italic = 1;
  f.LogFont.CharSet = 0;
  f.LogFont.PitchAndFamily = 0x22;
  f.LogFont.FaceName = u"Arial";
  Bytes expected =
      Hex("52000000 4C010000"                    // type 82, size 332
          "01000000"                             // object index
          "F0FFFFFF 00000000 00000000 00000000"  // height -16, width, escapement, orientation
          "BC020000"                             // weight 700
          "01000000 00000022"         // italic, underline, strikeout, charset; precisions,
                                      // quality, pitch and family
          "41007200 69006100 6C00");  // "Arial"
  // 12 covers type, size and object index; 92 is the 28 bytes of numeric fields shown plus 64
  // bytes of face name.
  expected.resize(12 + 92, 0);        // face name NUL-padded to 32 units
  expected.resize(332, 0);            // full name, style, version .. PANOSE: all zero
  EXPECT_EQ(Emit(f), expected);
}

TEST(EmfEmitters, EofAndEmptyRecords) {
  // The end record is 20 bytes, and its last word repeats that size.
  EXPECT_EQ(Emit(TEmrEof{}), Hex("0E000000 14000000 00000000 00000000 14000000"));
  EXPECT_EQ(Emit(TEmrEmpty{EMR_SAVEDC}), Hex("21000000 08000000"));
}

TEST(EmfEmitters, Polyline16) {
  // Size 36 is 8 header, 16 bounds, 4 count and two points of two 16-bit values; -4 as a 16-bit
  // two's complement value reads FC FF.
  TEmrPoly p{EMR_POLYLINE16, {0, 0, 3, 4}, {{0, 0}, {3, -4}}};
  EXPECT_EQ(Emit(p), Hex("57000000 24000000 00000000 00000000 03000000 04000000"
                         "02000000 00000000 0300FCFF"));
}

TEST(EmfEmitters, ShapeMismatchIsInternalError) {
  Bytes out;
  // An ellipse is not a single-value record, 70000 does not fit the 16-bit point form, and two
  // characters with one dx do not match, so each is a logic_error.
  EXPECT_THROW(EmitRecord(out, TEmrValue{EMR_ELLIPSE, 0}), std::logic_error);
  EXPECT_THROW(EmitRecord(out, TEmrPoly{EMR_POLYLINE16, {}, {{70000, 0}}}), std::logic_error);
  TEmrExtTextOut t;
  t.Chars = u"ab";
  t.Dx = {1};
  EXPECT_THROW(EmitRecord(out, t), std::logic_error);
}

// --- Round trips: write one record of each kind, parse it back ---

template <class TRecord, class TParse>
TRecord RoundTrip(const TRecord& r, TParse parse) {
  Bytes bytes = Emit(r);
  // Every emitted record must be a whole number of 4-byte words.
  EXPECT_EQ(bytes.size() % 4, 0u);
  auto parsed = parse(RecordView(bytes));
  EXPECT_TRUE(parsed.has_value());
  // value_or keeps a failed parse from throwing, so the EXPECT_EQ at the call site reports the
  // mismatch.
  return parsed.value_or(TRecord{});
}

TEST(EmfRoundTrip, SimpleShapes) {
  for (std::uint32_t type :
       {EMR_SETMAPMODE, EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE,
        EMR_SETICMMODE, EMR_SETMITERLIMIT, EMR_SETTEXTALIGN, EMR_SETTEXTCOLOR, EMR_SETBKCOLOR,
        EMR_RESTOREDC, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_SELECTPALETTE, EMR_SELECTCLIPPATH}) {
    // The value has its top bit set, so a value read back as signed or truncated would compare
    // unequal.
    TEmrValue v{type, 0x80000005u};
    EXPECT_EQ(RoundTrip(v, ParseValue), v) << EmfRecordName(type);
  }
  for (std::uint32_t type :
       {EMR_SAVEDC, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_ABORTPATH}) {
    TEmrEmpty e{type};
    EXPECT_EQ(RoundTrip(e, ParseEmpty), e) << EmfRecordName(type);
  }
  for (std::uint32_t type : {EMR_SETWINDOWEXTEX, EMR_SETVIEWPORTEXTEX, EMR_SETWINDOWORGEX,
                             EMR_SETVIEWPORTORGEX, EMR_MOVETOEX, EMR_LINETO, EMR_SETBRUSHORGEX}) {
    // A negative x and a y beyond 16 bits check that points keep full 32-bit signed values.
    TEmrPoint p{type, {-3, 70000}};
    EXPECT_EQ(RoundTrip(p, ParsePoint), p) << EmfRecordName(type);
  }
  for (std::uint32_t type : {EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX}) {
    TEmrScaleExt s{type, 2, 3, -4, 5};
    EXPECT_EQ(RoundTrip(s, ParseScaleExt), s);
  }
  for (std::uint32_t type : {EMR_RECTANGLE, EMR_ELLIPSE, EMR_INTERSECTCLIPRECT, EMR_FILLPATH,
                             EMR_STROKEANDFILLPATH, EMR_STROKEPATH}) {
    TEmrRect r{type, {1, -2, 300, 400}};
    EXPECT_EQ(RoundTrip(r, ParseRect), r) << EmfRecordName(type);
  }
  TEmrRoundRect rr{{1, 2, 30, 40}, {5, 6}};
  EXPECT_EQ(RoundTrip(rr, ParseRoundRect), rr);
  for (std::uint32_t type : {EMR_ARC, EMR_CHORD, EMR_PIE}) {
    TEmrArc a{type, {0, 0, 100, 50}, {100, 25}, {0, 25}};
    EXPECT_EQ(RoundTrip(a, ParseArc), a);
  }
  // Every float here is exact in binary, so exact equality after the round trip is fair.
  TEmrXForm set{EMR_SETWORLDTRANSFORM, {2.0f, 0.5f, -0.5f, 2.0f, 10.25f, -3.0f}, 0};
  EXPECT_EQ(RoundTrip(set, ParseXForm), set);
  TEmrXForm modify{
      EMR_MODIFYWORLDTRANSFORM, {1.0f, 0.0f, 0.0f, 1.0f, 5.0f, 6.0f}, MWT_LEFTMULTIPLY};
  EXPECT_EQ(RoundTrip(modify, ParseXForm), modify);
  TEmrEof eof;
  EXPECT_EQ(RoundTrip(eof, ParseEof), eof);
}

TEST(EmfRoundTrip, Polys) {
  for (std::uint32_t type :
       {EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO,
        EMR_POLYBEZIER16, EMR_POLYGON16, EMR_POLYLINE16, EMR_POLYBEZIERTO16, EMR_POLYLINETO16}) {
    // Four points suit both the line and the Bézier types; all coordinates fit 16 bits, so the
    // 16-bit types can carry the same data.
    TEmrPoly p{type, {-1, -2, 30, 40}, {{-1, -2}, {30, 40}, {5, 6}, {7, 8}}};
    EXPECT_EQ(RoundTrip(p, ParsePoly), p) << EmfRecordName(type);
  }
  for (std::uint32_t type :
       {EMR_POLYPOLYLINE, EMR_POLYPOLYGON, EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16}) {
    // The per-polygon counts 2 and 3 add up to the five points given.
    TEmrPolyPoly p{type, {0, 0, 9, 9}, {2, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {9, 9}}};
    EXPECT_EQ(RoundTrip(p, ParsePolyPoly), p) << EmfRecordName(type);
  }
  for (std::uint32_t type : {EMR_POLYDRAW, EMR_POLYDRAW16}) {
    // One type byte per point: three points, three bytes.
    TEmrPolyDraw p{type, {0, 0, 9, 9}, {{0, 0}, {9, 9}, {4, 4}}, {6, 2, 3}};
    EXPECT_EQ(RoundTrip(p, ParsePolyDraw), p) << EmfRecordName(type);
  }
}

TEST(EmfRoundTrip, Regions) {
  // With the region flag false, no region data follows.
  TEmrExtSelectClipRgn none{RGN_COPY, false, {}};
  EXPECT_EQ(RoundTrip(none, ParseExtSelectClipRgn), none);
  // A region of bounds {0,0,20,20} made of two rectangles.
  TEmrExtSelectClipRgn two{RGN_AND, true, {{0, 0, 20, 20}, {{0, 0, 10, 10}, {10, 10, 20, 20}}}};
  EXPECT_EQ(RoundTrip(two, ParseExtSelectClipRgn), two);
  TEmrFillRgn fill{{1, 1, 5, 5}, 3, {{1, 1, 5, 5}, {{1, 1, 5, 5}}}};
  EXPECT_EQ(RoundTrip(fill, ParseFillRgn), fill);
}

TEST(EmfRoundTrip, Objects) {
  TEmrCreatePen pen{2, 5, {3, 0}, 0x0000FF};
  EXPECT_EQ(RoundTrip(pen, ParseCreatePen), pen);
  TEmrCreateBrushIndirect brush{3, 2, 0x00FF00, 4};
  EXPECT_EQ(RoundTrip(brush, ParseCreateBrushIndirect), brush);
  TEmrCreatePalette palette{4, 0x0300, {0x00112233, 0x00445566}};
  EXPECT_EQ(RoundTrip(palette, ParseCreatePalette), palette);

  TEmrExtCreateFontIndirectW font;
  font.Index = 5;
  // Fields fill in declaration order, ending with the face name.
  font.LogFont = {-13, 0, 900, 900, 400, 0, 1, 1, 2, 3, 4, 5, 0x31, u"Courier New"};
  font.HasNames = true;
  font.FullName = u"Courier New Italic";
  font.Style = u"Italic";
  EXPECT_EQ(RoundTrip(font, ParseExtCreateFontIndirectW), font);
  // A 32-unit face name fills its field without a terminating NUL.
  font.LogFont.FaceName = std::u16string(32, u'x');
  EXPECT_EQ(RoundTrip(font, ParseExtCreateFontIndirectW), font);

  const Bytes bmi = Hex("28000000 01000000 01000000 0100 1800 00000000");
  const Bytes bits = Hex("FF00FF");
  TEmrExtCreatePen ext;
  ext.Index = 6;
  ext.Bmi = bmi;
  ext.Bits = bits;
  ext.PenStyle = 0x00010200;
  ext.Width = 4;
  ext.BrushStyle = 3;
  ext.Color = 0x123456;
  ext.BrushHatch = 1;
  ext.StyleEntries = {3, 1};
  // Checked field by field: Bmi and Bits come back as views into extBytes, so their contents are
  // compared with SameBytes instead.
  Bytes extBytes = Emit(ext);
  auto extBack = ParseExtCreatePen(RecordView(extBytes));
  ASSERT_TRUE(extBack);
  EXPECT_EQ(extBack->Index, 6u);
  EXPECT_EQ(extBack->PenStyle, ext.PenStyle);
  EXPECT_EQ(extBack->Width, 4u);
  EXPECT_EQ(extBack->BrushStyle, 3u);
  EXPECT_EQ(extBack->Color, 0x123456u);
  EXPECT_EQ(extBack->BrushHatch, 1u);
  EXPECT_EQ(extBack->StyleEntries, ext.StyleEntries);
  EXPECT_TRUE(SameBytes(extBack->Bmi, bmi));
  EXPECT_TRUE(SameBytes(extBack->Bits, bits));

  for (std::uint32_t type : {EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT}) {
    TEmrCreateDibBrush dib{type, 7, 0, bmi, bits};
    Bytes dibBytes = Emit(dib);
    auto back = ParseCreateDibBrush(RecordView(dibBytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Type, type);
    EXPECT_EQ(back->Index, 7u);
    EXPECT_TRUE(SameBytes(back->Bmi, bmi));
    EXPECT_TRUE(SameBytes(back->Bits, bits));
  }

  const Bytes comment = Hex("45 4D 46 2B 01");  // "EMF+" and one byte: padded on write
  Bytes commentBytes = Emit(TEmrGdiComment{comment});
  // 8 header bytes, a 4-byte data size and 5 data bytes padded to 8 make 20.
  EXPECT_EQ(commentBytes.size(), 20u);
  auto commentBack = ParseGdiComment(RecordView(commentBytes));
  ASSERT_TRUE(commentBack);
  EXPECT_TRUE(SameBytes(commentBack->Data, comment));
}

TEST(EmfRoundTrip, Text) {
  TEmrExtTextOut w;
  w.Wide = true;
  w.Bounds = {10, 20, 60, 35};
  w.ExScale = 1.5f;
  w.EyScale = 2.5f;
  w.Reference = {10, 20};
  w.Options = ETO_CLIPPED | ETO_OPAQUE;
  w.Rect = {10, 20, 61, 36};
  // Five UTF-16 units, one dx each, including characters beyond one byte.
  w.Chars = u"Qu\u00e9!\u4e2d";
  w.Dx = {9, 8, 7, 6, 12};
  EXPECT_EQ(RoundTrip(w, ParseExtTextOut), w);
  EXPECT_EQ(RoundTrip(w, ParseExtTextOutW), w);
  // The wide record is refused by the ANSI parser, while ParseExtTextOut and ParseExtTextOutW both
  // accept it.
  EXPECT_FALSE(ParseExtTextOutA(RecordView(Emit(w))));

  TEmrExtTextOut a = w;
  a.Wide = false;
  a.Chars = u"Caf\u00e9";  // bytes below 256 only
  a.Dx = {1, 2, 3, 4};
  EXPECT_EQ(RoundTrip(a, ParseExtTextOutA), a);

  TEmrExtTextOut pdy = w;
  pdy.Options = ETO_PDY | ETO_NO_RECT;
  pdy.Rect = {};
  pdy.Chars = u"ab";
  // With ETO_PDY each character has an x and a y advance, so two characters need four entries.
  pdy.Dx = {5, 0, 6, 1};
  Bytes pdyBytes = Emit(pdy);
  // 60 fixed bytes without the rectangle, 4 for "ab" and 16 for the four dx words.
  EXPECT_EQ(pdyBytes.size(), 60u + 4 + 16);  // no rectangle field
  EXPECT_EQ(RoundTrip(pdy, ParseExtTextOut), pdy);

  TEmrExtTextOut empty;
  // A default-constructed record round trips as well.
  EXPECT_EQ(RoundTrip(empty, ParseExtTextOut), empty);
}

TEST(EmfRoundTrip, Blits) {
  const Bytes bmi =
      Hex("28000000 02000000 01000000 0100 1800 00000000 08000000"
          "00000000 00000000 00000000 00000000");
  const Bytes bits = Hex("0000FF 00FF00 0000");

  for (std::uint32_t type : {EMR_BITBLT, EMR_STRETCHBLT}) {
    TEmrBitBlt b;
    b.Type = type;
    b.Bounds = {0, 0, 1, 0};
    b.XDest = 3;
    b.YDest = 4;
    b.CxDest = 2;
    b.CyDest = 1;
    b.Rop = 0x00CC0020;
    b.XFormSrc = {1, 0, 0, 1, 0, 0};
    b.BkColorSrc = 0xFFFFFF;
    b.Bmi = bmi;
    b.Bits = bits;
    b.CxSrc = 2;
    b.CySrc = 1;
    Bytes bytes = Emit(b);
    // The fixed part is 100 bytes for BITBLT and 108 for STRETCHBLT, plus 40 bytes of bitmap info
    // and 8 bytes of bits.
    EXPECT_EQ(bytes.size(), (type == EMR_BITBLT ? 100u : 108u) + 40 + 8);
    auto back = ParseBitBlt(RecordView(bytes));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Type, type);
    EXPECT_EQ(back->Bounds, b.Bounds);
    EXPECT_EQ(back->XDest, 3);
    EXPECT_EQ(back->YDest, 4);
    EXPECT_EQ(back->CxDest, 2);
    EXPECT_EQ(back->CyDest, 1);
    EXPECT_EQ(back->Rop, 0x00CC0020u);
    EXPECT_EQ(back->XFormSrc, b.XFormSrc);
    EXPECT_EQ(back->BkColorSrc, 0xFFFFFFu);
    EXPECT_EQ(back->CxSrc, 2);
    EXPECT_EQ(back->CySrc, 1);
    EXPECT_TRUE(SameBytes(back->Bmi, bmi));
    EXPECT_TRUE(SameBytes(back->Bits, bits));
  }

  TEmrBitBlt bar;  // pattern-only: no bitmap at all
  bar.Rop = 0x00F00021;
  bar.Bounds = {0, 10, 99, 10};
  Bytes barBytes = Emit(bar);
  // With no bitmap info or bits, only the 100 fixed bytes are emitted, and parsing gives empty
  // spans.
  EXPECT_EQ(barBytes.size(), 100u);
  auto barBack = ParseBitBlt(RecordView(barBytes));
  ASSERT_TRUE(barBack);
  EXPECT_TRUE(barBack->Bmi.empty());
  EXPECT_TRUE(barBack->Bits.empty());

  TEmrMaskBlt m;
  m.Blt.Type = EMR_MASKBLT;
  m.Blt.XDest = 9;
  m.Blt.Bmi = bmi;
  m.Blt.Bits = bits;
  m.XMask = 1;
  m.YMask = 2;
  m.UsageMask = 0;
  m.MaskBmi = bmi;
  const Bytes maskBits = Hex("80000000");  // spans in records never own their bytes
  m.MaskBits = maskBits;
  Bytes maskBytes = Emit(m);
  auto maskBack = ParseMaskBlt(RecordView(maskBytes));
  ASSERT_TRUE(maskBack);
  EXPECT_EQ(maskBack->Blt.XDest, 9);
  EXPECT_EQ(maskBack->XMask, 1);
  EXPECT_EQ(maskBack->YMask, 2);
  EXPECT_TRUE(SameBytes(maskBack->Blt.Bmi, bmi));
  EXPECT_TRUE(SameBytes(maskBack->Blt.Bits, bits));
  EXPECT_TRUE(SameBytes(maskBack->MaskBmi, bmi));
  EXPECT_TRUE(SameBytes(maskBack->MaskBits, m.MaskBits));

  TEmrSetDiBitsToDevice s;
  s.Bounds = {0, 0, 1, 0};
  s.XDest = 5;
  s.YDest = 6;
  s.CxSrc = 2;
  s.CySrc = 1;
  s.Bmi = bmi;
  s.Bits = bits;
  s.StartScan = 0;
  s.NumScans = 1;
  Bytes sBytes = Emit(s);
  auto sBack = ParseSetDiBitsToDevice(RecordView(sBytes));
  ASSERT_TRUE(sBack);
  EXPECT_EQ(sBack->XDest, 5);
  EXPECT_EQ(sBack->YDest, 6);
  EXPECT_EQ(sBack->CxSrc, 2);
  EXPECT_EQ(sBack->NumScans, 1u);
  EXPECT_TRUE(SameBytes(sBack->Bmi, bmi));
  EXPECT_TRUE(SameBytes(sBack->Bits, bits));

  TEmrStretchDiBits d;
  d.Bounds = {0, 0, 3, 1};
  d.XDest = 0;
  d.CxSrc = 2;
  d.CySrc = 1;
  d.Bmi = bmi;
  d.Bits = bits;
  d.Rop = 0x008800C6;
  d.CxDest = 4;
  d.CyDest = 2;
  Bytes dBytes = Emit(d);
  // 80 fixed bytes plus the 40-byte info and 8 bytes of bits.
  EXPECT_EQ(dBytes.size(), 80u + 40 + 8);
  auto dBack = ParseStretchDiBits(RecordView(dBytes));
  ASSERT_TRUE(dBack);
  EXPECT_EQ(dBack->Rop, 0x008800C6u);
  EXPECT_EQ(dBack->CxDest, 4);
  EXPECT_EQ(dBack->CyDest, 2);
  EXPECT_EQ(dBack->CxSrc, 2);
  EXPECT_TRUE(SameBytes(dBack->Bmi, bmi));
  EXPECT_TRUE(SameBytes(dBack->Bits, bits));
}

TEST(EmfRoundTrip, ParsersRejectOtherTypes) {
  Bytes color = Emit(TEmrValue{EMR_SETTEXTCOLOR, 1});
  // A single-value record parses only through ParseValue; ParseHeader, too, refuses a record that
  // is not a header.
  TEmfRecord r = RecordView(color);
  EXPECT_FALSE(ParsePoly(r));
  EXPECT_FALSE(ParseExtTextOut(r));
  EXPECT_FALSE(ParseStretchDiBits(r));
  EXPECT_FALSE(ParseHeader(r));
  EXPECT_TRUE(ParseValue(r));
}

// --- The writer: header fields and a whole page ---

Bytes SamplePage() {
  // A 200 by 100 pixel page; the header checks below derive their sizes from these numbers.
  TEmfWriter w(200, 100);
  TLogFontW lf;
  lf.Height = -16;
  lf.Weight = 400;
  lf.FaceName = u"Courier New";
  std::uint32_t font = w.CreateFontIndirect(lf);
  w.SelectObject(font);
  w.SetBkMode(1);
  w.SetTextColor(0x0000FF);
  const std::int32_t dx[] = {8, 8, 8};
  w.ExtTextOutW(10, 20, 0, {}, u"abc", dx);
  std::uint32_t pen = w.CreatePen(0, 1, 0);
  w.SelectObject(pen);
  w.MoveTo(5, 50);
  w.LineTo(150, 60);
  // A stock object is selected first, so neither the pen nor the font is selected when deleted.
  w.SelectObject(EMF_STOCK_OBJECT | 7);  // BLACK_PEN
  w.DeleteObject(pen);
  w.DeleteObject(font);
  // The description holds embedded NULs, so it is built with an explicit length of 18; a plain
  // literal would stop at the first NUL.
  return w.Finish(std::u16string(u"Quillmark\0page 1\0\0", 18));
}

TEST(EmfWriter, HeaderFields) {
  Bytes emf = SamplePage();
  TEmrHeader h = ReadEmfHeader(emf);
  EXPECT_EQ(h.Bytes, emf.size());
  EXPECT_EQ(h.Signature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.Version, 0x00010000u);
  // text: (10,20)-(33,35); line end (150,60); the move does not count
  EXPECT_EQ(h.Bounds, (TRectL{10, 20, 150, 60}));
  EXPECT_EQ(h.Frame, (TRectL{0, 0, 5292, 2646}));  // 200 and 100 pixels at 96 per inch
  EXPECT_EQ(h.Device, (TSizeL{200, 100}));
  // 200 px / 96 × 25.4 = 52.92 mm and 100 px gives 26.46 mm, rounded to 53 and 26; the micrometre
  // fields below keep 52917 and 26458.
  EXPECT_EQ(h.Millimeters, (TSizeL{53, 26}));
  EXPECT_TRUE(h.HasExtension2);
  EXPECT_EQ(h.Micrometers, (TSizeL{52917, 26458}));
  // Handles is one more than the highest object index used: font 1 and pen 2 give 3.
  EXPECT_EQ(h.Handles, 3u);  // indexes 1 and 2 used
  EXPECT_EQ(h.Description, std::u16string(u"Quillmark\0page 1\0\0", 18));

  std::vector<std::uint32_t> types;
  std::size_t n = EnumerateEmf(emf, [&](const TEmfRecord& r) { types.push_back(r.Type); });
  // The enumerator's record count must agree with the header's own Records field.
  EXPECT_EQ(n, h.Records);
  EXPECT_EQ(types,
            (std::vector<std::uint32_t>{
                EMR_HEADER, EMR_EXTCREATEFONTINDIRECTW, EMR_SELECTOBJECT, EMR_SETBKMODE,
                EMR_SETTEXTCOLOR, EMR_EXTTEXTOUTW, EMR_CREATEPEN, EMR_SELECTOBJECT, EMR_MOVETOEX,
                EMR_LINETO, EMR_SELECTOBJECT, EMR_DELETEOBJECT, EMR_DELETEOBJECT, EMR_EOF}));
}

TEST(EmfWriter, ObjectIndexesAreReused) {
  TEmfWriter w(10, 10);
  EXPECT_EQ(w.CreatePen(0, 1, 0), 1u);
  EXPECT_EQ(w.CreateBrushIndirect(0, 0), 2u);
  // The freed index 1 is handed out again first; the pen after it gets a new index, 3, so Handles
  // ends at 4.
  w.DeleteObject(1);
  EXPECT_EQ(w.CreateBrushIndirect(0, 0), 1u);
  EXPECT_EQ(w.CreatePen(0, 1, 0), 3u);
  Bytes emf = w.Finish();
  EXPECT_EQ(ReadEmfHeader(emf).Handles, 4u);
}

TEST(EmfWriter, EmptyPage) {
  TEmfWriter w(96, 96);
  Bytes emf = w.Finish();
  TEmrHeader h = ReadEmfHeader(emf);
  EXPECT_EQ(h.Records, 2u);
  // With nothing drawn, bounds are {0,0,-1,-1}, right below left.
  EXPECT_EQ(h.Bounds, (TRectL{0, 0, -1, -1}));
  // 96 pixels at 96 per inch is one inch, 2540 hundredths of a millimetre.
  EXPECT_EQ(h.Frame, (TRectL{0, 0, 2540, 2540}));
  // A 108-byte header and a 20-byte end record; Records is 2.
  EXPECT_EQ(emf.size(), 108u + 20u);
  // Finishing twice is a logic_error.
  EXPECT_THROW(w.Finish(), std::logic_error);
}

TEST(EmfWriter, LargeCoordinatesUse32BitPolylines) {
  TEmfWriter w(10, 10);
  const TPointL small[] = {{0, 0}, {5, 5}};
  const TPointL large[] = {{0, 0}, {40000, 5}};
  // Points that fit 16 bits give the 16-bit record; 40000 exceeds the 16-bit range, so the polygon
  // uses the 32-bit form.
  w.Polyline(small);
  w.Polygon(large);
  Bytes emf = w.Finish();
  std::vector<TEmrPoly> polys;
  EnumerateEmf(emf, [&](const TEmfRecord& r) {
    if (auto p = ParsePoly(r)) polys.push_back(*p);
  });
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0].Type, EMR_POLYLINE16);
  EXPECT_EQ(polys[1].Type, EMR_POLYGON);
  EXPECT_EQ(polys[1].Points[1], (TPointL{40000, 5}));
}

TEST(EmfMetafile, CanvasSaveAndLoad) {
  TMetafile mf;
  mf.SetWidth(300);
  mf.SetHeight(150);
  {
    // The canvas lives in its own block, so it is destroyed before mf is inspected.
    TMetafileCanvas canvas(mf);
    canvas.Rectangle({10, 10, 50, 40});
  }
  ASSERT_FALSE(mf.Empty());
  EXPECT_EQ(mf.Width(), 300);
  EXPECT_EQ(mf.Height(), 150);
  std::string path = (std::filesystem::temp_directory_path() / "quillmark_test_emf.emf").string();
  mf.SaveToFile(path);
  TMetafile back;
  back.LoadFromFile(path);
  std::remove(path.c_str());
  EXPECT_EQ(back.Bytes(), mf.Bytes());
  EXPECT_EQ(back.Width(), 300);
  EXPECT_EQ(back.Height(), 150);
  // The 10..50 by 10..40 rectangle gives inclusive bounds ending at 49 and 39.
  EXPECT_EQ(ReadEmfHeader(back.Bytes()).Bounds, (TRectL{10, 10, 49, 39}));
}

// --- Malformed input ---

// A valid metafile: header, one EMR_SETBKMODE, EMR_EOF; record 1 starts at offset 108.
Bytes Minimal() {
  TEmfWriter w(10, 10);
  w.SetBkMode(1);
  return w.Finish();
}

struct TBadCase {
  const char* name;
  Bytes data;
  std::size_t index;
  std::size_t offset;
  const char* message;
};

std::vector<TBadCase> BadCases() {
  std::vector<TBadCase> cases;
  const Bytes good = Minimal();
  // Record 1 starts right after the 108-byte header.
  const std::size_t rec1 = 108;
  cases.push_back({"empty", {}, 0, 0, "truncated header"});
  cases.push_back(
      {"truncated header", Bytes(good.begin(), good.begin() + 60), 0, 0, "truncated header"});
  Bytes notEmf = good;
  PutU32(notEmf, 0, 2);
  cases.push_back({"first record not a header", notEmf, 0, 0, "not an enhanced metafile"});
  Bytes badSignature = good;
  // Byte 40 falls inside the header's signature field.
  badSignature[40] = 'X';
  cases.push_back({"bad signature", badSignature, 0, 0, "signature"});
  Bytes headerTooBig = good;
  // A header size of 4096 runs past the end of the data.
  PutU32(headerTooBig, 4, 4096);
  cases.push_back({"header size past end", headerTooBig, 0, 0, "header size"});
  Bytes bytesTooBig = good;
  // Offset 48 holds the file byte count, set here to one word past the real end.
  PutU32(bytesTooBig, 48, static_cast<std::uint32_t>(good.size() + 4));
  cases.push_back({"nBytes past end", bytesTooBig, 0, 0, "byte count"});
  Bytes size0 = good;
  // rec1 + 4 is the size field of the record after the header.
  PutU32(size0, rec1 + 4, 0);
  cases.push_back({"record size 0", size0, 1, rec1, "invalid size 0"});
  Bytes size10 = good;
  PutU32(size10, rec1 + 4, 10);
  cases.push_back({"record size not a multiple of 4", size10, 1, rec1, "invalid size 10"});
  Bytes pastEnd = good;
  PutU32(pastEnd, rec1 + 4, 0x1000);
  cases.push_back({"record size past end", pastEnd, 1, rec1, "runs past the end"});
  Bytes hugeSize = good;
  PutU32(hugeSize, rec1 + 4, 0xFFFFFFFC);
  // A word-aligned size near 4 GB: offset plus size must not wrap around and pass the end check.
  cases.push_back({"record size near 4 GB", hugeSize, 1, rec1, "runs past the end"});
  // Dropping the 20-byte end record and fixing the byte count leaves a valid file that simply
  // stops; the error points at index 2, at the end of the data.
  Bytes noEof(good.begin(), good.end() - 20);
  PutU32(noEof, 48, static_cast<std::uint32_t>(noEof.size()));
  cases.push_back({"no EMR_EOF", noEof, 2, noEof.size(), "without EMR_EOF"});
  // The 12-byte record 1 ends at rec1 + 12, where the 4 bytes left of the end record start.
  Bytes tail(good.begin(), good.end() - 16);  // EMR_EOF cut to 4 bytes
  PutU32(tail, 48, static_cast<std::uint32_t>(tail.size()));
  cases.push_back({"truncated last record", tail, 2, rec1 + 12, "truncated record"});
  return cases;
}

TEST(EmfReader, MalformedMetafilesAreRejected) {
  for (const TBadCase& c : BadCases()) {
    SCOPED_TRACE(c.name);
    try {
      EnumerateEmf(c.data, [](const TEmfRecord&) {});
      ADD_FAILURE() << "accepted";
    } catch (const EEmfError& e) {
      EXPECT_EQ(e.RecordIndex(), c.index);
      EXPECT_EQ(e.Offset(), c.offset);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Each message must also name its place as "record N at offset M".
      EXPECT_NE(std::string(e.what()).find("record " + std::to_string(c.index) + " at offset " +
                                           std::to_string(c.offset)),
                std::string::npos)
          << e.what();
    }
  }
}

TEST(EmfReader, TrailingBytesAfterEofAreIgnored) {
  Bytes emf = Minimal();
  // Seven extra bytes after the end record still give 3 records.
  emf.resize(emf.size() + 7, 0xEE);
  EXPECT_EQ(EnumerateEmf(emf, [](const TEmfRecord&) {}), 3u);
}

// The text record of EmfEmitters.ExtTextOutWWithDx with one field patched.
Bytes TextRecordWith(std::size_t at, std::uint32_t value) {
  TEmrExtTextOut t;
  t.Chars = u"abc";
  t.Dx = {7, 8, 9};
  Bytes b = Emit(t);
  PutU32(b, at, value);
  return b;
}

TEST(EmfReader, MalformedTextRecordsAreRejected) {
  // Offsets of fields inside the text record, as laid out in the known-answer test above.
  const std::size_t nChars = 44, offString = 48, options = 52, offDx = 72;
  // Writing nChars with its own value 3 still parses, so the patching alone is not what makes the
  // other cases fail.
  EXPECT_TRUE(ParseExtTextOut(RecordView(TextRecordWith(nChars, 3))));
  // The record is 96 bytes: dx at 96 starts past the end, and at 88 its 12 bytes reach 100.
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(offDx, 96))));  // dx past the record
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(offDx, 88))));  // dx partly outside
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(offDx, 0xFFFFFFFC))));
  // Counts this large overflow once multiplied by their element size.
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(nChars, 0xFFFFFFFF))));  // huge count
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(nChars, 0x80000001))));
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(offString, 0xFFFFFFFE))));
  // ETO_PDY needs two entries per character, six for "abc", where only three exist.
  EXPECT_FALSE(ParseExtTextOut(RecordView(TextRecordWith(options, ETO_PDY))));  // needs 6 dx
  Bytes shortRecord = Emit(TEmrValue{EMR_SETTEXTCOLOR, 0});
  // A 12-byte record given the text type is far too short for the text layout.
  PutU32(shortRecord, 0, EMR_EXTTEXTOUTW);
  EXPECT_FALSE(ParseExtTextOut(RecordView(shortRecord)));
  // Two bytes are shorter than the 8-byte record header.
  EXPECT_FALSE(ParseExtTextOut(RecordView(Hex("5400"))));  // shorter than a record header
}

TEST(EmfReader, MalformedCountsAndOffsetsAreRejected) {
  Bytes poly = Emit(TEmrPoly{EMR_POLYLINE16, {}, {{1, 2}, {3, 4}}});
  PutU32(poly, 24, 0x40000001);  // count * 4 wraps to 4 in 32 bits
  EXPECT_FALSE(ParsePoly(RecordView(poly)));

  Bytes polyPoly = Emit(TEmrPolyPoly{EMR_POLYPOLYGON16, {}, {2}, {{0, 0}, {1, 1}}});
  PutU32(polyPoly, 24, 0xFFFFFFFF);  // number of polygons
  EXPECT_FALSE(ParsePolyPoly(RecordView(polyPoly)));
  polyPoly = Emit(TEmrPolyPoly{EMR_POLYPOLYGON16, {}, {2}, {{0, 0}, {1, 1}}});
  PutU32(polyPoly, 28, 3);  // total disagrees with the counts
  EXPECT_FALSE(ParsePolyPoly(RecordView(polyPoly)));

  Bytes region = Emit(TEmrExtSelectClipRgn{RGN_COPY, true, {{0, 0, 1, 1}, {{0, 0, 1, 1}}}});
  // A rectangle count far beyond the bytes the record holds.
  PutU32(region, 16 + 8, 0x10000000);  // rectangle count
  EXPECT_FALSE(ParseExtSelectClipRgn(RecordView(region)));
  region = Emit(TEmrExtSelectClipRgn{RGN_COPY, true, {{0, 0, 1, 1}, {}}});
  PutU32(region, 8, 0xFFFFFFF0);  // region data size
  EXPECT_FALSE(ParseExtSelectClipRgn(RecordView(region)));

  const Bytes bmi = Hex("28000000 01000000 01000000 0100 1800 00000000");
  TEmrStretchDiBits d;
  d.Bmi = bmi;
  const Bytes bits = Hex("00000000");
  d.Bits = bits;
  Bytes blit = Emit(d);
  PutU32(blit, 48, 0xFFFFFFF0);  // offBmiSrc + cbBmiSrc overflows 32 bits
  EXPECT_FALSE(ParseStretchDiBits(RecordView(blit)));
  blit = Emit(d);
  // A bit count far larger than the record.
  PutU32(blit, 60, 0x7FFFFFFF);  // cbBitsSrc
  EXPECT_FALSE(ParseStretchDiBits(RecordView(blit)));

  Bytes palette = Emit(TEmrCreatePalette{1, 0x300, {1, 2}});
  palette[14] = 0xFF;
  palette[15] = 0xFF;
  EXPECT_FALSE(ParseCreatePalette(RecordView(palette)));

  Bytes comment = Emit(TEmrGdiComment{bmi});
  // The data size at offset 8 is set far beyond the record.
  PutU32(comment, 8, 0xFFFFFFFF);
  EXPECT_FALSE(ParseGdiComment(RecordView(comment)));

  Bytes font = Emit(TEmrExtCreateFontIndirectW{});
  // 91 bytes after the 12-byte prefix is one short of a bare LogFont; 92 is exactly one, which
  // parses without names.
  font.resize(12 + 91);
  EXPECT_FALSE(ParseExtCreateFontIndirectW(RecordView(font)));
  font.resize(12 + 92);  // the bare LogFont form is fine
  auto bare = ParseExtCreateFontIndirectW(RecordView(font));
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->HasNames);
}

// --- A metafile written by another program ---

// tests/fixtures/emf/libreoffice_text.emf: LibreOffice 7.4 Draw's EMF export of
// libreoffice_text.fodg (soffice --headless --convert-to emf), three lines of text in a frame.
TEST(EmfReader, LibreOfficeFixtureYieldsItsText) {
  std::string data =
      ReadFileBytes(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/emf/libreoffice_text.emf");
  Bytes emf(data.begin(), data.end());
  std::u16string text;
  std::size_t textRecords = 0, fonts = 0, emfPlusComments = 0;
  EnumerateEmf(emf, [&](const TEmfRecord& r) {
    if (auto t = ParseExtTextOutW(r)) {
      ++textRecords;
      // Text drawn by glyph index would not be readable characters, and each character has one dx.
      EXPECT_EQ(t->Options & ETO_GLYPH_INDEX, 0u);
      EXPECT_EQ(t->Dx.size(), t->Chars.size());
      text += t->Chars;
      text += u'\n';
    }
    if (auto f = ParseExtCreateFontIndirectW(r)) {
      ++fonts;
      EXPECT_TRUE(f->HasNames);
      EXPECT_FALSE(f->LogFont.FaceName.empty());
    }
    if (auto c = ParseGdiComment(r))
      if (c->Data.size() >= 4 && c->Data[0] == 'E' && c->Data[1] == 'M' && c->Data[2] == 'F' &&
          c->Data[3] == '+')
        ++emfPlusComments;
    // Every record the processor handles parses.
    switch (r.Type) {
      case EMR_POLYGON:
      case EMR_POLYLINE: EXPECT_TRUE(ParsePoly(r)); break;
      case EMR_INTERSECTCLIPRECT: EXPECT_TRUE(ParseRect(r)); break;
      case EMR_CREATEPEN: EXPECT_TRUE(ParseCreatePen(r)); break;
      case EMR_CREATEBRUSHINDIRECT: EXPECT_TRUE(ParseCreateBrushIndirect(r)); break;
      case EMR_SETWINDOWEXTEX:
      case EMR_SETVIEWPORTEXTEX:
      case EMR_SETWINDOWORGEX:
      case EMR_SETVIEWPORTORGEX: EXPECT_TRUE(ParsePoint(r)); break;
      default: break;
    }
  });
  // Three lines of text give three text records, each with its own font record.
  EXPECT_EQ(textRecords, 3u);
  EXPECT_EQ(fonts, 3u);
  EXPECT_GE(emfPlusComments, 1u);  // EMF+ records ride along in comments; we read the EMF ones
  std::size_t one = text.find(u"Quillmark fixture line one");
  std::size_t two = text.find(u"Quillmark fixture line two");
  std::size_t three = text.find(u"Quillmark fixture line three");
  ASSERT_NE(one, std::u16string::npos);
  ASSERT_NE(two, std::u16string::npos);
  ASSERT_NE(three, std::u16string::npos);
  // The order checks show the enumerator visits records in file order.
  EXPECT_LT(one, two);
  EXPECT_LT(two, three);
}

}  // namespace
