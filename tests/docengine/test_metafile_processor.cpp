// The metafile processor: metafiles built record by record, processed onto an open engine's
// page, and the items checked. Expected values come from the GDI rules the processor models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Bitmap.h"
#include "EmfWriter.h"
#include "Fonts.h"
#include "RecordingEngine.h"
#include "gtMetafileProcessor_p.h"

namespace {

// Opens its document in the constructor, in pixel units, so a metafile can be processed onto page
// 1 at once. caps chooses the item kinds the engine accepts, and separateText sends text items to
// their own list.
class TTestEngine : public TRecordingEngine {
 public:
  explicit TTestEngine(std::uint16_t caps = capText | capImage | capShape,
                       bool separateText = false) {
    capabilities_ = caps;
    separateTextList_ = separateText;
    SetMeasurementUnit(TgtUnitType::muPixels);
    BeginDoc();
  }
};

// Records of one metafile, finished on demand.
struct TEmf {
  // An 800 by 600 writer. Records go in through operator<< or the writer's own calls, and Bytes
  // finishes the metafile.
  TEmfWriter w{800, 600};
  template <class R>
  TEmf& operator<<(const R& r) {
    w.Write(r);
    return *this;
  }
  TEmfBuffer Bytes() { return w.Finish(); }
};

TLogFontW LogFont(const std::u16string& face, int height, int weight = 400) {
  TLogFontW lf;
  lf.FaceName = face;
  lf.Height = height;
  lf.Weight = weight;
  return lf;
}

// A text-out record at x,y whose options say it carries no rectangle, with optional per-character
// advances in Dx.
TEmrExtTextOut Text(int x, int y, std::u16string s, std::vector<std::int32_t> dx = {}) {
  TEmrExtTextOut t;
  t.Reference = {x, y};
  t.Options = ETO_NO_RECT;
  t.Chars = std::move(s);
  t.Dx = std::move(dx);
  return t;
}

// Holds one engine and the processor of its latest Process call. A new processor is made on each
// call, but the engine, and so its item list, is shared across calls.
struct TRun {
  TTestEngine engine;
  std::unique_ptr<TgtMetafileProcessorImpl> processor;

  explicit TRun(std::uint16_t caps = capText | capImage | capShape, bool separateText = false)
      : engine(caps, separateText) {}

  // x and y are added to every coordinate the processor produces. symbol, when given, replaces the
  // check that decides which font families count as symbol fonts.
  TgtItemList& Process(TEmf& emf, bool pageMode = true, double x = 0, double y = 0,
                       std::function<bool(const std::string&)> symbol = nullptr) {
    processor = std::make_unique<TgtMetafileProcessorImpl>(engine, pageMode);
    if (symbol) processor->IsSymbolFamily = std::move(symbol);
    const TEmfBuffer bytes = emf.Bytes();
    processor->Process(TEmfBytes(bytes), x, y);
    return engine.CurrentItems();
  }
};

// Returns the items of dynamic type T from a list, in their order.
template <class T>
std::vector<T*> Of(TgtItemList& items) {
  std::vector<T*> out;
  for (auto& i : items)
    if (auto* t = dynamic_cast<T*>(i.get())) out.push_back(t);
  return out;
}

// A packed 24-bit DIB (info header, then bottom-up rows) of w x h pixels of the given colours,
// listed top row first.
struct TDib {
  std::vector<std::uint8_t> bmi, bits;
};
// Writes the 40-byte info header: size, width, height, one plane and 24 bits per pixel. Rows are
// padded to a multiple of 4 bytes, so a 2-pixel row of 6 bytes takes 8.
TDib Dib24(int w, int h, const std::vector<TColor>& topDown) {
  TDib d;
  d.bmi.assign(40, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d.bmi[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  put32(8, static_cast<std::uint32_t>(h));
  d.bmi[12] = 1;
  d.bmi[14] = 24;
  const int stride = (w * 3 + 3) / 4 * 4;
  d.bits.assign(static_cast<std::size_t>(stride * h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = topDown[static_cast<std::size_t>(y * w + x)];
      // Rows are stored bottom-up, so top row y goes to stored row h − 1 − y. Each pixel is
      // written blue, green, red, taken from a TColor whose lowest byte is red.
      std::uint8_t* p = &d.bits[static_cast<std::size_t>((h - 1 - y) * stride + x * 3)];
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
    }
  return d;
}

// Bounds are made inclusive, one less than the destination's right and bottom. The source size
// equals the destination's, so nothing is stretched.
TEmrStretchDiBits StretchDib(const TDib& d, TRectL dest, std::uint32_t rop) {
  TEmrStretchDiBits s;
  s.Bounds = {dest.Left, dest.Top, dest.Right - 1, dest.Bottom - 1};
  s.XDest = dest.Left;
  s.YDest = dest.Top;
  s.CxDest = dest.Right - dest.Left;
  s.CyDest = dest.Bottom - dest.Top;
  s.CxSrc = s.CxDest;
  s.CySrc = s.CyDest;
  s.Bmi = d.bmi;
  s.Bits = d.bits;
  s.Rop = rop;
  return s;
}

const std::u16string kFace = u"Liberation Sans";

}  // namespace

// A metafile holding only its header and end record gives just the EOF item.
TEST(MetafileProcessor, HeaderAndEofOnlyGiveOneEofItem) {
  TRun run;
  TEmf emf;
  auto& items = run.Process(emf);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NE(dynamic_cast<TgtEOFItem*>(items[0].get()), nullptr);
}

TEST(MetafileProcessor, TextAlignmentMovesTheReferencePointToTheCellTopLeft) {
  TFont font;
  font.Name = "Liberation Sans";
  font.SetHeight(-16);
  const auto face = ResolveFont(font);
  const std::u16string s = u"Align";
  const double w = TextWidth(*face, font, s), h = TextExtent(*face, font, s).Height;
  const double size = 12;  // 16 px at 96 ppi; the descent counts in whole inches only, so 0
  struct Case {
    const char* name;
    std::optional<std::uint32_t> align;
    double dx, dy;
  };
  // Centre moves the text left by half its width and right by all of it; bottom moves it up by its
  // height and baseline by the font size. No alignment set acts as top left.
  const Case cases[] = {
      {"none set", std::nullopt, 0, 0},
      {"top left", 0, 0, 0},
      {"baseline", 24, 0, -size},
      {"bottom", 8, 0, -h},
      {"top center", 6, -w / 2, 0},
      {"top right", 2, -w, 0},
      {"baseline center", 24 | 6, -w / 2, -size},
      {"bottom right", 8 | 2, -w, -h},
  };
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    emf.w.SelectObject(emf.w.CreateFontIndirect(LogFont(kFace, -16)));
    if (c.align) emf.w.SetTextAlign(*c.align);
    emf << Text(100, 50, s);
    auto texts = Of<TgtTextItem>(run.Process(emf));
    ASSERT_EQ(texts.size(), 1u) << c.name;
    EXPECT_NEAR(texts[0]->X, 100 + c.dx, 1e-9) << c.name;
    EXPECT_NEAR(texts[0]->Y, 50 + c.dy, 1e-9) << c.name;
    // Text coming from a metafile is marked FromMetafile.
    EXPECT_TRUE(texts[0]->FromMetafile);
  }
}

TEST(MetafileProcessor, UpdateCpInPageModeAdvancesAlongTheLine) {
  TFont font;
  font.Name = "Liberation Sans";
  font.SetHeight(-16);
  const double w = TextWidth(*ResolveFont(font), font, u"ab");
  for (bool pageMode : {true, false}) {
    TRun run;
    TEmf emf;
    emf.w.SelectObject(emf.w.CreateFontIndirect(LogFont(kFace, -16)));
    emf.w.SetTextAlign(1);  // TA_UPDATECP
    emf.w.MoveTo(10, 20);
    // Both records name 500,500. With the update flag in page mode that point is ignored, and the
    // text starts at the current position 10,20.
    emf << Text(500, 500, u"ab") << Text(500, 500, u"ab");
    auto texts = Of<TgtTextItem>(run.Process(emf, pageMode, 3, 4));
    ASSERT_EQ(texts.size(), 2u);
    if (pageMode) {
      // The offset 3,4 is added, giving 10 + 3 and 20 + 4. The second text follows the first by
      // the first one's width.
      EXPECT_DOUBLE_EQ(texts[0]->X, 13);
      EXPECT_DOUBLE_EQ(texts[0]->Y, 24);
      EXPECT_DOUBLE_EQ(texts[1]->X, 13 + w);
    } else {
      // Outside page mode the record's own point is used: 500 + 3.
      EXPECT_DOUBLE_EQ(texts[1]->X, 503);
    }
  }
}

TEST(MetafileProcessor, SymbolFontsKeepOnlyTheLowByteOfEachUnit) {
  // Only the family "Fake Symbol" is treated as a symbol font.
  const auto probe = [](const std::string& family) { return family == "Fake Symbol"; };
  struct Case {
    std::u16string face;  // empty: no font selected
    std::u16string expect;
  };
  // The text's units are U+F041 and U+01E9, and keeping their low bytes gives 0x41 and 0xE9.
  const Case cases[] = {
      {u"", u"A\u00E9"},             // before any font: low bytes
      {u"Fake Symbol", u"A\u00E9"},  // symbol family: low bytes
      {kFace, u"\uF041\u01E9"},      // other families: whole units
  };
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    if (!c.face.empty()) emf.w.SelectObject(emf.w.CreateFontIndirect(LogFont(c.face, -16)));
    emf << Text(0, 0, u"\uF041\u01E9");
    auto texts = Of<TgtTextItem>(run.Process(emf, true, 0, 0, probe));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Lines.at(0), c.expect);
  }
}

TEST(MetafileProcessor, FontRecordsBecomeFonts) {
  struct Case {
    int weight;
    std::uint8_t italic, underline, strike, charset, pitch;
    TFontStyles style;
    TFontCharset expectCharset;
    TFontPitch expectPitch;
  };
  using enum TFontStyle;
  // A weight of 600 is not bold but 700 is, and DEFAULT_CHARSET comes out as ANSI_CHARSET. Pitch
  // values 0 to 3 give default, fixed, variable and default again.
  const Case cases[] = {
      {600, 0, 0, 0, DEFAULT_CHARSET, 0, {}, ANSI_CHARSET, TFontPitch::fpDefault},
      {700, 0, 0, 0, DEFAULT_CHARSET, 1, {fsBold}, ANSI_CHARSET, TFontPitch::fpFixed},
      {800,
       1,
       1,
       1,
       RUSSIAN_CHARSET,
       2,
       {fsItalic, fsUnderline, fsStrikeOut},
       RUSSIAN_CHARSET,
       TFontPitch::fpVariable},
      {400, 0, 0, 0, SYMBOL_CHARSET, 3, {}, SYMBOL_CHARSET, TFontPitch::fpDefault},
  };
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    TLogFontW lf = LogFont(kFace, -20, c.weight);
    lf.Italic = c.italic;
    lf.Underline = c.underline;
    lf.StrikeOut = c.strike;
    lf.CharSet = c.charset;
    lf.PitchAndFamily = c.pitch;
    // Escapement is in tenths of a degree, so 900 gives the angle 90.
    lf.Escapement = 900;
    emf.w.SelectObject(emf.w.CreateFontIndirect(lf));
    emf << Text(0, 0, u"x");
    auto texts = Of<TgtTextItem>(run.Process(emf));
    ASSERT_EQ(texts.size(), 1u);
    const TFont& f = texts[0]->Font;
    EXPECT_EQ(f.Name, "Liberation Sans");
    EXPECT_EQ(f.Style, c.style) << c.weight;
    EXPECT_EQ(f.Charset, c.expectCharset);
    EXPECT_EQ(f.Pitch, c.expectPitch);
    EXPECT_EQ(f.Size(), 15);  // |-20 * -72 / 96|
    EXPECT_EQ(f.Height(), -20);
    EXPECT_EQ(texts[0]->Angle, 90);
  }
}

TEST(MetafileProcessor, FontSizesRoundToTheNearestPoint) {
  // The heights GDI gives 8, 9, 10, 11 and 12 points at 96 pixels per inch.
  const std::pair<int, int> cases[] = {{-11, 8}, {-12, 9}, {-13, 10}, {-15, 11}, {-16, 12}};
  for (const auto& [height, points] : cases) {
    TRun run;
    TEmf emf;
    TLogFontW lf;
    lf.Height = height;
    lf.FaceName = u"Liberation Mono";
    emf.w.SelectObject(emf.w.CreateFontIndirect(lf));
    emf << Text(0, 0, u"x");
    auto texts = Of<TgtTextItem>(run.Process(emf));
    ASSERT_EQ(texts.size(), 1u);
    // Points are |height| × 72 / 96 rounded to the nearest: −13 gives 9.75, so 10, and −15 gives
    // 11.25, so 11.
    EXPECT_EQ(texts[0]->Font.Size(), points) << height;
    EXPECT_EQ(texts[0]->Font.Height(), height) << height;
  }
}

TEST(MetafileProcessor, TextColoursBackgroundAndAdvances) {
  TRun run;
  TEmf emf;
  emf.w.SetTextColor(0x0000FF);
  emf.w.SetBkColor(0x00FF00);
  // Transparent background mode gives the text a clear brush, but the background colour is still
  // kept as the brush colour.
  emf.w.SetBkMode(BK_TRANSPARENT);
  // A world transform that doubles x, so positions and advances along x double.
  emf << TEmrXForm{EMR_SETWORLDTRANSFORM, {2, 0, 0, 1, 0, 0}, 0};
  // The NUL in the middle is dropped together with its advance of 6. a keeps 5 × 2 = 10 and b
  // keeps 7 × 2 = 14, and X becomes 1 × 2 = 2.
  emf << Text(1, 1, std::u16string(u"a\0b", 3), {5, 6, 7});
  auto texts = Of<TgtTextItem>(run.Process(emf));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->Lines.at(0), u"ab");
  EXPECT_EQ(texts[0]->CharAdvances, (std::vector<double>{10, 14}));
  EXPECT_EQ(texts[0]->Font.Color, 0x0000FF);
  EXPECT_EQ(texts[0]->Brush.Color, 0x00FF00);
  EXPECT_EQ(texts[0]->Brush.Style, TBrushStyle::bsClear);
  EXPECT_DOUBLE_EQ(texts[0]->X, 2);
}

TEST(MetafileProcessor, ObjectSelectionAndDeletion) {
  TRun run;
  TEmf emf;
  emf.w.SelectObject(7);  // never created: ignored
  emf.w.Rectangle({0, 0, 10, 10});
  const auto red = emf.w.CreatePen(0, 3, 0x0000FF);
  emf.w.SelectObject(red);
  emf.w.Rectangle({0, 0, 10, 10});
  // A pen deleted before it is selected cannot be selected, so the red pen stays current.
  const auto blue = emf.w.CreatePen(1, 5, 0xFF0000);
  emf.w.DeleteObject(blue);
  emf.w.SelectObject(blue);  // deleted: ignored
  emf.w.Rectangle({0, 0, 10, 10});
  auto shapes = Of<TgtShapeItem>(run.Process(emf));
  ASSERT_EQ(shapes.size(), 3u);
  // Before any pen is selected, the shape has the default TPen.
  EXPECT_EQ(shapes[0]->Pen, TPen{});
  EXPECT_EQ(shapes[1]->Pen, (TPen{0x0000FF, TPenStyle::psSolid, 3}));
  EXPECT_EQ(shapes[2]->Pen, shapes[1]->Pen);
}

TEST(MetafileProcessor, StockObjects) {
  struct Case {
    std::uint32_t stock;
    TColor brush;
    TBrushStyle brushStyle;
    TColor pen;
    TPenStyle penStyle;
  };
  using enum TBrushStyle;
  using enum TPenStyle;
  // Each case starts from a null brush and a red dashed pen.
  const Case cases[] = {
      {0, clWhite, bsSolid, clRed, psDash},     {1, 0xC0C0C0, bsSolid, clRed, psDash},
      {2, 0x808080, bsSolid, clRed, psDash},    {3, 0x404040, bsSolid, clRed, psDash},
      {4, 0, bsSolid, clRed, psDash},           {5, 0x00FF00, bsClear, clRed, psDash},
      {6, 0x00FF00, bsClear, 0xFFFFFF, psDash}, {7, 0x00FF00, bsClear, 0, psDash},
      {8, 0x00FF00, bsClear, clRed, psClear},   {19, 0x00FF00, bsClear, clBlack, psSolid},
      {18, clWhite, bsSolid, clRed, psDash},    {17, 0x00FF00, bsClear, clRed, psDash},
  };
  // A stock handle is the stock bit ORed with an index. Brush indices change only the brush and
  // pen indices only the pen; 17 changes neither, 18 gives a solid white brush and 19 a solid
  // black pen.
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    // Brush style 1 gives the clear green brush that cases without a brush change expect to
    // remain, and pen style 1 gives the dashed red pen.
    emf.w.SelectObject(emf.w.CreateBrushIndirect(1, 0x00FF00));
    emf.w.SelectObject(emf.w.CreatePen(1, 1, clRed));
    emf.w.SelectObject(EMF_STOCK_OBJECT | c.stock);
    emf.w.Rectangle({0, 0, 1, 1});
    auto shapes = Of<TgtShapeItem>(run.Process(emf));
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->Brush->Color, c.brush) << c.stock;
    EXPECT_EQ(shapes[0]->Brush->Style, c.brushStyle) << c.stock;
    EXPECT_EQ(shapes[0]->Pen.Color, c.pen) << c.stock;
    EXPECT_EQ(shapes[0]->Pen.Style, c.penStyle) << c.stock;
  }
}

TEST(MetafileProcessor, WorldTransformMappingAndPenWidths) {
  struct Case {
    const char* name;
    std::vector<TEmrXForm> xforms;
    bool anisotropic;
    TgtPoint topLeft;
    int penWidth;  // of a pen created with width 4
  };
  // scale2 doubles both axes; shift10 moves 10 along x.
  const TXForm scale2{2, 0, 0, 2, 0, 0}, shift10{1, 0, 0, 1, 10, 0};
  // Left multiply applies the shift first, (10 + 10) × 2 = 40, while right multiply scales first,
  // 10 × 2 + 10 = 30. Identity mode drops the whole transform. Pen width follows the x scale: 4
  // becomes 8, or 4 × 0.5 = 2 under the anisotropic mapping.
  const Case cases[] = {
      {"identity", {}, false, {10, 20}, 4},
      {"scale", {{EMR_SETWORLDTRANSFORM, scale2, 0}}, false, {20, 40}, 8},
      {"left multiply",
       {{EMR_SETWORLDTRANSFORM, scale2, 0}, {EMR_MODIFYWORLDTRANSFORM, shift10, MWT_LEFTMULTIPLY}},
       false,
       {40, 40},
       8},
      {"right multiply",
       {{EMR_SETWORLDTRANSFORM, scale2, 0}, {EMR_MODIFYWORLDTRANSFORM, shift10, MWT_RIGHTMULTIPLY}},
       false,
       {30, 40},
       8},
      {"identity mode",
       {{EMR_SETWORLDTRANSFORM, scale2, 0}, {EMR_MODIFYWORLDTRANSFORM, shift10, MWT_IDENTITY}},
       false,
       {10, 20},
       4},
      // window 200x400 from (2,4) onto viewport 100x100 at (1,1): x/2, y/4
      {"anisotropic", {}, true, {(10 - 2) * 0.5 + 1, (20 - 4) * 0.25 + 1}, 2},
  };
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    for (const auto& x : c.xforms) emf << x;
    if (c.anisotropic) {
      emf.w.SetMapMode(MM_ANISOTROPIC);
      emf << TEmrPoint{EMR_SETWINDOWEXTEX, {200, 400}}
          << TEmrPoint{EMR_SETVIEWPORTEXTEX, {100, 100}} << TEmrPoint{EMR_SETWINDOWORGEX, {2, 4}}
          << TEmrPoint{EMR_SETVIEWPORTORGEX, {1, 1}};
    }
    emf.w.SelectObject(emf.w.CreatePen(0, 4, 0));
    emf.w.Rectangle({10, 20, 30, 40});
    // The top-left is checked after the offset 100,200 that the processor adds.
    auto shapes = Of<TgtShapeItem>(run.Process(emf, true, 100, 200));
    ASSERT_EQ(shapes.size(), 1u) << c.name;
    EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, c.topLeft.X + 100) << c.name;
    EXPECT_DOUBLE_EQ(shapes[0]->Points[0].Y, c.topLeft.Y + 200) << c.name;
    EXPECT_EQ(shapes[0]->Pen.Width, c.penWidth) << c.name;
    EXPECT_EQ(shapes[0]->ShapeType, stRectangle);
  }
}

TEST(MetafileProcessor, MapModeTextResetsTheMapping) {
  TRun run;
  TEmf emf;
  emf.w.SetMapMode(MM_ANISOTROPIC);
  emf << TEmrPoint{EMR_SETWINDOWEXTEX, {200, 200}} << TEmrPoint{EMR_SETVIEWPORTEXTEX, {100, 100}};
  emf << TEmrScaleExt{EMR_SCALEVIEWPORTEXTEX, 4, 1, 4, 1};  // viewport 400: scale 2
  emf.w.Rectangle({10, 10, 20, 20});
  // Switching to MM_TEXT drops the window and viewport scaling, so the same rectangle maps 10 to
  // 10 instead of 20.
  emf.w.SetMapMode(MM_TEXT);
  emf.w.Rectangle({10, 10, 20, 20});
  auto shapes = Of<TgtShapeItem>(run.Process(emf));
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, 20);
  EXPECT_DOUBLE_EQ(shapes[1]->Points[0].X, 10);
}

TEST(MetafileProcessor, SaveAndRestoreDc) {
  TRun run;
  TEmf emf;
  // State is saved before the pen, the ×3 transform and the clip change.
  emf.w.SaveDC();
  emf.w.SelectObject(emf.w.CreatePen(0, 2, clRed));
  emf << TEmrXForm{EMR_SETWORLDTRANSFORM, {3, 0, 0, 3, 0, 0}, 0};
  emf.w.IntersectClipRect({0, 0, 5, 5});
  emf.w.Rectangle({1, 1, 2, 2});
  // Restoring brings back the default pen and the identity transform and emits a clip reset. The
  // intersect clip made no clip item of its own.
  emf.w.RestoreDC(-1);
  emf.w.Rectangle({1, 1, 2, 2});
  emf.w.RestoreDC(-1);  // nothing saved any more: only the clip reset
  auto& items = run.Process(emf);
  auto shapes = Of<TgtShapeItem>(items);
  auto clips = Of<TgtClipItem>(items);
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->Pen.Color, clRed);
  EXPECT_DOUBLE_EQ(shapes[0]->Points[0].X, 3);
  EXPECT_EQ(shapes[1]->Pen, TPen{});
  EXPECT_DOUBLE_EQ(shapes[1]->Points[0].X, 1);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_TRUE(clips[0]->ResetClip && clips[1]->ResetClip);
  // After both restores, the processor holds no clip rectangle and no saved state.
  EXPECT_TRUE(run.processor->ClipRect.IsZero());
  EXPECT_TRUE(run.processor->SavedStates.empty());
}

TEST(MetafileProcessor, ClipRegions) {
  TRun run;
  TEmf emf;
  TEmrExtSelectClipRgn none;
  none.HasRegion = false;
  TEmrExtSelectClipRgn one;
  one.HasRegion = true;
  one.Mode = RGN_AND;
  one.Region = {{1, 2, 3, 4}, {{1, 2, 3, 4}}};
  TEmrExtSelectClipRgn three;
  three.HasRegion = true;
  three.Region = {{0, 0, 30, 30}, {{0, 0, 10, 10}, {10, 10, 20, 20}, {20, 20, 30, 30}}};
  // A record without a region resets the clip. A region gives one rectangle per entry, moved by
  // the offset 5,7, so 1,2,3,4 becomes 6,9,8,11.
  emf << none << one << three;
  auto clips = Of<TgtClipItem>(run.Process(emf, true, 5, 7));
  ASSERT_EQ(clips.size(), 3u);
  EXPECT_TRUE(clips[0]->ResetClip);
  EXPECT_FALSE(clips[1]->ResetClip);
  EXPECT_EQ(clips[1]->Count, 1);
  EXPECT_EQ(clips[1]->CombineMode, int(RGN_AND));
  EXPECT_EQ(clips[1]->Rects, (std::vector<TRect>{{6, 9, 8, 11}}));
  EXPECT_EQ(clips[2]->Count, 3);
  EXPECT_EQ(clips[2]->Rects,
            (std::vector<TRect>{{5, 7, 35, 37}, {15, 17, 25, 27}, {25, 27, 35, 37}}));
  // Mode is not set on three, and the item reports RGN_COPY.
  EXPECT_EQ(clips[2]->CombineMode, int(RGN_COPY));
}

TEST(MetafileProcessor, PathRecords) {
  TRun run;
  TEmf emf;
  // The alternate fill mode is set before the path records so the fill operations carry it.
  emf.w.SetValue(EMR_SETPOLYFILLMODE, POLYFILL_ALTERNATE);
  emf << TEmrEmpty{EMR_BEGINPATH} << TEmrEmpty{EMR_ENDPATH} << TEmrEmpty{EMR_CLOSEFIGURE}
      << TEmrEmpty{EMR_ABORTPATH} << TEmrRect{EMR_FILLPATH, {}}
      << TEmrRect{EMR_STROKEANDFILLPATH, {}} << TEmrRect{EMR_STROKEPATH, {}}
      << TEmrValue{EMR_SELECTCLIPPATH, RGN_OR};
  auto paths = Of<TgtPathItem>(run.Process(emf));
  ASSERT_EQ(paths.size(), 8u);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // Operations are numbered in record order from 0 to 7: begin, end, close figure, abort, fill,
    // stroke and fill, stroke, select clip path. Only the three drawing ones carry a pen, and only
    // the two filling ones carry the fill mode.
    EXPECT_EQ(paths[i]->Operation, i);
    EXPECT_EQ(paths[i]->Pen != nullptr, i >= 4 && i <= 6) << i;
    EXPECT_EQ(paths[i]->Alternate, i == 4 || i == 5) << i;
  }
  EXPECT_EQ(paths[7]->ClipMode, int(RGN_OR));
}

TEST(MetafileProcessor, PolyPolygonsAndPolyPolylines) {
  TRun run;
  TEmf emf;
  const std::vector<TPointL> pts{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}, {5, 6}};
  emf << TEmrPolyPoly{EMR_POLYPOLYGON16, {}, {3, 4}, pts}
      << TEmrPolyPoly{EMR_POLYPOLYLINE16, {}, {3, 4}, pts}
      << TEmrPolyPoly{EMR_POLYPOLYLINE, {}, {3, 4}, pts};
  auto& items = run.Process(emf, true, 10, 0);
  ASSERT_EQ(items.size(), 6u);  // polypolygon, poly item, two shapes, empty poly item, EOF
  auto* pp = dynamic_cast<TgtPolyPolygonItem*>(items[0].get());
  ASSERT_NE(pp, nullptr);
  EXPECT_EQ(pp->PolygonCount, 2);
  // The first count is the total of seven points, followed by each polygon's count. The point 5,5
  // lands at x 15 after the offset of 10.
  EXPECT_EQ(pp->Counts, (std::vector<int>{7, 3, 4}));
  ASSERT_EQ(pp->Points.size(), 7u);
  EXPECT_DOUBLE_EQ(pp->Points[3].X, 15);
  auto* poly16 = dynamic_cast<TgtPolyShapeItem*>(items[1].get());
  ASSERT_NE(poly16, nullptr);
  ASSERT_EQ(poly16->Shapes.size(), 2u);
  EXPECT_EQ(poly16->Shapes[1]->PointCount, 4);
  // The 32-bit polypolyline record gives its two polylines as separate shapes, followed by a poly
  // shape item with no shapes.
  EXPECT_NE(dynamic_cast<TgtShapeItem*>(items[2].get()), nullptr);
  EXPECT_NE(dynamic_cast<TgtShapeItem*>(items[3].get()), nullptr);
  auto* trailing = dynamic_cast<TgtPolyShapeItem*>(items[4].get());
  ASSERT_NE(trailing, nullptr);
  EXPECT_TRUE(trailing->Shapes.empty());
}

TEST(MetafileProcessor, MaskThenImageAtOnePlaceComposeIntoOneImage) {
  const TColor a = 0x00F0F0F0, b = 0x000F0FFF;
  struct Case {
    TRasterOp first, second;
    TColor expect;
  };
  const Case cases[] = {
      {SRCAND, SRCPAINT, b},  // a mask onto black, then the image painted in
      {SRCCOPY, SRCAND, a & b},
      {SRCCOPY, SRCPAINT, a | b},
  };
  for (const Case& c : cases) {
    TRun run;
    TEmf emf;
    const TDib da = Dib24(2, 2, {a, a, a, a}), db = Dib24(2, 2, {b, b, b, b});
    // Both blits cover the same 2 by 2 place, so the second is combined with the first by its
    // raster op into one bitmap and one item.
    emf << StretchDib(da, {10, 10, 12, 12}, c.first) << StretchDib(db, {10, 10, 12, 12}, c.second);
    auto images = Of<TgtImageItem>(run.Process(emf));
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(run.engine.Images().size(), 1u);
    const TBitmap& bmp = *run.engine.Images()[0];
    EXPECT_EQ(bmp.Pixel(1, 1), c.expect);
    // EMR_STRETCHDIBITS takes its own bounds as the clip, and EMF bounds are inclusive: the
    // item is the clip's width, one less than the destination's.
    EXPECT_DOUBLE_EQ(images[0]->Width, 1);
    EXPECT_EQ(images[0]->Bounds, (TgtRectD{10, 10, 12, 12}));
    // The composed picture is not marked cropped.
    EXPECT_FALSE(images[0]->ImageSettings.Cropped);
  }
}

// As Inkscape writes pictures: bounds left empty (0, 0, -1, -1) and a world transform that scales
// and moves. The picture keeps its destination rectangle, its size scaled but not moved.
TEST(MetafileProcessor, AStretchedPictureWithoutBoundsUnderAMovingTransform) {
  TRun run;
  TEmf emf;
  const TDib d = Dib24(2, 2, {clRed, clRed, clRed, clRed});
  TEmrStretchDiBits s = StretchDib(d, {10, 20, 30, 30}, SRCCOPY);
  s.Bounds = {0, 0, -1, -1};
  // The transform doubles and moves: corner 10,20 becomes 10 × 2 + 100 = 120 and 20 × 2 + 50 = 90,
  // and the 20 by 10 size becomes 40 by 20.
  emf << TEmrXForm{EMR_SETWORLDTRANSFORM, {2, 0, 0, 2, 100, 50}, 0} << s;
  auto images = Of<TgtImageItem>(run.Process(emf));
  ASSERT_EQ(images.size(), 1u);
  EXPECT_DOUBLE_EQ(images[0]->X, 120);
  EXPECT_DOUBLE_EQ(images[0]->Y, 90);
  EXPECT_DOUBLE_EQ(images[0]->Width, 40);
  EXPECT_DOUBLE_EQ(images[0]->Height, 20);
}

TEST(MetafileProcessor, ImagesAtDifferentPlacesStayApart) {
  TRun run;
  TEmf emf;
  const TDib d = Dib24(1, 1, {clRed});
  // The second picture's place differs, so it gets its own slot, index 1, and its X is 5 plus the
  // offset 100.
  emf << StretchDib(d, {0, 0, 1, 1}, SRCCOPY) << StretchDib(d, {5, 0, 6, 1}, SRCCOPY);
  auto images = Of<TgtImageItem>(run.Process(emf, true, 100, 0));
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[1]->ImageIndex, 1);
  EXPECT_DOUBLE_EQ(images[1]->X, 105);
  EXPECT_EQ(images[1]->Bounds, (TgtRectD{5, 0, 6, 1}));
  EXPECT_EQ(run.engine.Images()[1]->Pixel(0, 0), clRed);
}

TEST(MetafileProcessor, DibStripsAreAppendedBelow) {
  TRun run;
  TEmf emf;
  const TDib top = Dib24(3, 2, {clRed, clRed, clRed, clLime, clLime, clLime});
  const TDib more = Dib24(3, 1, {clBlue, clBlue, clBlue});
  TEmrSetDiBitsToDevice s1;
  s1.Bounds = {0, 0, 3, 2};
  s1.CxSrc = 3;
  s1.CySrc = 2;
  s1.NumScans = 2;
  s1.Bmi = top.bmi;
  s1.Bits = top.bits;
  TEmrSetDiBitsToDevice s2 = s1;
  // The second record starts at scan 2 of the same bounds, so its row is added under the first
  // record's two rows, giving a 3 by 3 bitmap.
  s2.StartScan = 2;
  s2.NumScans = 1;
  s2.Bmi = more.bmi;
  s2.Bits = more.bits;
  emf << s1 << s2;
  auto images = Of<TgtImageItem>(run.Process(emf));
  ASSERT_EQ(images.size(), 1u);
  const TBitmap& bmp = *run.engine.Images().at(0);
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Height(), 3);
  EXPECT_EQ(bmp.Pixel(0, 0), clRed);
  EXPECT_EQ(bmp.Pixel(2, 1), clLime);
  EXPECT_EQ(bmp.Pixel(1, 2), clBlue);
}

TEST(MetafileProcessor, PatternBlitUnderTextBecomesARectangle) {
  TRun run;
  TEmf emf;
  emf.w.SelectObject(emf.w.CreateFontIndirect(LogFont(kFace, -16)));
  // With a navy brush and a yellow background in the default opaque mode, the bar under the text
  // is filled with the brush and outlined in the background colour.
  emf.w.SelectObject(emf.w.CreateBrushIndirect(0, clNavy));
  emf.w.SetBkColor(clYellow);
  emf << Text(10, 10, u"under");
  TEmrBitBlt bar;
  bar.Bounds = {10, 28, 50, 29};
  bar.XDest = 10;
  bar.YDest = 28;
  bar.CxDest = 41;
  bar.CyDest = 2;
  bar.Rop = PATCOPY;
  TEmrBitBlt line = bar;
  line.Bounds = {10, 40, 50, 40};
  // bar's bounds span two rows, so it becomes a rectangle. line has equal top and bottom, so it
  // becomes a line drawn in the brush colour.
  emf << bar << line;
  auto& items = run.Process(emf, true, 1, 2);
  auto texts = Of<TgtTextItem>(items);
  auto shapes = Of<TgtShapeItem>(items);
  ASSERT_EQ(texts.size(), 1u);
  // The bar under the text does not turn into an underline on the text's font.
  EXPECT_FALSE(texts[0]->Font.Style.Contains(TFontStyle::fsUnderline));
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0]->ShapeType, stRectangle);
  // The corners are the bounds moved by the offset 1,2: 10,28 becomes 11,30 and 50,29 becomes
  // 51,31.
  EXPECT_EQ(shapes[0]->Points, (TgtPoints{{11, 30}, {51, 31}}));
  EXPECT_EQ(shapes[0]->Brush->Color, clNavy);
  EXPECT_EQ(shapes[0]->Pen.Color, clYellow);  // opaque background
  EXPECT_EQ(shapes[1]->ShapeType, stLine);
  EXPECT_EQ(shapes[1]->Pen.Color, clNavy);
  EXPECT_TRUE(Of<TgtImageItem>(items).empty());
  EXPECT_TRUE(run.engine.Images().empty());
}

TEST(MetafileProcessor, CapabilitiesGateItems) {
  struct Case {
    std::uint16_t caps;
    std::uint8_t render;
    std::size_t texts, shapes, images;
  };
  // An item appears only when the engine has the capability and ItemsToRender lets that kind
  // through.
  const Case cases[] = {
      {capText | capImage | capShape, irText | irImage | irShape, 1, 1, 1},
      {capText | capImage, irText | irImage | irShape, 1, 0, 1},
      {capText | capImage | capShape, irImage | irShape, 0, 1, 1},
      {capShape, irText | irImage | irShape, 0, 1, 0},
  };
  for (const Case& c : cases) {
    TRun run(c.caps);
    run.engine.ItemsToRender = c.render;
    TEmf emf;
    emf << Text(0, 0, u"t");
    emf.w.Rectangle({0, 0, 5, 5});
    emf << StretchDib(Dib24(1, 1, {clRed}), {0, 0, 1, 1}, SRCCOPY);
    auto& items = run.Process(emf);
    EXPECT_EQ(Of<TgtTextItem>(items).size(), c.texts) << c.caps;
    EXPECT_EQ(Of<TgtShapeItem>(items).size(), c.shapes) << c.caps;
    EXPECT_EQ(Of<TgtImageItem>(items).size(), c.images) << c.caps;
  }
}

TEST(MetafileProcessor, SeparateTextListTakesTheText) {
  // With a separate text list, text items go to CurrentTextItems and none stay among the page
  // items.
  TRun run(capText | capImage | capShape, true);
  TEmf emf;
  emf << Text(0, 0, u"t");
  auto& items = run.Process(emf);
  EXPECT_TRUE(Of<TgtTextItem>(items).empty());
  EXPECT_EQ(Of<TgtTextItem>(run.engine.CurrentTextItems()).size(), 1u);
}

TEST(MetafileProcessor, BmpImageOfABlitRecord) {
  struct Case {
    std::uint16_t bitCount;
    std::uint32_t compression, clrUsed;
    std::size_t table;
  };
  // The colour table size follows the header. There is none for 24 bits and 256 four-byte entries
  // for 8 bits; 3 used colours take 12 bytes, as do 16-bit bitfields. An over-large used count
  // gives the full 1024, and 1 bit gives two entries, 8 bytes.
  const Case cases[] = {
      {24, 0, 0, 0},  {8, 0, 0, 1024},           {4, 0, 3, 12},
      {16, 3, 0, 12}, {8, 0, 0x80000000u, 1024}, {1, 0, 0, 8},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bmi(40, 0);
    bmi[14] = static_cast<std::uint8_t>(c.bitCount);
    // Bit count sits at offset 14 of the info header, compression at 16 and colours used at 32.
    bmi[16] = static_cast<std::uint8_t>(c.compression);
    for (int i = 0; i < 4; ++i) bmi[32 + i] = static_cast<std::uint8_t>(c.clrUsed >> (8 * i));
    const std::vector<std::uint8_t> bits{1, 2, 3, 4};
    const auto file = BuildBmpImage(bmi, bits);
    // The file is a 14-byte file header, the 40-byte info header, the table, then the 4 bytes of
    // bits.
    ASSERT_EQ(file.size(), 14 + 40 + c.table + 4) << c.bitCount;
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(file[2], 14 + 40 + 4);  // total: 14 + info size + bits size
    EXPECT_EQ(file[10], 14 + 40);     // offset to the bits
    EXPECT_EQ(file.back(), 4);
  }
  // An info header of only 12 bytes is refused with EBitmapError.
  EXPECT_THROW(BuildBmpImage(std::vector<std::uint8_t>(12, 0), std::vector<std::uint8_t>{1}),
               EBitmapError);
}

TEST(MetafileProcessor, BadBitmapDataPropagatesAndLeavesNoSlot) {
  TRun run;
  TEmf emf;
  TDib d = Dib24(1, 1, {clRed});
  d.bmi[14] = 7;  // no such bit count
  emf << StretchDib(d, {0, 0, 1, 1}, SRCCOPY);
  // The error leaves Process uncaught, and no image slot was taken before it was raised.
  EXPECT_THROW(run.Process(emf), EBitmapError);
  EXPECT_TRUE(run.engine.Images().empty());
}

TEST(MetafileProcessor, LibreOfficeFixtureGivesTheDocumentsLines) {
  // Reads a fixture metafile from the source tree; the source-directory macro must be defined by
  // the build.
  std::ifstream in(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/emf/libreoffice_text.emf",
                   std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  TTestEngine engine;
  TgtMetafileProcessorImpl processor(engine, true);
  processor.Process(TEmfBytes(bytes), 0, 0);
  std::u16string all;
  for (auto* t : Of<TgtTextItem>(engine.CurrentItems())) {
    ASSERT_EQ(t->Lines.size(), 1u);
    // Each text item holds one line with one advance per character.
    EXPECT_EQ(t->CharAdvances.size(), t->Lines[0].size());
    all += t->Lines[0] + u"|";
  }
  EXPECT_EQ(all,
            u"Quillmark fixture line one|Quillmark fixture line two|Quillmark fixture line three|");
  EXPECT_EQ(processor.WideTextMode, 1);
  EXPECT_FALSE(
      Of<TgtShapeItem>(engine.CurrentItems()).empty());  // the frame's polygon and polyline
}

TEST(MetafileProcessor, EngineConvertsItsPageMetafile) {
  TTestEngine engine;
  // Drawing on the page canvas goes into the page metafile. EndDoc passes that metafile through
  // the processor to the hooks, so the rectangle and the metafile's EOF are recorded.
  engine.PageCanvas()->Rectangle({1, 1, 4, 4});
  engine.EndDoc();
  EXPECT_NE(std::find(engine.Calls.begin(), engine.Calls.end(), "Rectangle"), engine.Calls.end());
  EXPECT_NE(std::find(engine.Calls.begin(), engine.Calls.end(), "EOF"), engine.Calls.end());
}

// Writes a few of the metafiles above as fuzzing seeds into $QUILLMARK_SEED_DIR. Run once by hand:
//   QUILLMARK_SEED_DIR=fuzz/corpus/metafile_processor docengine_metafile_tests
//     --gtest_also_run_disabled_tests --gtest_filter='*WriteSeeds*'
TEST(MetafileProcessor, DISABLED_WriteSeeds) {
  // Needs QUILLMARK_SEED_DIR set; without it the test stops at this check.
  const char* dir = std::getenv("QUILLMARK_SEED_DIR");
  ASSERT_NE(dir, nullptr);
  // Writes the finished bytes of one metafile under the given name in that directory.
  const auto save = [&](const char* name, TEmf& emf) {
    const TEmfBuffer bytes = emf.Bytes();
    std::ofstream(std::string(dir) + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  {
    TEmf emf;
    emf.w.SelectObject(emf.w.CreateFontIndirect(LogFont(kFace, -16, 700)));
    // Baseline, centre and update-current-position flags together.
    emf.w.SetTextAlign(24 | 6 | 1);
    emf.w.MoveTo(10, 20);
    emf << Text(100, 50, u"Align", {8, 8, 8, 8, 8}) << Text(0, 0, u"\uF041b");
    TEmrBitBlt bar;
    bar.Bounds = {10, 28, 50, 29};
    bar.CxDest = 41;
    bar.CyDest = 2;
    bar.Rop = PATCOPY;
    emf << bar;
    save("text_and_bar.emf", emf);
  }
  {
    TEmf emf;
    emf.w.SetMapMode(MM_ANISOTROPIC);
    // Anisotropic mapping combined with a left-multiplied world transform, followed by a saved and
    // restored state.
    emf << TEmrPoint{EMR_SETWINDOWEXTEX, {200, 400}} << TEmrPoint{EMR_SETVIEWPORTEXTEX, {100, 100}}
        << TEmrXForm{EMR_MODIFYWORLDTRANSFORM, {2, 0, 0, 2, 5, 5}, MWT_LEFTMULTIPLY};
    emf.w.SaveDC();
    emf.w.SelectObject(emf.w.CreatePen(2, 4, clRed));
    emf.w.Rectangle({10, 20, 30, 40});
    emf.w.RestoreDC(-1);
    const std::vector<TPointL> pts{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}, {5, 6}};
    emf << TEmrPolyPoly{EMR_POLYPOLYGON16, {}, {3, 4}, pts}
        << TEmrPolyPoly{EMR_POLYPOLYLINE, {}, {3, 4}, pts};
    TEmrExtSelectClipRgn three;
    three.HasRegion = true;
    three.Region = {{0, 0, 30, 30}, {{0, 0, 10, 10}, {10, 10, 20, 20}, {20, 20, 30, 30}}};
    emf << three << TEmrEmpty{EMR_BEGINPATH} << TEmrRect{EMR_FILLPATH, {}};
    save("shapes_and_states.emf", emf);
  }
  {
    TEmf emf;
    const TDib a = Dib24(2, 2, {clRed, clLime, clBlue, clWhite});
    // The same picture blitted twice at one place, then two DIB strips, the second starting at
    // scan 2.
    emf << StretchDib(a, {10, 10, 12, 12}, SRCAND) << StretchDib(a, {10, 10, 12, 12}, SRCPAINT);
    TEmrSetDiBitsToDevice s1;
    s1.Bounds = {0, 0, 2, 2};
    s1.CxSrc = 2;
    s1.CySrc = 2;
    s1.Bmi = a.bmi;
    s1.Bits = a.bits;
    TEmrSetDiBitsToDevice s2 = s1;
    s2.StartScan = 2;
    emf << s1 << s2;
    save("images.emf", emf);
  }
}
