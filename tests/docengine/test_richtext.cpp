// Rich text into pages: the text rectangle, one page per format call, start and end positions,
// the background fill, and a real Java file laid out whole across pages.
#include <gtest/gtest.h>

#include <sstream>

#include "FileUtils.h"
#include "HeadlessEngine.h"
#include "Highlighting.h"
#include "RichEdit.h"
#include "TextUtils.h"
#include "dcMemo.h"
#include "gtCstDocEng.h"

namespace {

// One drawn text item: the page current when it was drawn, its top-left corner, only its first
// line, and its font.
struct TPlacedText {
  int page;
  double x, y;
  std::u16string text;
  TFont font;
};

// Engine that draws nothing and only records what it is asked to draw: pages begun, text items and
// rectangle calls. Being headless in pixel units, recorded positions are in the same units as the
// rectangle passed to RenderRichText.
class TCollectingEngine : public TgtCustomDocumentEngine {
 public:
  TCollectingEngine() {
    MakeHeadless(*this);
    SetMeasurementUnit(TgtUnitType::muPixels);
  }
  std::vector<TPlacedText> Texts;
  int Pages = 0;
  int Bars = 0;

 protected:
  void DoBeginPage() override { ++Pages; }
  void RenderText(TgtTextItem& item) override {
    // An item with no lines is kept as empty text, so each call still leaves one entry.
    Texts.push_back(
        {CurrentPage(), item.X, item.Y, item.Lines.empty() ? u"" : item.Lines[0], item.Font});
  }
  void RenderRectangle(const TPen&, const TBrush*, double, double, double, double) override {
    ++Bars;
  }
};

// Drops spaces, tabs and line breaks after converting to UTF-8, so texts compare by content
// however layout split them; "ab c\n" becomes "abc".
std::string NoBlanks(std::u16string_view s) {
  std::string out;
  for (char c : Utf16ToUtf8(s))
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// Highlights Java source with the Java scheme and exports the memo as RTF, so keywords arrive as
// styled runs, such as the bold "class" checked below.
std::string Rtf(const std::string& text) {
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());
  TDCMemo memo;
  memo.SetText(text);
  memo.SetParser(&parser);
  return memo.ExportRtf();
}

// Lays the control out in one document into the rectangle with corners (25,25) and (750,800),
// which the long test checks every item stays inside; an end of -1 runs to the end of the text,
// and a white back draws no fill.
void Render(TCollectingEngine& e, TRichEdit& edit, int start = 0, int end = -1,
            TColor back = clWhite) {
  e.BeginDoc();
  e.RenderRichText(edit, start, 25, 25, 750, 800, end, back);
  e.EndDoc();
}

}  // namespace

// Even with no text, one BeginDoc/EndDoc pair still gives one page.
TEST(RichText, EmptyControlGivesOneEmptyPage) {
  TCollectingEngine e;
  TRichEdit edit;
  Render(e, edit);
  EXPECT_EQ(e.Pages, 1);
  EXPECT_TRUE(e.Texts.empty());
}

TEST(RichText, TextStartsAtTheRectanglesCorner) {
  TCollectingEngine e;
  TRichEdit edit;
  edit.LoadFromBytes(Rtf("class A {}\nint x;"));
  Render(e, edit);
  EXPECT_EQ(e.Pages, 1);
  ASSERT_FALSE(e.Texts.empty());
  EXPECT_DOUBLE_EQ(e.Texts.front().x, 25);  // 375 twips
  EXPECT_DOUBLE_EQ(e.Texts.front().y, 25);
  EXPECT_EQ(e.Texts.front().text, u"class");
  EXPECT_TRUE(e.Texts.front().font.Style.Contains(TFontStyle::fsBold));
}

TEST(RichText, StartAndEndPositions) {
  TCollectingEngine e;
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1\\ansi abcdef ghijkl}");
  // Start 2 and end 9 select characters 2 to 8 of "abcdef ghijkl", that is "cdef gh", which is
  // "cdefgh" once blanks are dropped.
  Render(e, edit, 2, 9);
  std::u16string all;
  for (const auto& t : e.Texts) all += t.text;
  EXPECT_EQ(NoBlanks(all), "cdefgh");
  EXPECT_EQ(e.Pages, 1) << "stopping at the end position opens no further page";
}

TEST(RichText, BackgroundIsFilledUnlessWhite) {
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1\\ansi x}");
  TCollectingEngine white;
  Render(white, edit);
  EXPECT_EQ(white.Bars, 0);
  TCollectingEngine yellow;
  Render(yellow, edit, 0, -1, clYellow);
  EXPECT_EQ(yellow.Bars, 1);
}

TEST(RichText, ARealJavaFileFlowsOverPagesWithNothingLostOrDoubled) {
  const std::string one =
      ReadSourceFile(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/java/LedgerService.java");
  std::string source;
  // Eight copies make the text long enough for over 100 pages, so many page breaks are crossed.
  for (int i = 0; i < 8; ++i) source += one;  // about 6000 lines
  TRichEdit edit;
  edit.LoadFromBytes(Rtf(source));
  TCollectingEngine e;
  Render(e, edit);
  EXPECT_GT(e.Pages, 100);
  std::u16string all;
  int lastPage = 1;
  double lastY = -1;
  bool greek = false, cjk = false;
  for (const auto& t : e.Texts) {
    EXPECT_GE(t.x, 25);
    EXPECT_LT(t.x, 750);
    EXPECT_GE(t.y, 25);
    EXPECT_LT(t.y, 800);
    // A new page starts again near the top, so the downward check restarts there.
    if (t.page != lastPage) lastY = -1;
    // Runs of one line share a baseline, so their tops differ by a pixel or two between fonts.
    EXPECT_GE(t.y, lastY - 5) << "lines go down the page";
    lastPage = t.page;
    lastY = t.y;
    all += t.text;
    // These flags show non-Latin runs from the fixture reach the drawn items unbroken.
    if (t.text.find(u"αβγ") != std::u16string::npos) greek = true;
    if (t.text.find(u"漢字") != std::u16string::npos) cjk = true;
  }
  // Equal blank-free texts mean every visible character was drawn once and in order, so no page
  // break dropped or repeated a line.
  EXPECT_EQ(NoBlanks(all), NoBlanks(Utf8ToUtf16(source)));
  EXPECT_TRUE(greek);
  EXPECT_TRUE(cjk);
}

TEST(RichText, FilesAndStreams) {
  const std::string rtf = Rtf("int a;\nint b;");
  const std::string path = std::string(testing::TempDir()) + "/qm-richtext.rtf";
  WriteFileBytes(path, rtf);
  TCollectingEngine fromFile;
  fromFile.BeginDoc();
  fromFile.RenderRichTextFile(path, 0, 25, 25, 750, 800, -1, clWhite);
  fromFile.EndDoc();
  std::istringstream stream(rtf);
  // Were the stream not rewound, the first three bytes of the RTF would be lost and the two
  // results could differ.
  stream.seekg(3);  // rewound before loading
  TCollectingEngine fromStream;
  fromStream.BeginDoc();
  fromStream.RenderRichTextStream(stream, 0, 25, 25, 750, 800, -1, clWhite);
  fromStream.EndDoc();
  ASSERT_EQ(fromFile.Texts.size(), fromStream.Texts.size());
  EXPECT_EQ(fromFile.Texts.size(), 4u);  // per line "int" and " a;" (drawn alike, one run)
  // A missing file throws rather than drawing nothing.
  EXPECT_THROW(fromFile.RenderRichTextFile("/no/such/file.rtf", 0, 25, 25, 750, 800, -1, clWhite),
               EFileError);
}
