// Text items as PDF page content: the exact operators of a metafile line, rotation, rise,
// backgrounds, decorations, fonts per face and style, composite text and link annotations.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "Fonts.h"
#include "PdfTestUtil.h"
#include "gtPDFFont.h"

using namespace pdf_test;

namespace {

// A PDF engine whose text items can be adjusted just before they are written, so a test
// controls every field a page item carries.
class ProbeEngine : public TgtPDFEngine {
 public:
  std::function<void(TgtTextItem&)> Edit;

 protected:
  void RenderText(TgtTextItem& item) override {
    if (Edit) Edit(item);
    TgtPDFEngine::RenderText(item);
  }
};

TFont CourierNew(int points, TFontStyles style = {}) {
  TFont f = TestFont("Courier New", points, style, ANSI_CHARSET);
  f.Color = clBlack;
  return f;
}

// One page holding the given texts (each drawn at its position), written uncompressed.
struct Drawn {
  std::string file;
  std::string content;  // the first page's content stream
};

Drawn Draw(ProbeEngine& e,
           const std::vector<std::pair<std::u16string, std::pair<double, double>>>& texts) {
  Prepare(e);
  e.Compression.Enabled = false;
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.Font = CourierNew(10);
  e.Brush.Style = TBrushStyle::bsClear;
  e.BeginDoc();
  for (const auto& [text, at] : texts) e.TextOut(text, at.first, at.second);
  e.EndDoc();
  Drawn d{out.str(), {}};
  const auto header = d.file.find("7 0 obj\r\n");
  const auto start = d.file.find("stream\r\n", header) + 8;
  d.content = d.file.substr(start, d.file.find("\r\nendstream", start) - start);
  return d;
}

// What follows the page's scaling line and background.
std::string AfterBackground(const std::string& content) {
  const std::string bg = "re f \r\n\r\nQ";
  return content.substr(content.find(bg) + bg.size());
}

void AsMetafileLine(TgtTextItem& item) {
  item.FromMetafile = true;
  item.Font = CourierNew(10);
  // Liberation Mono (what Courier New resolves to) advances 8 pixels per character at 10 points.
  item.CharAdvances.assign(item.Lines.front().size(), 8);
}

}  // namespace

TEST(PdfText, MetafileLineInAFixedPitchFont) {
  ProbeEngine e;
  e.Edit = AsMetafileLine;
  const Drawn d = Draw(e, {{u"int x;", {25, 25}}});
  // x' = 25 * 0.75; the top 792 - 18.75 = 773.25; the baseline one font size lower (the
  // underline thickness of a 10-point face rounds to 0 points). Six 600-unit characters of 10
  // points are 36 points, as the six 8-pixel advances: no character spacing, no adjustment.
  EXPECT_EQ(AfterBackground(d.content),
            "\r\n\r\n"
            "\r\n q BT\r\n0 Tr\r\n0.0000 0.0000 0.0000 rg\r\n/F0 10.0000 Tf\r\n 0.0000 Tc 0 Tw\r\n"
            "18.7500 763.2500 Td\r\n[(int x;)0.0000 ]TJ \r\nET Q \r\n"
            "\r\nQ\r\n");
  EXPECT_NE(d.file.find("/Font <</F0 9 0 R >>\r\n/ProcSet 4 0 R"), std::string::npos);
}

TEST(PdfText, AdvancesThatDifferFromTheFontSplitTheRuns) {
  ProbeEngine e;
  e.Edit = [](TgtTextItem& item) {
    AsMetafileLine(item);
    item.CharAdvances = {8, 10, 8};  // the second character is followed by 2 extra pixels
  };
  const Drawn d = Draw(e, {{u"a(b", {25, 25}}});
  // (10 * 0.75 - 0.75 * 8) * -100 = -150; the escaped parenthesis stays one character.
  EXPECT_NE(d.content.find("[(a\\()-150.0000(b)0.0000 ]TJ "), std::string::npos) << d.content;
}

// The adjustment is in thousandths of the font size, whatever the size: two extra pixels after
// the second character are 1.5 points, -1500 / size.
TEST(PdfText, AdjustmentsScaleWithTheFontSize) {
  const struct {
    int size;
    const char* adjustment;
  } sizes[] = {{7, "-214.2857"}, {10, "-150.0000"}, {23, "-65.2174"}};
  for (const auto& c : sizes) {
    ProbeEngine e;
    e.Edit = [&](TgtTextItem& item) {
      item.FromMetafile = true;
      item.Font = CourierNew(c.size);
      const auto face = ResolveFont(item.Font);
      const auto own = CharAdvances(*face, item.Font, item.Lines.front());
      item.CharAdvances.assign(own.begin(), own.end());
      item.CharAdvances[1] += 2;
    };
    const Drawn d = Draw(e, {{u"abc", {25, 25}}});
    EXPECT_NE(d.content.find("[(ab)" + std::string(c.adjustment) + "(c)0.0000 ]TJ "),
              std::string::npos)
        << c.size << "\n"
        << d.content;
  }
}

TEST(PdfText, PixelNinetySixMapsToSeventyTwoPoints) {
  ProbeEngine e;
  const Drawn d = Draw(e, {{u"x", {96, 96}}});
  // Top at 792 - 72 = 720, baseline 10 points lower; not from a metafile: the Td/Tj form.
  EXPECT_NE(d.content.find("72.0000 710.0000 Td\r\n(x) Tj\r\nET Q "), std::string::npos)
      << d.content;
}

TEST(PdfText, RotatedTextUsesAMatrixAndGetsNoLinks) {
  ProbeEngine e;
  e.Edit = [](TgtTextItem& item) { item.Angle = 90; };
  const Drawn d = Draw(e, {{u"see www.example.com", {100, 100}}});
  EXPECT_NE(d.content.find("0.0000 1.0000 -1.0000 0.0000 "), std::string::npos);
  EXPECT_NE(d.content.find(" Tm \r\n(see www.example.com) Tj"), std::string::npos);
  EXPECT_EQ(d.file.find("/Annots"), std::string::npos);
}

TEST(PdfText, RiseAndRenderMode) {
  struct Case {
    TgtTextRenderMode mode;
    TgtTextRise rise;
    const char* state;
  } cases[] = {
      {TgtTextRenderMode::trmFill, TgtTextRise::trSuperscript, "\r\n0 Tr 5.0000 Ts\r\n"},
      {TgtTextRenderMode::trmStroke, TgtTextRise::trSubscript, "\r\n1 Tr -5.0000 Ts\r\n"},
      {TgtTextRenderMode::trmFillStroke, TgtTextRise::trNormal, "\r\n2 Tr\r\n"},
  };
  for (const auto& c : cases) {
    ProbeEngine e;
    e.Edit = [&](TgtTextItem& item) {
      item.TextEffects.TextRenderMode = c.mode;
      item.TextEffects.TextRise = c.rise;
    };
    EXPECT_NE(Draw(e, {{u"x", {10, 10}}}).content.find(c.state), std::string::npos) << c.state;
  }
}

TEST(PdfText, BackgroundsSolidAndHatched) {
  ProbeEngine e;
  int n = 0;
  e.Edit = [&](TgtTextItem& item) {
    item.Brush.Color = RGB(255, 0, 0);
    item.Brush.Style = n++ == 0 ? TBrushStyle::bsSolid : TBrushStyle::bsHorizontal;
  };
  const Drawn d = Draw(e, {{u"a", {0, 0}}, {u"b", {0, 100}}, {u"c", {0, 200}}});
  // The cell of "a": 8 x 15 pixels (Liberation Mono's 10-point cell) from the top-left corner.
  EXPECT_NE(d.content.find(
                "\r\n\r\nq\r\n1.0000 0.0000 0.0000 rg 0.0000 780.7500 m 6.0000 780.7500 l 6.0000 "
                "792.0000 l 0.0000 792.0000 l  f\r\nQ\r\n"),
            std::string::npos)
      << d.content;
  EXPECT_NE(d.content.find("\r\nq\r\n/CSP cs 1.0000 0.0000 0.0000 /PH scn n "), std::string::npos);
  // Two hatched items, one pattern object, named in the shared resources.
  const std::regex pattern("/Pattern <</PH ([0-9]+) 0 R>>\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(d.file, m, pattern)) << d.file;
  EXPECT_NE(d.file.find("/ColorSpace <</CSP [/Pattern /DeviceRGB]>>\r\n"), std::string::npos);
  const std::string object =
      m[1].str() + " 0 obj\r\n<<\r\n/Type /Pattern\r\n/Resources << /ProcSet [/PDF ] >>";
  EXPECT_NE(d.file.find(object), std::string::npos);
  EXPECT_NE(
      d.file.find(
          "/XStep 5\r\n/YStep 5\r\n/Length 31\r\n>>\r\nstream\r\n2 J 2 j 0.3 w 0 2.5 m 5 2.5 l S"),
      std::string::npos);
}

TEST(PdfText, UnderlineAndStrikeOutFollowTheText) {
  for (const int size : {10, 30}) {
    ProbeEngine e;
    e.Edit = [&](TgtTextItem& item) {
      item.Font = CourierNew(size);
      item.Font.Style = {TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
    };
    const Drawn d = Draw(e, {{u"abcd", {0, 0}}});
    std::smatch origin;
    ASSERT_TRUE(std::regex_search(d.content, origin, std::regex("([0-9.]+) ([0-9.]+) Td")));
    const double baseline = std::stod(origin[2]);
    // Underline first, then strike-out: each starts where the text does, runs along the baseline
    // as far as the text's advances reach, the first below the baseline and the second above it.
    const std::regex line("RG ([0-9.]+) w ([0-9.]+) ([0-9.]+) m ([0-9.]+) ([0-9.]+) l S");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(d.content.begin(), d.content.end(), line);
         it != std::sregex_iterator(); ++it)
      lines.push_back(*it);
    ASSERT_EQ(lines.size(), 2u) << d.content;
    const double advance =
        4 * 0.75 * CharAdvance(*ResolveFont(CourierNew(size)), CourierNew(size), U'a');
    for (std::size_t k = 0; k < 2; ++k) {
      const auto& m = lines[k];
      EXPECT_EQ(m[2], origin[1]) << size;
      EXPECT_DOUBLE_EQ(std::stod(m[4]) - std::stod(m[2]), advance) << size;
      EXPECT_EQ(m[3], m[5]) << size;
      if (k == 0) {
        EXPECT_LT(std::stod(m[3]), baseline) << size;
      } else {
        EXPECT_GT(std::stod(m[3]), baseline) << size;
      }
    }
    // A 30-point face has decorations of some thickness; at 10 points they round to the
    // thinnest line.
    if (size == 30) {
      EXPECT_GT(std::stod(lines[0][1]), 0.0);
    }
  }
}

TEST(PdfText, BoldAndRegularAreTwoFonts) {
  ProbeEngine e;
  int n = 0;
  e.Edit = [&](TgtTextItem& item) {
    if (n++ == 1) item.Font.Style = {TFontStyle::fsBold};
  };
  const Drawn d = Draw(e, {{u"a", {0, 0}}, {u"b", {0, 20}}, {u"c", {0, 40}}});
  EXPECT_NE(d.content.find("/F0 10.0000 Tf"), std::string::npos);
  EXPECT_NE(d.content.find("/F1 10.0000 Tf"), std::string::npos);
  EXPECT_EQ(d.content.find("/F2 "), std::string::npos);
  EXPECT_NE(d.file.find("/BaseFont /CourierNew "), std::string::npos);
  EXPECT_NE(d.file.find("/BaseFont /CourierNew,Bold "), std::string::npos);
}

TEST(PdfText, TextOutsideWindows1252TakesACompositeFont) {
  ProbeEngine e;
  const Drawn d = Draw(e, {{u"// \u03b1\u03b2\u03b3", {0, 0}}});
  // Six glyph codes of four hex digits each, in a Type0 font of its own.
  EXPECT_TRUE(std::regex_search(d.content, std::regex(" Td <([0-9A-F]{4}){6}> Tj\r\nET Q ")))
      << d.content;
  // Embedded as a subset even though the document embeds no fonts: glyph numbers only mean
  // something in the font's own file.
  EXPECT_NE(d.file.find(
                "/Subtype/Type0/Name/F0/BaseFont/WYOIAS+CourierNew/Encoding/Identity-H/ToUnicode "),
            std::string::npos);
  EXPECT_NE(d.file.find("/FontFile2 "), std::string::npos);
  EXPECT_NE(d.file.find("/Subtype/CIDFontType2"), std::string::npos);
  EXPECT_NE(d.file.find(" beginbfchar\r\n"), std::string::npos);
}

TEST(PdfText, LinksBecomeAnnotations) {
  ProbeEngine e;
  const Drawn d =
      Draw(e, {{u"see www.example.com here", {0, 0}}, {u"mail me@example.org", {0, 20}}});
  const std::regex annots("/Annots \\[([0-9]+) 0 R ([0-9]+) 0 R\\]");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(d.file, m, annots)) << d.file;
  auto hex = [](std::string_view s) {
    std::string h;
    for (unsigned char c : s) {
      const char* digits = "0123456789ABCDEF";
      h += digits[c >> 4];
      h += digits[c & 15];
    }
    return h;
  };
  // "see " is 4 * 8 pixels = 24 points; the link 15 characters = 90 points.
  EXPECT_NE(
      d.file.find(m[1].str() +
                  " 0 obj\r\n<<\r\n/Type/Annot/Border []/H/I/Subtype/Link/F 0/C [11 00 01]/Rect "
                  "[24.0000 792.0000 114.0000 780.7500]\r\n/A\r\n<<\r\n/S/URI /URI<" +
                  hex("www.example.com") + ">\r\n>>>>\r\nendobj"),
      std::string::npos)
      << d.file;
  EXPECT_NE(d.file.find("/S/URI /URI<" + hex("mailto:me@example.org") + ">"), std::string::npos);
}

TEST(PdfText, DrivePathsLaunchWithTheirTextEscaped) {
  ProbeEngine e;
  const Drawn d = Draw(e, {{u"open c:\\temp\\a(1).txt", {0, 0}}});
  EXPECT_NE(d.file.find("/Type /Action/S /Launch/F (/c/temp/a\\(1\\).txt) /NewWindow true"),
            std::string::npos)
      << d.file;
}

TEST(PdfText, RichTextKeepsItsPointSizeAndNeedsNoAdjustments) {
  // A 10-point line laid out by the rich-text control: the page shows it in 10 points, and the
  // font's own advances are the layout's, so the TJ array holds one run.
  TgtPDFEngine e;
  e.Compression.Enabled = false;
  const std::string f =
      RtfToPdf(e, "{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 int x = 1;\\par}");
  EXPECT_NE(f.find("/F0 10.0000 Tf\r\n 0.0000 Tc 0 Tw\r\n"), std::string::npos) << f;
  EXPECT_NE(f.find("Td\r\n[(int x = 1;)0.0000 ]TJ "), std::string::npos) << f;
}

TEST(PdfText, ExcludedFontsAreNeitherPrefixedNorEmbedded) {
  struct Case {
    TgtTTFontEmbedding mode;
    std::vector<std::string> excluded;
    const char* baseFont;
    bool fontFile;
  } cases[] = {
      {TgtTTFontEmbedding::etfSubset, {"courier new"}, "/BaseFont /CourierNew ", false},
      {TgtTTFontEmbedding::etfSubset, {}, "/BaseFont /WYOIAS+CourierNew ", true},
      {TgtTTFontEmbedding::etfFull, {}, "/BaseFont /CourierNew ", true},
      {TgtTTFontEmbedding::etfNone, {}, "/BaseFont /CourierNew ", false},
  };
  for (const auto& c : cases) {
    ProbeEngine e;
    e.PDFPreferences.EmbedTrueTypeFonts = c.mode;
    e.SetFontEmbedExcludeList(c.excluded);
    const Drawn d = Draw(e, {{u"int x;", {0, 0}}});
    EXPECT_NE(d.file.find(c.baseFont), std::string::npos) << c.baseFont;
    EXPECT_EQ(d.file.find("/FontFile2 ") != std::string::npos, c.fontFile) << c.baseFont;
  }
  // Composite text excluded from embedding keeps its plain name and has no program either.
  ProbeEngine e;
  e.SetFontEmbedExcludeList({"Courier New"});
  const Drawn d = Draw(e, {{u"\u03b1", {0, 0}}});
  EXPECT_NE(d.file.find("/BaseFont/CourierNew/Encoding/Identity-H"), std::string::npos);
  EXPECT_EQ(d.file.find("/FontFile2 "), std::string::npos);
}
