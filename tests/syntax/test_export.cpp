// The export walk and both exporters, byte for byte.
#include <gtest/gtest.h>

#include "SchemeBuilder.h"
#include "dcMemo.h"
#include "dcexport.h"
#include "dcexport_p.h"

using namespace testing_schemes;

namespace {

constexpr const char* kHtmlHead =
    "<Html><Head></Head><Title>t.java</Title><Body BGCOLOR=\"#FFFFFF\">\r\n"
    "<font face=\"Times New Roman\"><font face=\"Courier New\"><font SIZE=\"2\">"
    "<font color=\"#000000\">";
constexpr const char* kHtmlTail = "</font></font></font></font></Body></Html>";

constexpr const char* kRtfFonts =
    "{\\rtf1\\ansi {\\fonttbl\r\n"
    "{\\f0\\fcharset1 \\fnil Times New Roman;}\r\n"
    "{\\f1\\fcharset1 Courier New;}\r\n"
    "}\r\n";

// A memo with the Java-like test scheme: keywords blue and bold, everything else black,
// Courier New 10 throughout, white background; the editor's own look is the same.
class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    TSyntaxScheme s;
    JavaLike(s);
    for (std::size_t i = 0; i < s.FontTable.size(); ++i) s.FontTable[i].Font.Color = clBlack;
    auto* kw = s.FontTable.FindByFontID(kKeyword);
    kw->Font.Color = clBlue;
    kw->Font.Style = {TFontStyle::fsBold};
    parser.SetSyntaxScheme(s);
    memo.UseGlobalOptions = false;
    memo.Font.Name = "Courier New";
    memo.Font.SetSize(10);
    memo.Font.Color = clBlack;
    memo.Color = clWindow;
    memo.DocumentName = "t.java";
    memo.SetParser(&parser);
  }
  TSyntaxScheme& Scheme() { return parser.SyntaxScheme(); }
  TSyntaxParser parser;
  TDCMemo memo;
};

}  // namespace

TEST_F(Export, EmptyTextHtml) { EXPECT_EQ(memo.ExportHtml(), std::string(kHtmlHead) + kHtmlTail); }

TEST_F(Export, EmptyTextRtf) {
  EXPECT_EQ(memo.ExportRtf(), std::string(kRtfFonts) +
                                  "{\\colortbl\r\n\\red0\\green0\\blue0;\r\n}\r\n"
                                  "\r\n{\\plain \r\n{\\f1 {\\fs20 \r\n{\\cf0 }}}}}");
}

TEST_F(Export, MiddleEmptyLineHtml) {
  memo.SetText("int a\n\nb");
  EXPECT_EQ(memo.ExportHtml(),
            std::string(kHtmlHead) +
                "<font face=\"Courier New\"><font SIZE=\"2\"><B><font "
                "color=\"#0000FF\">int</font></B></font></font>"
                "<font color=\"#000000\">&nbsp;a<BR>\r\n</font>"  // the empty line's break sits
                                                                  // inside the run
                "<BR>\r\n"
                "<font face=\"Courier New\"><font SIZE=\"2\"><font "
                "color=\"#000000\">b</font></font></font>" +
                kHtmlTail);
}

TEST_F(Export, MiddleEmptyLineRtf) {
  memo.SetText("int a\n\nb");
  EXPECT_EQ(memo.ExportRtf(),
            std::string(kRtfFonts) +
                "{\\colortbl\r\n\\red0\\green0\\blue0;\r\n\\red0\\green0\\blue255;\r\n}\r\n"
                "\r\n{\\plain \r\n{\\f1 {\\fs20 \r\n{\\cf0 "
                "{\\f1 {\\fs20 \r\n{\\b \r\n{\\cf1 int}}}}"
                "{\\cf0  a{\\line \r\n}}"
                "{\\line \r\n}"
                "{\\f1 {\\fs20 \r\n{\\cf0 b}}}"
                "}}}}}");
}

// Numbered lines: each line, the empty one too, begins with its number right-aligned to the
// widest and a blank, in grey; in HTML in a span that selection leaves out.
TEST_F(Export, NumberedLinesHtml) {
  memo.SetText("int a\n\nb\n\n\n\n\n\n\nc");
  memo.ExportLineNumbers = true;
  const auto number = [](const char* n) {
    return std::string("<span style=\"color:#808080;user-select:none;-webkit-user-select:none\">") +
           n + "&nbsp;</span>";
  };
  std::string emptyLines;  // lines 4 to 9
  for (const char* n : {"&nbsp;4", "&nbsp;5", "&nbsp;6", "&nbsp;7", "&nbsp;8", "&nbsp;9"})
    emptyLines += number(n) + "<BR>\r\n";
  EXPECT_EQ(memo.ExportHtml(), std::string(kHtmlHead) + number("&nbsp;1") +
                                   "<font face=\"Courier New\"><font SIZE=\"2\"><B><font "
                                   "color=\"#0000FF\">int</font></B></font></font>"
                                   "<font color=\"#000000\">&nbsp;a</font><BR>\r\n" +
                                   number("&nbsp;2") + "<BR>\r\n" + number("&nbsp;3") +
                                   "<font face=\"Courier New\"><font SIZE=\"2\"><font "
                                   "color=\"#000000\">b</font></font></font><BR>\r\n" +
                                   emptyLines + number("10") +
                                   "<font face=\"Courier New\"><font SIZE=\"2\"><font "
                                   "color=\"#000000\">c</font></font></font>" +
                                   kHtmlTail);
}

TEST_F(Export, NumberedLinesRtf) {
  memo.SetText("int a\n\nb");
  memo.ExportLineNumbers = true;
  EXPECT_EQ(memo.ExportRtf(),
            std::string(kRtfFonts) +
                "{\\colortbl\r\n\\red0\\green0\\blue0;\r\n\\red128\\green128\\blue128;\r\n"
                "\\red0\\green0\\blue255;\r\n}\r\n"
                "\r\n{\\plain \r\n{\\f1 {\\fs20 \r\n{\\cf0 "
                "{\\cf1 1 }"
                "{\\f1 {\\fs20 \r\n{\\b \r\n{\\cf2 int}}}}"
                "{\\cf0  a}{\\line \r\n}"
                "{\\cf1 2 }{\\line \r\n}"
                "{\\cf1 3 }{\\f1 {\\fs20 \r\n{\\cf0 b}}}"
                "}}}}}");
}

TEST_F(Export, HtmlEscapesBlanksAndMarkupAndKeepsOtherBytes) {
  memo.SetText("\"a<b>&c\" \xC3\xA9\t|");
  const std::string html = memo.ExportHtml();
  // The string style merges with the text style (same look), so the whole line is one run; the
  // tab at column 10 is expanded to the stop at column 16 (the
  // two bytes of the accented letter are one column).
  EXPECT_NE(html.find(">&quot;a&lt;b&gt;&amp;c&quot;&nbsp;\xC3\xA9&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;"
                      "&nbsp;|</font>"),
            std::string::npos)
      << html;
}

TEST_F(Export, RtfEscapesTabsAndNonAsciiText) {
  memo.SetText("x\\{y}\tz \xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\xEF\xBC\xA1");
  const std::string rtf = memo.ExportRtf();
  EXPECT_NE(rtf.find("x\\\\\\{y\\}\\tab z \\u233?\\u28450?\\u-10179?\\u-8704?\\u-223?"),
            std::string::npos)
      << rtf;
}

TEST(RtfWriterList, FontsDifferingInCaseAndColoursUsedTwiceShareNumbers) {
  TRTFWriterList w(true);
  EXPECT_EQ(w.FontNumber("Courier New", 1), 1);
  EXPECT_EQ(w.FontNumber("COURIER NEW", 0), 1);
  EXPECT_EQ(w.FontNumber("Arial", 0), 2);
  w.PendingColor = clBlue;
  w.OpenGroup("cf");
  w.PendingColor = RGB(0, 0, 255);
  w.OpenGroup("highlight");
  w.PendingColor = clWindow;  // resolved before it is compared: white
  w.OpenGroup("cf");
  w.PendingColor = clWhite;
  w.OpenGroup("cf");
  std::vector<std::string> expected = {"{\\cf0 ", "{\\highlight0 ", "{\\cf1 ", "{\\cf1 "};
  EXPECT_EQ(w.Pieces(), expected);
  std::string out;
  w.WriteTo(out);
  EXPECT_EQ(out, "{\\cf0 {\\highlight0 {\\cf1 {\\cf1 ");  // no header piece: no tables
}

TEST_F(Export, RunsWithOneFontShareANumberAndABackgroundOpensHighlight) {
  auto* str = Scheme().FontTable.FindByFontID(kString);
  str->Font.Name = "COURIER NEW";
  str->UseDefFont = false;
  str->UseDefBack = false;
  str->BackColor = clBlue;
  str->Font.SetSize(10);
  parser.Reset();
  memo.SetText("int \"s\"");
  const std::string rtf = memo.ExportRtf();
  EXPECT_EQ(rtf.find("\\f2"), std::string::npos) << "one font number for both spellings";
  // The name differs from the previous run's in case only: a face group, with the same number.
  EXPECT_NE(rtf.find("{\\cf0  }{\\f1 {\\highlight1 \"s\"}}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\colortbl\r\n\\red0\\green0\\blue0;\r\n\\red0\\green0\\blue255;\r\n}"),
            std::string::npos);
}

TEST(HtmlExporter, SizesAndTags) {
  const std::pair<int, int> sizes[] = {{-3, 7}, {0, 7},  {1, 1},  {8, 1},  {9, 2},
                                       {11, 2}, {12, 3}, {13, 3}, {14, 4}, {17, 4},
                                       {18, 5}, {23, 5}, {24, 6}, {35, 6}, {36, 7}};
  for (auto [points, html] : sizes)
    EXPECT_EQ(TDCHTMLExporter::HtmlFontSize(points), html) << points;

  std::string out;
  TDCHTMLExporter ex(out);
  ex.BeginFont("", 1);  // an empty value leaves the attribute out
  ex.BeginBold();
  ex.BeginBody(clWindow);
  ex.BeginBody(clBlack);
  ex.BeginColor(RGB(0x12, 0xAB, 0xEF));
  EXPECT_EQ(out,
            "<font><B>\r\n<Body BGCOLOR=\"#FFFFFF\"><Body BGCOLOR=\"#000000\">\r\n<font "
            "color=\"#12ABEF\">");
}

namespace {

// Fails on the second piece of text it is asked to write.
class FailingExporter : public TDCHTMLExporter {
 public:
  using TDCHTMLExporter::TDCHTMLExporter;
  void Write(std::string_view text) override {
    if (++writes_ == 2) throw std::runtime_error("disk full");
    TDCHTMLExporter::Write(text);
  }

 private:
  int writes_ = 0;
};

}  // namespace

TEST_F(Export, AnInterruptedWalkStillClosesTheDocument) {
  memo.SetText("int\nint");
  std::string out;
  FailingExporter ex(out);
  EXPECT_THROW(ExportText(memo, ex), std::runtime_error);
  EXPECT_TRUE(out.ends_with(
      std::string(
          "<BR>\r\n<font face=\"Courier New\"><font SIZE=\"2\"><B><font color=\"#0000FF\">") +
      kHtmlTail))
      << out;
}

TEST_F(Export, WithoutHighlightingTheEditorFontIsUsedWhole) {
  memo.SetParser(nullptr);
  memo.Font.Style = {TFontStyle::fsBold, TFontStyle::fsItalic};
  memo.SetText("a\tb\n\nc");
  EXPECT_EQ(memo.ExportHtml(),
            "<Html><Head></Head><Title>t.java</Title><Body BGCOLOR=\"#FFFFFF\">\r\n"
            "<font face=\"Times New Roman\"><font face=\"Courier New\"><font SIZE=\"2\">"
            "<B><I><font color=\"#000000\">"
            "a&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;b<BR>\r\n<BR>\r\nc"
            "</font></I></B></font></font></font></Body></Html>");
}

// Without highlighting the RTF gets the text as the editor shows it: tabs expanded to blanks up to
// the next stop, not \tab control words.
TEST_F(Export, RtfWithoutHighlightingHasTabsAsBlanks) {
  memo.SetParser(nullptr);
  memo.SetText("a\tb\n\tc");
  const std::string rtf = memo.ExportRtf();
  EXPECT_EQ(rtf.find("\\tab"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("a       b"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("        c"), std::string::npos) << rtf;
}

TEST(MemoTabs, StopsRepeatTheLastDistance) {
  TDCMemo memo;
  const std::pair<int, int> cases[] = {{0, 8},   {7, 8},   {8, 16}, {15, 16},
                                       {16, 24}, {23, 24}, {40, 48}};
  for (auto [column, next] : cases) EXPECT_EQ(memo.NextTabStop(column), next) << column;
  memo.SetTabStops("5,7");
  EXPECT_EQ(memo.NextTabStop(0), 4);
  EXPECT_EQ(memo.NextTabStop(4), 6);
  EXPECT_EQ(memo.NextTabStop(6), 8);
  EXPECT_EQ(memo.NextTabStop(9), 10);
}
