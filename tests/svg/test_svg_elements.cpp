// The exact bytes of SVG pages: the header, one element of each kind, hatch patterns and their
// reuse, links, rotated runs, escaping. Expected texts follow the element templates: quoted
// pieces and numbers with four decimals, "\r\n" after every element.
#include <gtest/gtest.h>

#include "SvgTestUtil.h"
#include "gtSVGEng_p.h"
#include "gtUtils.h"

using namespace svg_test;

namespace {

// The stroke of the default TPen that Prepare sets: black, width 1 and solid, so no dash array is
// added.
const std::string kStroke = "style=\"stroke:#000000; stroke-width:1;\"";

// The same font Prepare gives the engine, so MeasureText here yields the sizes the engine measured
// for its own runs.
TFont Courier10() {
  TFont f;
  f.Name = "Courier New";
  f.SetSize(10);
  f.Color = clBlack;
  return f;
}

// The invisible background rectangle every text run writes before itself.
std::string Background(double x, double y, const std::u16string& text, const std::string& rotation,
                       const std::string& fill = "fill=\"none\"") {
  // Width and height come from measuring the text in the test font. The rotation text starts with
  // a closing quote, so it is spliced in before the quote that would end height.
  const TgtTextSize s = MeasureText(text, Courier10());
  return "<rect x=\"" + svg::Number(x) + "\" y=\"" + svg::Number(y) + "\" width=\"" +
         svg::Number(s.Width) + "\" height=\"" + svg::Number(s.Height) + rotation + "\" " + fill +
         " />\r\n";
}

}  // namespace

// Nothing is drawn, so the file is only the header plus "</svg>". Subject becomes the desc
// element, both texts are padded with a blank on each side, and é comes out as the reference
// &#233; rather than a raw byte.
TEST(SvgElements, HeaderDeclaresBothNamespacesAndEscapesTitleAndDescription) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.DocInfo.Title = u"A<B> & \u00e9";
    e.DocInfo.Subject = u"it's";
  });
  EXPECT_EQ(p.file,
            "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" "
            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xml:space=\"preserve\" "
            "width=\"200.0000\" height=\"100.0000\">\r\n"
            "<title> A&lt;B&gt; &amp; &#233; </title>\r\n"
            "<desc> it&apos;s </desc>\r\n"
            "</svg>");
}

// Rectangle, RoundRect and Ellipse take two corners. For 10,20,40,60 that is width 30 and height
// 40; the corner sizes 8 and 6 are halved to rx 4 and ry 3; the ellipse 10,20,30,60 has centre
// 20,40 and radii 10 and 20.
TEST(SvgElements, OneElementOfEachShape) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.Line(1, 2, 3.5, 4);
    e.Brush.Style = TBrushStyle::bsSolid;
    e.Brush.Color = clRed;
    e.Rectangle(true, 10, 20, 40, 60);
    e.RoundRect(true, 10, 20, 40, 60, 8, 6);
    e.Ellipse(true, 10, 20, 30, 60);
    e.Brush.Style = TBrushStyle::bsClear;
    e.Pen.Width = 2;
    e.Pen.Style = TPenStyle::psDash;
    // psDash becomes "3mm,1mm" and psDot "1mm,1mm", in millimetres even though the page is in
    // pixels.
    e.Polygon({{0, 0}, {10, 0}, {5, 5}}, 3, true);
    e.Pen.Style = TPenStyle::psDot;
    e.Polyline({{0, 0}, {10, 0}}, 2);
    e.Pen = TPen{};
    // Of five points only four reach the path, as M and one C triple: the fifth alone does not
    // make another segment.
    e.PolyBezier({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, 5);
    // From 20,10 (angle 0 around centre 10,10) to 10,0 (angle π/2) is a quarter turn, so the
    // large-arc flag is 0; Pie then closes through the centre with "L 10 10 z".
    e.Arc(0, 0, 20, 20, 20, 10, 10, 0);
    e.Brush.Style = TBrushStyle::bsSolid;
    e.Pie(true, 0, 0, 20, 20, 20, 10, 10, 0);
    // The chord runs from 10,0 to 20,10 the same way round, three quarters of a turn, so its
    // large-arc flag is 1 and it closes straight with "z".
    e.Chord(true, 0, 0, 20, 20, 10, 0, 20, 10);
  });
  // Filled shapes have two blanks between the fill and the style, unfilled ones one; the expected
  // text keeps that byte for byte.
  EXPECT_EQ(p.body,
            "<line x1=\"1.0000\" y1=\"2.0000\" x2=\"3.5000\" y2=\"4.0000\" fill=\"none\" " +
                kStroke +
                " />\r\n"
                "<rect x=\"10.0000\" y=\"20.0000\" width=\"30.0000\" height=\"40.0000\" "
                "fill=\"#FF0000\"  " +
                kStroke +
                " />\r\n"
                "<rect x=\"10.0000\" y=\"20.0000\" width=\"30.0000\" height=\"40.0000\" "
                "rx=\"4.0000\" ry=\"3.0000\" fill=\"#FF0000\"  " +
                kStroke +
                " />\r\n"
                "<ellipse cx=\"20.0000\" cy=\"40.0000\" rx=\"10.0000\" ry=\"20.0000\" "
                "fill=\"#FF0000\"  " +
                kStroke +
                " />\r\n"
                "<polygon points=\"0.0000,0.0000 10.0000,0.0000 5.0000,5.0000\" fill=\"none\" "
                "style=\"stroke:#000000; stroke-width:2; stroke-dasharray: 3mm,1mm;\" />\r\n"
                "<polyline points=\"0.0000,0.0000 10.0000,0.0000\" fill=\"none\" "
                "style=\"stroke:#000000; stroke-width:2; stroke-dasharray: 1mm,1mm;\" />\r\n"
                "<path d=\"M 0.0000,0.0000 C 1.0000,1.0000 2.0000,2.0000 3.0000,3.0000 \" "
                "fill=\"none\" " +
                kStroke +
                " />\r\n"
                "<path d=\"M 20.0000 10.0000 A 10.0000 10.0000 0 0 0 10.0000 0.0000\" "
                "fill=\"none\" " +
                kStroke +
                " />\r\n"
                "<path d=\"M 20.0000 10.0000 A 10.0000 10.0000 0 0 0 10.0000 0.0000 L 10.0000 "
                "10.0000 z\" fill=\"#FF0000\"  " +
                kStroke +
                " />\r\n"
                "<path d=\"M 10.0000 0.0000 A 10.0000 10.0000 0 1 0 20.0000 10.0000 z\" "
                "fill=\"#FF0000\"  " +
                kStroke + " />\r\n");
}

// AppendStyle is called with no brush, so every case writes fill="none". psInsideFrame writes as
// psSolid, and psClear leaves out the whole style attribute.
TEST(SvgElements, DashStylesAndAClearPen) {
  struct Case {
    TPenStyle style;
    std::string attributes;
  } cases[] = {
      {TPenStyle::psSolid, " style=\"stroke:#000000; stroke-width:1;\""},
      {TPenStyle::psInsideFrame, " style=\"stroke:#000000; stroke-width:1;\""},
      {TPenStyle::psDashDot,
       " style=\"stroke:#000000; stroke-width:1; stroke-dasharray: 3mm,1mm,1mm,1mm;\""},
      {TPenStyle::psDashDotDot,
       " style=\"stroke:#000000; stroke-width:1; stroke-dasharray: 3mm,1mm,1mm,1mm,1mm,1mm;\""},
      {TPenStyle::psClear, ""},
  };
  for (const auto& c : cases) {
    TPen pen;
    pen.Style = c.style;
    std::string out;
    svg::TPatternList patterns;
    svg::AppendStyle(out, &pen, nullptr, patterns);
    EXPECT_EQ(out, "fill=\"none\"" + c.attributes) << static_cast<int>(c.style);
  }
}

// The pen is clear, so each rect carries only its fill. Both bsCross rects point at gtPattern0;
// the diagonal gets gtPattern1; the definitions come once, in a defs block after all shapes, with
// a blank line before "</defs>".
TEST(SvgElements, AHatchAddsOnePatternAndTheSameHatchReusesIt) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.Pen.Style = TPenStyle::psClear;
    e.Brush.Style = TBrushStyle::bsCross;
    e.Brush.Color = clBlue;
    e.Rectangle(true, 0, 0, 10, 10);
    e.Rectangle(true, 20, 0, 30, 10);
    e.Brush.Style = TBrushStyle::bsFDiagonal;  // another path: a second pattern
    e.Rectangle(true, 40, 0, 50, 10);
  });
  const std::string defs =
      "<defs>\r\n"
      "<pattern id=\"gtPattern0\" patternUnits=\"userSpaceOnUse\"\r\n"
      "x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 5 5\">\r\n"
      "<path fill=\"none\" stroke=\"#0000FF\" d=\"M 2.5 0 L 2.5 5 M 0 2.5 L 5 2.5\" />\r\n"
      "</pattern>\r\n"
      "<pattern id=\"gtPattern1\" patternUnits=\"userSpaceOnUse\"\r\n"
      "x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 5 5\">\r\n"
      "<path fill=\"none\" stroke=\"#0000FF\" d=\"M 2.5 0 L 0 2.5 M 5 2.5 L 2.5 5\" />\r\n"
      "</pattern>\r\n"
      "\r\n</defs>\r\n";
  EXPECT_EQ(p.body,
            "<rect x=\"0.0000\" y=\"0.0000\" width=\"10.0000\" height=\"10.0000\" "
            "fill=\"url(#gtPattern0)\"  />\r\n"
            "<rect x=\"20.0000\" y=\"0.0000\" width=\"10.0000\" height=\"10.0000\" "
            "fill=\"url(#gtPattern0)\"  />\r\n"
            "<rect x=\"40.0000\" y=\"0.0000\" width=\"10.0000\" height=\"10.0000\" "
            "fill=\"url(#gtPattern1)\"  />\r\n" +
                defs);
}

// Each hatch is drawn on a 5 by 5 viewBox tiled every 10 units, so 2.5 is the middle line. A fresh
// list per case makes each pattern the first, index 0.
TEST(SvgElements, HatchPaths) {
  struct Case {
    TBrushStyle style;
    const char* d;
  } cases[] = {
      {TBrushStyle::bsHorizontal, "M 0 2.5 L 5 2.5"},
      {TBrushStyle::bsVertical, "M 2.5 0 L 2.5 5"},
      {TBrushStyle::bsBDiagonal, "M 2.5 0 L 5 2.5 M 0 2.5 L 2.5 5"},
      {TBrushStyle::bsDiagCross, "M 2.5 0 L 0 2.5 L 2.5 5 L 5 2.5 z"},
  };
  for (const auto& c : cases) {
    svg::TPatternList patterns;
    TBrush brush;
    brush.Style = c.style;
    brush.Color = clBtnFace;  // system colours are resolved
    EXPECT_EQ(patterns.IndexFor(brush), 0);
    EXPECT_NE(patterns.Definitions().find(std::string("stroke=\"#F0F0F0\" d=\"") + c.d + "\""),
              std::string::npos)
        << patterns.Definitions();
  }
}

// The text's y is 20 plus 13.3333, the 10pt size in pixels (10 × 96 / 72), because SVG places text
// by its baseline. Italic is written before bold, and underline and strike-out share one
// text-decoration. In element text a double quote stays raw, a single quote becomes &apos;, and
// each non-ASCII character becomes one decimal reference, the emoji too despite its surrogate
// pair.
TEST(SvgElements, TextRunWithItsBackgroundStyleAndEscapes) {
  const std::u16string text = u"a < \"b\" & 'c' \u03b1\u0416\u6f22\U0001F600";
  const Page p = DrawPage([&](TgtSVGEngine& e) {
    e.Font.Style = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                    TFontStyle::fsStrikeOut};
    e.Font.Color = clNavy;
    e.TextOut(text, 10, 20);
  });
  TFont f = Courier10();
  f.Style = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
             TFontStyle::fsStrikeOut};
  // The background rect is sized with the run's own styles, so the expected width is measured with
  // them too.
  const TgtTextSize s = MeasureText(text, f);
  EXPECT_EQ(p.body,
            "<rect x=\"10.0000\" y=\"20.0000\" width=\"" + svg::Number(s.Width) + "\" height=\"" +
                svg::Number(s.Height) +
                "\" fill=\"none\" />\r\n"
                "<text x=\"10.0000\" y=\"33.3333\" style=\"font-style: italic; font-weight: bold; "
                "font-family: Courier New; font-size: 10pt; text-decoration: underline "
                "line-through; fill: #000080\">a &lt; \"b\" &amp; &apos;c&apos; "
                "&#945;&#1046;&#28450;&#128512;</text>\r\n");
}

// With a solid brush the background rect is filled in the brush colour instead of "none". Only the
// first line, that rect, is compared.
TEST(SvgElements, AnOpaqueRunFillsItsBackground) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.Brush.Style = TBrushStyle::bsSolid;
    e.Brush.Color = clYellow;
    e.TextOut(u"x", 0, 0);
  });
  EXPECT_EQ(p.body.substr(0, p.body.find("\r\n") + 2),
            Background(0, 0, u"x", "", "fill=\"#FFFF00\" "));
}

// The angle counts counterclockwise, but SVG rotates clockwise on a y-down page, so 30 becomes
// rotate(330), around the run's x and y. The same transform is on both the rect and the text,
// whose y is 50 plus 13.3333.
TEST(SvgElements, ARotatedRunTurnsAroundItsOwnOrigin) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.SetTextAngle(30);
    e.TextOut(u"abc", 100, 50);
    e.SetTextAngle(0);
    e.Line(0, 0, 1, 1);  // the rotation is not left behind for the next shape
  });
  const std::string rotation = "\" transform=\"rotate(330 100.0000 50.0000)";
  EXPECT_EQ(p.body, Background(100, 50, u"abc", rotation) + "<text x=\"100.0000\" y=\"63.3333" +
                        rotation +
                        "\" style=\"font-family: Courier New; font-size: 10pt; fill: "
                        "#000000\">abc</text>\r\n"
                        "<line x1=\"0.0000\" y1=\"0.0000\" x2=\"1.0000\" y2=\"1.0000\" "
                        "fill=\"none\" " +
                        kStroke + " />\r\n");
}

TEST(SvgElements, WebAndMailAddressesBecomeLinks) {
  struct Case {
    std::u16string text;
    std::string content;
  } cases[] = {
      {u"see http://example.org/a and www.x.com",
       "see <a xlink:href=\"http://example.org/a\">http://example.org/a</a> and "
       "<a xlink:href=\"http://www.x.com\">www.x.com</a>"},
      {u"ftp://files.example.org/x.zip",
       "<a xlink:href=\"ftp://files.example.org/x.zip\">ftp://files.example.org/x.zip</a>"},
      {u"mail joe.b@example.org now",
       "mail <a xlink:href=\"mailto:joe.b@example.org\">joe.b@example.org</a> now"},
      // An "&" inside an address stays in it; the one ending it does not.
      {u"http://x.org/?a=1&b=2& more",
       "<a xlink:href=\"http://x.org/?a=1&amp;b=2\">http://x.org/?a=1&amp;b=2</a>&amp; more"},
      // The same address twice: each linked where it stands.
      {u"www.a.com www.a.com",
       "<a xlink:href=\"http://www.a.com\">www.a.com</a> "
       "<a xlink:href=\"http://www.a.com\">www.a.com</a>"},
      // A drive path names a file on the writer's machine: text only.
      {u"c:\\dir\\file.txt", "c:\\dir\\file.txt"},
      {u"no @ address here", "no @ address here"},
      {u"\u6f22 www.b.org\u6f22",
       "&#28450; <a xlink:href=\"http://www.b.org\">www.b.org</a>&#28450;"},
  };
  for (const auto& c : cases) {
    std::string out;
    svg::AppendTextWithLinks(out, c.text, true);
    EXPECT_EQ(out, c.content);
  }
  std::string plain;
  // With the flag false, the same address is written as plain escaped text.
  svg::AppendTextWithLinks(plain, u"www.x.com", false);
  EXPECT_EQ(plain, "www.x.com");
}

TEST(SvgElements, ALinkInsideATextRun) {
  // TextOut goes through the same linking, because ActiveHyperLinks is on by default.
  const Page p = DrawPage([](TgtSVGEngine& e) { e.TextOut(u"// http://example.org/x ", 0, 0); });
  EXPECT_NE(p.body.find(">// <a xlink:href=\"http://example.org/x\">http://example.org/x</a> "
                        "</text>\r\n"),
            std::string::npos)
      << p.body;
}

// The decimal point is always ".", there is never an exponent (1e7 is written out), a value that
// rounds to zero loses its minus sign, and infinity is written as 0.0000.
TEST(SvgElements, NumbersHaveFourDecimalsWhateverTheLocale) {
  struct Case {
    double v;
    const char* s;
  } cases[] = {{25, "25.0000"},
               {0.12345, "0.1235"},
               {-3.5, "-3.5000"},
               {-0.00001, "0.0000"},
               {1e7, "10000000.0000"},
               {1.0 / 0.0, "0.0000"},
               {123456.78901, "123456.7890"}};
  for (const auto& c : cases) EXPECT_EQ(svg::Number(c.v), c.s) << c.v;
}

// Control characters and a lone surrogate become &#65533;, which XML can hold, while tab is kept
// as &#9;. Attribute text also turns double quotes into &quot;.
TEST(SvgElements, CharactersXmlCannotHoldBecomeReplacementCharacters) {
  EXPECT_EQ(svg::Escape(std::u16string(u"a\x01"
                                       u"b\tc") +
                        char16_t(0xD800) + u"d"),
            "a&#65533;b&#9;c&#65533;d");
  std::string attr;
  svg::AppendAttributeEscaped(attr, u"say \"hi\"");
  EXPECT_EQ(attr, "say &quot;hi&quot;");
}

// Angles grow counterclockwise as seen on the page: a point above the centre (smaller y) gives
// π/2. The centre itself also gives π/2.
TEST(SvgElements, ArcAnglesAroundTheCentre) {
  const double pi = 3.14159265358979323846;
  struct Case {
    double px, py, angle;
  } cases[] = {{20, 10, 0},          {10, 0, pi / 2},      {0, 10, pi},
               {10, 20, 3 * pi / 2}, {20, 0, pi / 4},      {0, 0, 3 * pi / 4},
               {0, 20, 5 * pi / 4},  {20, 20, 7 * pi / 4}, {10, 10, pi / 2}};
  for (const auto& c : cases)
    EXPECT_NEAR(svg::ArcAngle(10, 10, c.px, c.py), c.angle, 1e-12) << c.px << "," << c.py;
}

// The href is percent-encoded: a blank becomes %20, & %26, # %23 and each UTF-8 byte of é is
// written separately; underscore and dot stay. Angle 90 becomes rotate(270) around the given
// point, as with text.
TEST(SvgElements, ImageFileNamesAreReferencedSafely) {
  std::string out;
  svg::AppendImage(out, 1, 2, 3, 4, "my report_1_I.jpg", 0, 0, 0);
  EXPECT_EQ(out,
            "<image x=\"1.0000\" y=\"2.0000\" width=\"3.0000\" height=\"4.0000\" "
            "xlink:href=\"my%20report_1_I.jpg\" />\r\n");
  out.clear();
  svg::AppendImage(out, 1, 2, 3, 4, "a&b#\xC3\xA9.jpg", 90, 0.5, 1.5);
  EXPECT_EQ(out,
            "<image x=\"1.0000\" y=\"2.0000\" transform=\"rotate(270 0.5000 1.5000)\" "
            "width=\"3.0000\" height=\"4.0000\" xlink:href=\"a%26b%23%C3%A9.jpg\" />\r\n");
}
