// The rich-text control: the RTF reader (content and formats), position counting, and pages drawn
// by FormatRange, read back from the metafile records.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "EmfReader.h"
#include "EmfWriter.h"
#include "FileUtils.h"
#include "Fonts.h"
#include "RichEdit.h"
#include "RichEdit_p.h"
#include "TextUtils.h"

namespace {

using richedit::ReadRtf;
using richedit::TCharFormat;
using richedit::TContent;

// The source tree root, given by a macro; fixture and reference paths below are built on it.
const std::string kSource = QUILLMARK_SOURCE_DIR;
// The rectangle the document engines print into (twips): 25, 25, 750, 800 pixels.
const TRectL kPageRect{375, 375, 11250, 12000};
// The rectangle's edges in pixels: twips divided by 15 at 96 pixels per inch, so 375 twips is 25
// pixels and 11250 is 750.
constexpr int kLeftPx = 25;
constexpr int kTopPx = 25;
constexpr int kRightPx = 750;

// Converts between the UTF-8 used to write expectations and the UTF-16 the control stores and
// draws.
std::u16string U(std::string_view utf8) { return Utf8ToUtf16(utf8); }
std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

// The format of the character at pos.
const TCharFormat& FormatOf(const TContent& c, int pos) {
  // FormatAt gives an index into Formats; the cast only turns it into size_t for indexing.
  return c.Formats[static_cast<std::size_t>(c.FormatAt(pos))];
}

// One EMR_EXTTEXTOUTW with the state it was drawn in.
struct TDrawn {
  // The UTF-16 text the record drew.
  std::u16string Chars;
  // The reference point passed to the call; with the alignment ReadPage checks, this is the run's
  // top left.
  TPointL At;
  // Advance of each UTF-16 unit in pixels.
  std::vector<std::int32_t> Dx;
  // The logical font that was selected when the record was drawn.
  TLogFontW Font;
  std::uint32_t Color = 0;
  // True when the background mode was OPAQUE (2) at the time.
  bool Opaque = false;
  std::uint32_t BkColor = 0;
  // Where the run ends: the start plus every advance, trailing blanks included.
  std::int32_t Right() const {
    std::int32_t x = At.X;
    for (auto d : Dx) x += d;
    return x;
  }
};

// Replays the records as a device context would, keeping the current font, text colour, background
// colour and mode, and copies that state into each text record. Fonts are kept by their object
// index so that a later select can find them.
std::vector<TDrawn> ReadPage(const TEmfBuffer& emf) {
  std::vector<TDrawn> out;
  std::map<std::uint32_t, TLogFontW> fonts;
  TLogFontW font;
  // Black text on a white, transparent background: the state a fresh context starts in.
  std::uint32_t color = 0, bk = 0xFFFFFF;
  bool opaque = false;
  EnumerateEmf(emf, [&](const TEmfRecord& r) {
    switch (r.Type) {
      case EMR_EXTCREATEFONTINDIRECTW: {
        auto f = ParseExtCreateFontIndirectW(r);
        // An ASSERT_ inside the lambda returns only from the lambda, so this record is dropped
        // while enumeration goes on; the failure is still recorded.
        ASSERT_TRUE(f);
        fonts[f->Index] = f->LogFont;
        break;
      }
      case EMR_SELECTOBJECT: {
        auto v = ParseValue(r);
        ASSERT_TRUE(v);
        ASSERT_TRUE(fonts.count(v->Value)) << "selects an object it did not create";
        // Only fonts are tracked, so selecting any other object fails the check above.
        font = fonts[v->Value];
        break;
      }
      case EMR_SETTEXTCOLOR: color = ParseValue(r)->Value; break;
      case EMR_SETBKCOLOR: bk = ParseValue(r)->Value; break;
      case EMR_SETBKMODE: opaque = ParseValue(r)->Value == 2; break;
      // Any other alignment would move At away from the run's top left corner.
      case EMR_SETTEXTALIGN: EXPECT_EQ(ParseValue(r)->Value, 0u); break;  // TA_TOP | TA_LEFT
      case EMR_EXTTEXTOUTW: {
        auto t = ParseExtTextOutW(r);
        ASSERT_TRUE(t);
        // One advance per UTF-16 unit, so Right() and per-character sums line up with Chars.
        EXPECT_EQ(t->Dx.size(), t->Chars.size());
        out.push_back({t->Chars, t->Reference, t->Dx, font, color, opaque, bk});
        break;
      }
      default: break;
    }
  });
  return out;
}

struct TPages {
  std::vector<std::vector<TDrawn>> Pages;
  std::vector<int> Returned;  // FormatRange's result for each page
};

// The page loop of the header's comment, at most maxPages pages.
TPages PrintAll(TRichEdit& edit, const TRectL& rect = kPageRect, int maxPages = 100) {
  TPages out;
  // next is the first position of the coming page; FormatRange returns where the following page
  // starts, or -1.
  int next = 0;
  // The loop stops on -1, when the returned position reaches TextLength()-1 (only the final mark
  // is left), or after maxPages pages.
  do {
    // A fresh canvas for each page, 816 by 1056 pixels: 8.5 by 11 inches at 96 pixels per inch.
    TEmfWriter canvas(816, 1056);
    next = edit.FormatRange(canvas, rect, next, -1);
    out.Returned.push_back(next);
    out.Pages.push_back(ReadPage(canvas.Finish()));
  } while (next != -1 && next < edit.TextLength() - 1 &&
           static_cast<int>(out.Pages.size()) < maxPages);
  // Drops the cached layout so that each PrintAll call lays the text out anew.
  edit.ReleaseFormatting();
  return out;
}

// The drawn lines of a page: a record at the left edge starts a line; the others on it follow
// in order (a tab shows as "\t").
std::vector<std::string> DrawnLines(const std::vector<TDrawn>& page) {
  std::vector<std::string> lines;
  std::int32_t lastRight = 0;
  for (const TDrawn& d : page) {
    // A run at the left edge, or the very first run, begins a new line. A run that starts past the
    // previous run's right end has skipped a gap, which only a tab leaves, so "\t" is inserted. A
    // run starting exactly at the previous Right() joins the line directly.
    if (d.At.X == kLeftPx || lines.empty()) {
      lines.emplace_back();
    } else if (d.At.X > lastRight) {
      lines.back() += "\t";
    }
    lines.back() += U8(d.Chars);
    lastRight = d.Right();
  }
  return lines;
}

// The file's lines without their newline; a last line with no newline is still kept.
std::vector<std::string> SourceLines(const std::string& path) {
  std::istringstream in(ReadSourceFile(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Blank source lines draw no record, so they can never appear in DrawnLines; dropping them makes
// the two lists comparable.
std::vector<std::string> NonEmpty(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (!l.empty()) out.push_back(l);
  return out;
}

// --- Reader ----------------------------------------------------------------------------------

TEST(RtfReader, FontTableGivesNamesAndCharsets) {
  // Per the expectations below, \fcharset0 maps to ANSI_CHARSET and 204 to RUSSIAN_CHARSET, and
  // \fprq1 adds pitch 1 to the \fmodern family bits. \f7 is not in the table.
  TContent c = ReadRtf(
      R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss\fcharset0 Arial;}{\f1\fmodern\fprq1\fcharset204 Courier New;}}a\f1 b\f7 c})");
  EXPECT_EQ(c.Text, u"abc");
  EXPECT_EQ(FormatOf(c, 0).FontName, "Arial");
  EXPECT_EQ(FormatOf(c, 0).Charset, ANSI_CHARSET);
  EXPECT_EQ(FormatOf(c, 0).PitchAndFamily, FF_SWISS);
  EXPECT_EQ(FormatOf(c, 1).FontName, "Courier New");
  EXPECT_EQ(FormatOf(c, 1).Charset, RUSSIAN_CHARSET);
  EXPECT_EQ(FormatOf(c, 1).PitchAndFamily, FF_MODERN | 1);
  EXPECT_EQ(FormatOf(c, 2).FontName, "Arial");  // an unknown font number takes \deff
}

TEST(RtfReader, FontTableWithoutGroupsAndWithAlternatives) {
  // Fonts may be listed without braces, each ended by ';', and the {\*\falt} alternative does not
  // become part of the face name.
  TContent c =
      ReadRtf(R"({\rtf1{\fonttbl\f0\froman Tms Rmn;\f1\fswiss Helv{\*\falt Arial};}\f1 x\f0 y})");
  EXPECT_EQ(c.Text, u"xy");
  EXPECT_EQ(FormatOf(c, 0).FontName, "Helv");
  EXPECT_EQ(FormatOf(c, 1).FontName, "Tms Rmn");
}

TEST(RtfReader, ColourTableAndAuto) {
  // The table's first entry is empty, so \cf0 means auto. \cf1 and \cf2 are the two listed
  // colours, and \cf9 lies past the table.
  TContent c = ReadRtf(
      R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green128\blue255;}a\cf1 b\cf2 c\cf0 d\cf9 e\highlight2 f\highlight0 g})");
  EXPECT_EQ(c.Text, u"abcdefg");
  EXPECT_EQ(FormatOf(c, 0).Color, 0u);
  EXPECT_EQ(FormatOf(c, 1).Color, 0x0000FFu);  // COLORREF: red in the low byte
  // 0,128,255 packs as 0xFF8000: blue in the high byte, green in the middle.
  EXPECT_EQ(FormatOf(c, 2).Color, 0xFF8000u);
  EXPECT_EQ(FormatOf(c, 3).Color, 0u);  // auto
  EXPECT_EQ(FormatOf(c, 4).Color, 0u);  // beyond the table
  EXPECT_FALSE(FormatOf(c, 4).HasBackground);
  EXPECT_TRUE(FormatOf(c, 5).HasBackground);
  // \highlight indexes the same table, so entry 2 is the 0,128,255 colour; \highlight0 turns the
  // background off.
  EXPECT_EQ(FormatOf(c, 5).Background, 0xFF8000u);
  EXPECT_FALSE(FormatOf(c, 6).HasBackground);
}

TEST(RtfReader, CharacterEscapes) {
  struct {
    const char* rtf;
    const char* text;
  } const cases[] = {
      {R"({\rtf1 caf\'e9 \'80})", "café €"},
      {R"({\rtf1 a\\b\{c\}d})", "a\\b{c}d"},
      {R"({\rtf1 Gr\u252?\u223?e})", "Grüße"},
      {R"({\rtf1 \uc2\u8364xy z})", "€ z"},
      {R"({\rtf1 \uc0\u8364 x})", "€x"},
      {R"({\rtf1 \u-10179?\u-8704?!})", "\xF0\x9F\x98\x80!"},  // a surrogate pair, joined
      {R"({\rtf1 \u-10179?x})", "\xEF\xBF\xBDx"},              // half a pair
      {R"({\rtf1 \u1055\'3f\u1088\'3f})", "Пр"},
      {R"({\rtf1 {\uc1 \u945?}\u946??})", "αβ?"},  // \uc1 is the default; a group ends skipping
      {R"({\rtf1 a~\~b\emdash c\lquote d\rquote})",
       "a~\xC2\xA0"
       "b—c‘d’"},
      {R"({\rtf1 x\foo42 y\foo-7\bar z})", "xyz"},  // unknown words (and their blank) vanish
      {"{\\rtf1 a\r\nb\nc}", "abc"},
      {R"({\rtf1{\fonttbl{\f0\fcharset204 X;}{\f1\fcharset161 Y;}}\f0\'cf\'f0\f1 \'e1})", "Прα"},
      {R"({\rtf1\ansi\ansicpg1251 \'cf})", "П"},
      {R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0 \'8a\'bf})", "漢"},  // double-byte
      {R"({\rtf1 a\bin3 {}}b})", "ab"},
  };
  for (const auto& t : cases) EXPECT_EQ(U8(ReadRtf(t.rtf).Text), t.text) << t.rtf;
}

TEST(RtfReader, SkipsDestinationsThatAreNotText) {
  TContent c = ReadRtf(
      R"({\rtf1{\fonttbl{\f0 A;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
      R"({\info{\title T}{\author W}}{\*\generator G;}{\*\unknown{\nested x}y}{\pict\wmetafile8 0a0b})"
      R"({\field{\*\fldinst HYPERLINK "u"}{\fldrslt link}}{\header h}body})");
  // Only the field result survives. The font, colour, style, info, generator, unknown starred,
  // picture and header groups add nothing, which leaves "linkbody".
  EXPECT_EQ(c.Text, u"linkbody");
  // \upr holds an ANSI and a Unicode form of the same text; the Unicode one is shown.
  EXPECT_EQ(ReadRtf(R"({\rtf1 a{\upr{b?}{\*\ud{\u946?}}}c})").Text, u"aβc");
}

TEST(RtfReader, GroupsScopeFormattingAndPlainResets) {
  // \plain resets to the \deff font at 24 half-points with no attributes, but only until its group
  // closes. Each of the eight characters differs in format from its neighbour.
  TContent c = ReadRtf(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}\f1\fs20{\b\i\ul\strike a}b{\b c\b0 d}{\fs40\cf1\plain e}f\ul g\ulnone h})");
  EXPECT_EQ(c.Text, u"abcdefgh");
  const TCharFormat& a = FormatOf(c, 0);
  EXPECT_TRUE(a.Bold && a.Italic && a.Underline && a.StrikeOut);
  EXPECT_EQ(a.FontName, "Courier New");
  EXPECT_EQ(a.HalfPoints, 20);
  const TCharFormat& b = FormatOf(c, 1);
  EXPECT_FALSE(b.Bold || b.Italic || b.Underline || b.StrikeOut);
  EXPECT_TRUE(FormatOf(c, 2).Bold);
  EXPECT_FALSE(FormatOf(c, 3).Bold);
  // \plain: the default font (\deff0), 12 points, no attributes.
  EXPECT_EQ(FormatOf(c, 4).FontName, "Arial");
  EXPECT_EQ(FormatOf(c, 4).HalfPoints, 24);
  EXPECT_EQ(FormatOf(c, 5).FontName, "Courier New");  // the group ended
  EXPECT_EQ(FormatOf(c, 5).HalfPoints, 20);
  EXPECT_TRUE(FormatOf(c, 6).Underline);
  EXPECT_FALSE(FormatOf(c, 7).Underline);
  // Runs change only where the format does.
  EXPECT_EQ(c.Runs.size(), 8u);
}

TEST(RtfReader, BreaksAndTabs) {
  // \line gives \v; \par and a backslash before a newline give \r; \tab gives \t; \pard\plain add
  // no character.
  TContent c = ReadRtf("{\\rtf1 a\\line b\\par c\\tab d\\\nx\\pard\\plain y}");
  EXPECT_EQ(c.Text, u"a\vb\rc\td\rxy");
}

TEST(RtfReader, MalformedInputLoadsWhatItCan) {
  EXPECT_EQ(ReadRtf("{\\rtf1 abc").Text, u"abc");       // truncated
  EXPECT_EQ(ReadRtf("{\\rtf1 {{{{ x }").Text, u" x ");  // unclosed groups
  EXPECT_EQ(ReadRtf("{\\rtf1 a}}}} b").Text, u"a");     // text after the end
  EXPECT_EQ(ReadRtf("{\\rtf1 a\\").Text, u"a");         // a lone backslash
  EXPECT_EQ(ReadRtf("{\\rtf1 a\\'4").Text, u"a4");      // half an escape
  EXPECT_EQ(ReadRtf("{\\rtf1 \\fs999999999999999999 a").Formats.back().HalfPoints,
            richedit::kMaxHalfPoints);
  EXPECT_EQ(ReadRtf("{\\rtf1 \\u99999999999999 a").Text, u"");  // fallback 'a' skipped
  // A \bin count longer than the rest of the text swallows all of it.
  EXPECT_EQ(ReadRtf("{\\rtf1 \\bin99999999 abc").Text, u"");

  // Groups thousands deep: read with bounded state, text kept.
  std::string deep = "{\\rtf1 ";
  // With 100000 nested groups, the \b inside them still applies to x and is gone once they all
  // close before y.
  for (int i = 0; i < 100000; ++i) deep += "{\\b ";
  deep += "x";
  for (int i = 0; i < 100000; ++i) deep += "}";
  deep += "y}";
  TContent c = ReadRtf(deep);
  EXPECT_EQ(c.Text, u"xy");
  EXPECT_TRUE(FormatOf(c, 0).Bold);
  EXPECT_FALSE(FormatOf(c, 1).Bold);
}

TEST(RtfReader, PlainTextWhenNotRtf) {
  // CR LF, a lone CR and a lone LF each become one \r; the control byte 0x01 is dropped while the
  // tab stays.
  TContent c = richedit::ReadPlainText("one\r\ntwo\rthree\nfour\tx\x01");
  EXPECT_EQ(c.Text, u"one\rtwo\rthree\rfour\tx");
  // A UTF-8 byte order mark and leading blanks are skipped, and the backslash of \rtf is required.
  EXPECT_TRUE(richedit::LooksLikeRtf("\xEF\xBB\xBF  {\\rtf1}"));
  EXPECT_FALSE(richedit::LooksLikeRtf("{rtf1}"));
}

// --- Positions -------------------------------------------------------------------------------

TEST(RichEdit, CountsPositionsAsTheControlDoes) {
  // TextLength counts UTF-16 units plus one for the final mark, so an empty document is 1.
  struct {
    const char* bytes;
    int length;
  } const cases[] = {
      {"{\\rtf1 a\\line b\\par c}", 6},  // 3 characters, a line break, a paragraph end, the mark
      {"{\\rtf1 }", 1},
      {"", 1},
      {"{\\rtf1 abc\\par}", 5},
      {"{\\rtf1 \\u-10179?\\u-8704?}", 3},  // UTF-16 units
      {"ab\r\ncd", 6},                      // plain text: CR LF is one paragraph end
  };
  for (const auto& t : cases) {
    TRichEdit edit;
    // Bytes that are not RTF load as plain text, as the last case shows.
    edit.LoadFromBytes(t.bytes);
    EXPECT_EQ(edit.TextLength(), t.length) << t.bytes;
  }
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1 abc}");
  // Clear leaves only the final mark.
  edit.Clear();
  EXPECT_EQ(edit.TextLength(), 1);
}

TEST(RichEdit, LoadsFilesAndStreams) {
  TRichEdit edit;
  EXPECT_THROW(edit.LoadFromFile(kSource + "/tests/fixtures/rtf/missing.rtf"), EFileError);
  std::istringstream in("{\\rtf1 hello\\par}");
  edit.LoadFromStream(in);
  // Five letters of hello, the paragraph end and the final mark: 5 + 1 + 1.
  EXPECT_EQ(edit.TextLength(), 7);
}

// --- Pages -----------------------------------------------------------------------------------

TEST(RichEdit, DrawsOurExportedRtfLineByLine) {
  TRichEdit edit;
  edit.LoadFromFile(kSource + "/tests/syntax/reference/strings.java.rtf");
  TPages pages = PrintAll(edit);
  ASSERT_EQ(pages.Pages.size(), 1u);
  // A single page returns TextLength()-1, which is what ends the page loop.
  EXPECT_EQ(pages.Returned[0], edit.TextLength() - 1);
  // Each non-blank source line must be drawn exactly, with tabs found from the gaps between runs.
  EXPECT_EQ(DrawnLines(pages.Pages[0]),
            NonEmpty(SourceLines(kSource + "/tests/syntax/input/strings.java")));

  // Courier New at \fs20 (13 pixels): keywords bold blue, strings maroon, the rest black.
  int keywords = 0, strings = 0;
  for (const TDrawn& d : pages.Pages[0]) {
    // \fs20 is 10 points, which is 13 pixels at 96 pixels per inch, given as a negative height,
    // meaning character height.
    EXPECT_EQ(d.Font.Height, -13);
    EXPECT_FALSE(d.Opaque);
    if (d.Chars == u"int" || d.Chars == u"char") {
      ++keywords;
      // COLORREF 0xFF0000 is blue, since red is in the low byte.
      EXPECT_EQ(d.Color, 0xFF0000u);
      // Weight 700 is bold and 400 is normal.
      EXPECT_EQ(d.Font.Weight, 700);
      EXPECT_EQ(d.Font.FaceName, u"Courier New");
    } else if (d.Chars == u"\"Hello, world\"") {
      ++strings;
      EXPECT_EQ(d.Color, 0x000080u);
      EXPECT_EQ(d.Font.Weight, 400);
    }
  }
  EXPECT_EQ(keywords, 6);
  EXPECT_EQ(strings, 1);

  // The first line sits at the rectangle's top left; lines follow one line height apart.
  ASSERT_FALSE(pages.Pages[0].empty());
  EXPECT_EQ(pages.Pages[0][0].At, (TPointL{kLeftPx, kTopPx}));
}

TEST(RichEdit, GreekCyrillicAndCjkReachThePage) {
  TRichEdit edit;
  edit.LoadFromFile(kSource + "/tests/syntax/reference/comments.java.rtf");
  TPages pages = PrintAll(edit);
  ASSERT_EQ(pages.Pages.size(), 1u);
  auto lines = DrawnLines(pages.Pages[0]);
  auto expected = NonEmpty(SourceLines(kSource + "/tests/syntax/input/comments.java"));
  EXPECT_EQ(lines, expected);

  TFont courier;
  courier.Name = "Courier New";
  courier.SetHeight(-13);
  // The face the control substitutes for 漢 at this font. The drawn CJK run must use exactly that
  // face, whatever it is.
  const std::u16string cjkFamily = U(FallbackFamilyFor(U'漢', courier));
  ASSERT_FALSE(cjkFamily.empty());
  bool sawCjk = false;
  for (const TDrawn& d : pages.Pages[0]) {
    if (d.Chars.find(u'漢') != std::u16string::npos) {
      sawCjk = true;
      EXPECT_EQ(d.Chars, u"漢字");  // the fallback run holds just the characters it draws
      EXPECT_EQ(d.Font.FaceName, cjkFamily);
      EXPECT_NE(d.Font.FaceName, u"Courier New");
    } else {
      EXPECT_EQ(d.Font.FaceName, u"Courier New");
    }
  }
  EXPECT_TRUE(sawCjk);
}

TEST(RichEdit, LongLinesWrapAfterBlanksInsideTheRectangle) {
  std::string words;
  // The words total 410 characters, while a 300-pixel line of 8-pixel characters holds 37, so the
  // paragraph must wrap many times.
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
  // 150 x's with no blank, so the only place to break is between characters.
  const std::string unbroken(150, 'x');
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 " + words + "\\par " +
                     unbroken + "}");
  const TRectL narrow{375, 375, 375 + 4500, 12000};  // 300 pixels
  TPages pages = PrintAll(edit, narrow);
  ASSERT_EQ(pages.Pages.size(), 1u);
  auto lines = DrawnLines(pages.Pages[0]);
  ASSERT_GT(lines.size(), 4u);
  std::string joined;
  for (const auto& l : lines) joined += l;
  // Joining the lines gives back the text exactly, so wrapping drops no blank and the paragraph
  // end adds none.
  EXPECT_EQ(joined, words + unbroken);
  for (const TDrawn& d : pages.Pages[0]) {
    // Blanks at a line's end may hang over the edge; the ink stays inside.
    std::int32_t right = d.At.X;
    std::int32_t ink = d.At.X;
    for (std::size_t i = 0; i < d.Chars.size(); ++i) {
      right += d.Dx[i];
      if (d.Chars[i] != u' ') ink = right;
    }
    // 325 is the narrow rectangle's right edge in pixels: left 25 plus 4500 / 15 = 300.
    EXPECT_LE(ink, 25 + 300) << U8(d.Chars);
  }
  // Word lines break after blanks: each starts a word; the long word breaks between characters.
  for (const auto& l : lines) {
    if (l[0] == 'w') {
      // A line beginning with 'w' holds whole words and ends on the blank after its last one.
      EXPECT_EQ(l.back(), ' ') << l;
    } else {
      EXPECT_EQ(l.find_first_not_of('x'), std::string::npos) << l;
    }
  }
}

TEST(RichEdit, TabsStopEvery720TwipsFromTheLeftEdge) {
  TRichEdit edit;
  // The second line starts with two tabs, so c lands on the second stop. On the third line, ten
  // 8-pixel characters end at 80 pixels, past the stop at 48, so d moves to 96.
  edit.LoadFromBytes(
      "{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 a\\tab b\\line \\tab\\tab c\\line "
      "abcdefghij\\tab d}");
  TPages pages = PrintAll(edit);
  ASSERT_EQ(pages.Pages.size(), 1u);
  std::map<std::u16string, std::int32_t> x;
  // Keyed by run text; each of a, b, c and d is drawn as its own run.
  for (const TDrawn& d : pages.Pages[0]) x[d.Chars] = d.At.X;
  EXPECT_EQ(x[u"a"], kLeftPx);
  EXPECT_EQ(x[u"b"], kLeftPx + 48);  // 720 twips at 96 pixels per inch
  EXPECT_EQ(x[u"c"], kLeftPx + 96);
  EXPECT_EQ(x[u"d"], kLeftPx + 96);  // ten characters of 8 pixels pass the first stop
}

TEST(RichEdit, PagesContinueWhereThePreviousEnded) {
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Courier New;}}\\f0\\fs20 ";
  std::vector<std::string> expected;
  for (int i = 0; i < 200; ++i) {
    expected.push_back("line " + std::to_string(i));
    // Every third line ends a paragraph and the others use \line, so page breaks fall after both
    // kinds.
    rtf += expected.back() + (i % 3 == 0 ? "\\par " : "\\line ");
  }
  rtf += "}";
  TRichEdit edit;
  edit.LoadFromBytes(rtf);
  TPages pages = PrintAll(edit);
  ASSERT_GT(pages.Pages.size(), 2u);
  std::vector<std::string> all;
  for (std::size_t p = 0; p < pages.Pages.size(); ++p) {
    if (p + 1 < pages.Pages.size()) {
      // Every page but the last returns a position short of the end and past the previous page's,
      // so the loop always advances.
      EXPECT_LT(pages.Returned[p], edit.TextLength() - 1);
      EXPECT_GT(pages.Returned[p], p == 0 ? 0 : pages.Returned[p - 1]);
    }
    // Taking 15 pixels as a line's height, no line may cross the rectangle's bottom at 12000 / 15
    // = 800 pixels.
    for (const TDrawn& d : pages.Pages[p]) EXPECT_LT(d.At.Y + 15, 800) << U8(d.Chars);
    for (auto& l : DrawnLines(pages.Pages[p])) all.push_back(l);
  }
  EXPECT_EQ(all, expected);  // no line lost or drawn twice

  // A page laid out anew (formatting released) from the same position draws the same records.
  edit.ReleaseFormatting();
  TEmfWriter a(816, 1056), b(816, 1056);
  const int second = pages.Returned[0];
  EXPECT_EQ(edit.FormatRange(a, kPageRect, second, -1), pages.Returned[1]);
  edit.ReleaseFormatting();
  EXPECT_EQ(edit.FormatRange(b, kPageRect, second, -1), pages.Returned[1]);
  EXPECT_EQ(a.Finish(), b.Finish());
}

TEST(RichEdit, PageByPageDrawsWhatOneTallPageDraws) {
  // Long enough that the measured window slides many times, with paragraphs longer than it,
  // wrapped lines crossing pages, surrogate pairs and fallback faces (Greek, CJK, an emoji).
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Courier New;}{\\f1 Arial;}}\\f0\\fs20 ";
  // 1500 lines: every seventh uses the second face at \fs28, every fifth is joined to the next by
  // \line, and every 250th carries 900 words that wrap over many lines.
  for (int i = 0; i < 1500; ++i) {
    rtf += i % 7 == 0 ? "{\\f1\\fs28 " : "{";
    rtf += "line " + std::to_string(i) + " \\u945?\\u946? \\u28450?\\u-10179?\\u-8704?";
    if (i % 250 == 0)
      for (int w = 0; w < 900; ++w) rtf += " word" + std::to_string(w);
    rtf += i % 5 == 0 ? "}\\line " : "}\\par ";
  }
  rtf += "}";
  TRichEdit edit;
  edit.LoadFromBytes(rtf);
  const TPages pages = PrintAll(edit, kPageRect, 1000);
  ASSERT_GT(pages.Pages.size(), 20u);
  ASSERT_EQ(pages.Returned.back(), edit.TextLength() - 1);
  // A rectangle 2000 inches tall holds the whole document on one page; maxPages 1 stops after it.
  const TPages tall = PrintAll(edit, TRectL{375, 375, 11250, 375 + 1440 * 2000}, 1);
  ASSERT_EQ(tall.Pages.size(), 1u);

  // Y is left out, since each page starts again at the top. Text, x, advances and face must match
  // record by record.
  auto drawn = [](const std::vector<std::vector<TDrawn>>& all) {
    std::vector<std::tuple<std::u16string, std::int32_t, std::vector<std::int32_t>, std::u16string>>
        out;
    for (const auto& page : all)
      for (const TDrawn& d : page) out.emplace_back(d.Chars, d.At.X, d.Dx, d.Font.FaceName);
    return out;
  };
  const auto paged = drawn(pages.Pages);
  const auto whole = drawn(tall.Pages);
  ASSERT_EQ(paged.size(), whole.size());
  for (std::size_t i = 0; i < paged.size(); ++i) ASSERT_EQ(paged[i], whole[i]) << i;
}

TEST(RichEdit, CpMaxLimitsTheRange) {
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1 one\\line two\\line three}");
  TEmfWriter canvas(816, 1056);
  // cpMin 4 and cpMax 7 cover "two" (positions 4 to 6, after "one" and its line break). The call
  // returns cpMax as the place where drawing stopped.
  EXPECT_EQ(edit.FormatRange(canvas, kPageRect, 4, 7), 7);
  auto page = ReadPage(canvas.Finish());
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].Chars, u"two");
}

TEST(RichEdit, EmptyDocumentDrawsNothingAndEndsThePageLoop) {
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}}");
  TPages pages = PrintAll(edit);
  ASSERT_EQ(pages.Pages.size(), 1u);
  // Only the final mark exists, so the first page returns 0, which equals TextLength()-1 and ends
  // the loop after one empty page.
  EXPECT_EQ(pages.Returned[0], 0);
  EXPECT_EQ(pages.Returned[0], edit.TextLength() - 1);
  EXPECT_TRUE(pages.Pages[0].empty());
}

TEST(RichEdit, NothingToFormatGivesMinusOne) {
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1 abc}");
  TEmfWriter canvas(816, 1056);
  // In turn: a rectangle with no width, one with no height, a start past the text (length 4), a
  // negative start, and cpMax before cpMin. Each draws nothing and returns -1.
  EXPECT_EQ(edit.FormatRange(canvas, TRectL{375, 375, 375, 12000}, 0, -1), -1);
  EXPECT_EQ(edit.FormatRange(canvas, TRectL{375, 375, 11250, 375}, 0, -1), -1);
  EXPECT_EQ(edit.FormatRange(canvas, kPageRect, 5, -1), -1);
  EXPECT_EQ(edit.FormatRange(canvas, kPageRect, -2, -1), -1);
  EXPECT_EQ(edit.FormatRange(canvas, kPageRect, 2, 1), -1);
}

TEST(RichEdit, HighlightedRunsAreOpaque) {
  TRichEdit edit;
  edit.LoadFromBytes("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}a {\\highlight1 marked} b}");
  TPages pages = PrintAll(edit);
  // Three runs: "a " before the group, the highlighted word, then " b". Only the middle one has an
  // opaque background.
  ASSERT_EQ(pages.Pages[0].size(), 3u);
  EXPECT_FALSE(pages.Pages[0][0].Opaque);
  EXPECT_TRUE(pages.Pages[0][1].Opaque);
  // The highlight colour 255,255,0 as a COLORREF is 0x00FFFF.
  EXPECT_EQ(pages.Pages[0][1].BkColor, 0x00FFFFu);
  EXPECT_FALSE(pages.Pages[0][2].Opaque);
}

TEST(RichEdit, ReadsRtfFromLibreOffice) {
  // tests/fixtures/rtf/libreoffice.rtf: libreoffice.fodt converted by
  // "soffice --headless --convert-to rtf".
  TRichEdit edit;
  edit.LoadFromFile(kSource + "/tests/fixtures/rtf/libreoffice.rtf");
  TPages pages = PrintAll(edit);
  ASSERT_EQ(pages.Pages.size(), 1u);
  // The document is another program's RTF; it must draw these three lines, with a tab between Name
  // and Value.
  EXPECT_EQ(DrawnLines(pages.Pages[0]),
            (std::vector<std::string>{"Quillmark reads rich text from another program.",
                                      "Name\tValue", "Grüße, café, Привет."}));
  for (const TDrawn& d : pages.Pages[0]) {
    EXPECT_EQ(d.Font.FaceName, u"Liberation Serif");
    EXPECT_EQ(d.Font.Height, -16);  // 12 points
    if (d.Chars == u"rich") {
      EXPECT_EQ(d.Font.Weight, 700);
    }
    if (d.Chars == u"another") {
      EXPECT_EQ(d.Font.Italic, 1);
      // COLORREF 0x0000C0 is red at 192.
      EXPECT_EQ(d.Color, 0x0000C0u);
    }
  }
}

}  // namespace
