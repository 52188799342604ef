// The PDF file frame: primitives, the catalog and page dictionary texts, the date suffix, and a
// one-page document compared byte for byte with what the format rules give.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

#include "PdfTestUtil.h"
#include "gtFilters.h"

using namespace pdf_test;

namespace {

// Upper-case hex of ASCII text as UTF-16BE with the FE FF mark, worked out by hand here.
std::string Utf16Hex(const std::string& ascii) {
  // Each byte becomes "00" plus its two hex digits after the FEFF mark. For example, "A" gives
  // FEFF0041, the /Title of the outline test below.
  static const char* digits = "0123456789ABCDEF";
  std::string s = "FEFF";
  for (unsigned char c : ascii) {
    s += "00";
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// Two digits per byte with no mark: this is the form the date and the link URI take in the file.
std::string AsciiHex(const std::string& ascii) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : ascii) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// Cross-reference offsets are ten digits wide, so 17 becomes "0000000017".
std::string Pad10(std::size_t v) {
  std::string s = std::to_string(v);
  return std::string(10 - s.size(), '0') + s;
}

// The expected file for one empty Letter page, uncompressed, with the fixed clock.
std::string ExpectedOneEmptyPage() {
  // The two header lines are 17 bytes together, the size the header test expects, so object 1
  // begins at offset 17.
  std::string f = "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\n";
  // The offsets are indexed by object number. Slot 0 stays unused because entry 0 of the table is
  // the free-list head.
  std::size_t off[9] = {};
  // The offset is taken before the text is appended, so it points at the first digit of "n 0 obj".
  auto obj = [&](int n, const std::string& text) {
    off[n] = f.size();
    f += text;
  };
  // Objects appear in the order 1, 6, 7, 8, 2, 5, 4, 3, not by number; only the cross-reference
  // table lists them by number.
  obj(1,
      "1 0 obj\r\n<<\r\n/Type/Catalog/Pages 2 0 R/PageMode/UseNone/PageLayout/OneColumn"
      "/ViewerPreferences << >>\r\n>>\r\nendobj\r\n");
  // The MediaBox is Letter, 612 × 792 points. Dur 1 and the /R transition match the default
  // presentation settings checked in DefaultSettings.
  obj(6,
      "6 0 obj\r\n<<\r\n/Type/Page/Parent 2 0 R/MediaBox [0 0 612.0000 792.0000]/Resources 5 0 R"
      "/Contents 7 0 R/Dur 1/Trans <</Type/Trans/D 1/S/R >>\r\n>>\r\nendobj\r\n");
  // An identity cm inside q, then the whole MediaBox filled white, each drawing step wrapped in
  // its own q/Q.
  const std::string content =
      "q 1.0000 0 0 1.0000 0 0 cm\r\n"
      "\r\nq\r\n1.0000 1.0000 1.0000 rg n 0.0000 0.0000 612.0000 792.0000 re f \r\n\r\nQ"
      "\r\nQ\r\n";
  // The length is an indirect reference, so object 8 can carry the byte count after the stream is
  // written.
  obj(7, "7 0 obj\r\n<<\r\n/Length 8 0 R\r\n>>\r\nstream\r\n" + content +
             "\r\nendstream\r\nendobj\r\n");
  // The count covers the content only, not the CRLF that precedes endstream.
  obj(8, "8 0 obj\r\n" + std::to_string(content.size()) + "\r\nendobj\r\n");
  obj(2, "2 0 obj\r\n<<\r\n/Type/Pages/Count 1/Kids [6 0 R]\r\n>>\r\nendobj\r\n");
  obj(5, "5 0 obj\r\n<<\r\n/ProcSet 4 0 R\r\n>>\r\nendobj\r\n");
  obj(4, "4 0 obj\r\n[/PDF /Text /ImageC]\r\nendobj\r\n");
  // Both dates come from the fixed clock and are written as hex strings.
  const std::string date = AsciiHex(kFixedPDFDate);
  obj(3, "3 0 obj\r\n<<\r\n/CreationDate <" + date + ">/ModDate <" + date + ">/Producer <" +
             Utf16Hex("Brackwell Pagewright V2.11") + ">\r\n>>\r\nendobj\r\n");
  // This offset is taken before "xref" is appended, because startxref must point at that keyword.
  const std::size_t xref = f.size();
  // "0 9" declares nine entries, objects 0 to 8. Entry 0 is the free head with generation 65535.
  f += "xref\r\n0 9\r\n0000000000 65535 f\r\n";
  // Each entry is exactly 20 bytes: ten digits, space, five-digit generation, space, n and CRLF.
  for (int n = 1; n <= 8; ++n) f += Pad10(off[n]) + " 00000 n\r\n";
  // /Size 9 equals the number of entries in the table.
  f += "trailer\r\n<<\r\n/Root 1 0 R/Info 3 0 R/Size 9\r\n>>\r\nstartxref\r\n" +
       std::to_string(xref) + "\r\n%%EOF";
  return f;
}

// Compression is off so the content stream stays readable and can be compared byte for byte.
std::string OneEmptyPage() {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  return WriteToMemory(e);
}

// The comma marks the decimal point and the dot groups every three digits. A C++ stream created
// while this facet is global writes 3.5 as 3,5.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

}  // namespace

TEST(PdfPrimitives, FormatPDFNumber) {
  // Every number gets four decimals: 0.33333 rounds to 0.3333, and -0.00001 rounds to zero and is
  // written without a sign, like -0.0.
  EXPECT_EQ(FormatPDFNumber(612), "612.0000");
  EXPECT_EQ(FormatPDFNumber(-3.5), "-3.5000");
  EXPECT_EQ(FormatPDFNumber(0), "0.0000");
  EXPECT_EQ(FormatPDFNumber(-0.0), "0.0000");
  EXPECT_EQ(FormatPDFNumber(-0.00001), "0.0000");
  EXPECT_EQ(FormatPDFNumber(1234567.25), "1234567.2500");
  EXPECT_EQ(FormatPDFNumber(0.33333), "0.3333");
  EXPECT_EQ(FormatPDFNumber(595.27440), "595.2744");
}

TEST(PdfPrimitives, FormatPDFColor) {
  // Each channel is divided by 255: 128/255 = 0.50196, which is written as 0.5020.
  EXPECT_EQ(FormatPDFColor(clWhite), "1.0000 1.0000 1.0000");
  EXPECT_EQ(FormatPDFColor(RGB(255, 0, 128)), "1.0000 0.0000 0.5020");
}

TEST(PdfPrimitives, ObjectRefAndEscape) {
  EXPECT_EQ(ObjectRef(12), "12 0 R");
  // Parentheses and backslashes get a backslash in front, and four control characters get their
  // letter escapes.
  EXPECT_EQ(EscapePDFString("a(b)c\\"), "a\\(b\\)c\\\\");
  EXPECT_EQ(EscapePDFString("\b\n\f\r"), "\\b\\n\\f\\r");
  // A tab is expanded to spaces up to the next multiple of 8 columns: after "ab" that is 6 spaces,
  // alone it is 8, and after 8 characters it is 8 again.
  EXPECT_EQ(EscapePDFString("ab\tc"), "ab      c");
  EXPECT_EQ(EscapePDFString("\t"), "        ");
  EXPECT_EQ(EscapePDFString("12345678\tx"), "12345678        x");
}

TEST(PdfPrimitives, HeaderAndXRefLine) {
  // The two header lines total 17 bytes.
  EXPECT_EQ(PDFHeader().size(), 17u);
  // The fixed 20-byte width lets a reader seek to entry n at 20 × n.
  EXPECT_EQ(XRefLine(17), "0000000017 00000 n\r\n");
  EXPECT_EQ(XRefLine(17).size(), 20u);
}

// The bias is in minutes with the opposite sign of the offset: -60 gives +01'00' and 30 gives
// -00'30'. Minutes are kept, as in -765, which gives +12'45'.
TEST(PdfPrimitives, TimeZoneSuffixes) {
  struct Row {
    int bias;
    const char* suffix;
  };
  const Row rows[] = {
      {-60, "+01'00'"},  {300, "-05'00'"}, {-330, "+05'30'"}, {0, "+00'00'"},   {210, "-03'30'"},
      {-765, "+12'45'"}, {600, "-10'00'"}, {30, "-00'30'"},   {-45, "+00'45'"},
  };
  for (const auto& r : rows) EXPECT_EQ(TimeZoneSuffix(r.bias), r.suffix) << r.bias;
  // The fields are year, month, day, hour, minute, second and bias, written as D:YYYYMMDDHHmmSS
  // followed by the suffix.
  EXPECT_EQ(FormatDocumentDate({2024, 1, 31, 15, 45, 12, -60}), "D:20240131154512+01'00'");
  EXPECT_EQ(FormatDocumentDate({2024, 1, 31, 15, 45, 12, 300}), "D:20240131154512-05'00'");
  EXPECT_EQ(FormatDocumentDate({1999, 12, 3, 4, 5, 6, 0}), "D:19991203040506+00'00'");
}

// The clock reads the offset in force now, daylight saving included, from the TZ the process has.
TEST(PdfPrimitives, SystemClockTakesTheOffsetInForce) {
  // TZ is copied before it is changed, so the later tests run under the process's own zone.
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  // In POSIX TZ strings a positive offset is west. "ABC-5:45" is 5 h 45 min east, bias -345. The
  // last zone switches to daylight time at day 0 and back at day 365, hour 24, so it is an hour
  // ahead all year.
  const struct {
    const char* tz;
    int bias;
  } zones[] = {{"ABC-5:45", -345},            // east of UTC, no daylight saving
               {"ABC+0:30", 30},              // half an hour west
               {"ABC0DEF,0/0,365/24", -60}};  // daylight saving all year: one hour east
  for (const auto& z : zones) {
    ::setenv("TZ", z.tz, 1);
    EXPECT_EQ(SystemPDFClock().BiasMinutes, z.bias) << z.tz;
  }
  // TZ is restored or removed as it was, then tzset makes the C library read it again.
  if (saved)
    ::setenv("TZ", previous.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
}

TEST(PdfStructure, OneEmptyPageIsByteExact) {
  const std::string got = OneEmptyPage();
  const std::string want = ExpectedOneEmptyPage();
  EXPECT_EQ(got, want);
}

TEST(PdfStructure, XRefLinesPointAtTheFirstDigitOfEachObject) {
  const std::string f = OneEmptyPage();
  const auto xref = f.find("xref\r\n0 9\r\n");
  ASSERT_NE(xref, std::string::npos);
  // Skipping "xref\r\n0 9\r\n", 6 + 5 = 11 bytes, lands on entry 0.
  std::size_t pos = xref + 11;
  EXPECT_EQ(f.substr(pos, 20), "0000000000 65535 f\r\n");
  for (int n = 1; n <= 8; ++n) {
    const std::string line = f.substr(pos + 20 * static_cast<std::size_t>(n), 20);
    ASSERT_EQ(line.size(), 20u);
    EXPECT_EQ(line.substr(10), " 00000 n\r\n");
    const auto offset = std::stoul(line.substr(0, 10));
    // The offset must land on "n 0 obj": the digits of n plus the 6 characters " 0 obj".
    EXPECT_EQ(f.compare(offset, std::to_string(n).size() + 6, std::to_string(n) + " 0 obj"), 0)
        << n;
  }
  // Nine 20-byte entries take 180 bytes, and the trailer follows right after them.
  EXPECT_EQ(f.substr(pos + 180, 9), "trailer\r\n");
}

TEST(PdfStructure, CommaLocaleChangesNothing) {
  const std::string before = OneEmptyPage();
  // locale::global returns the previous global locale, which is kept so it can be restored at the
  // end.
  const std::locale saved =
      std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  // A comma locale of the C library too, where one is installed.
  const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
  // The first name the C library accepts is kept. If none is installed, only the C++ locale is
  // changed.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) break;
  EXPECT_EQ(FormatPDFNumber(612), "612.0000");
  EXPECT_EQ(FormatPDFNumber(-3.5), "-3.5000");
  EXPECT_EQ(FormatPDFColor(RGB(255, 0, 128)), "1.0000 0.0000 0.5020");
  const std::string after = OneEmptyPage();
  // The C locale is restored first, then the C++ one, so later tests see neither change.
  std::setlocale(LC_NUMERIC, savedC.c_str());
  std::locale::global(saved);
  EXPECT_EQ(before, after);
  // Even under the comma locales, the MediaBox numbers still use points.
  EXPECT_NE(after.find("612.0000 792.0000"), std::string::npos);
}

TEST(PdfStructure, CompressedContentInflatesToTheSameStream) {
  TgtPDFEngine e;
  Prepare(e);
  const std::string f = WriteToMemory(e);
  EXPECT_NE(f.find("7 0 obj\r\n<<\r\n/Length 8 0 R/Filter /FlateDecode\r\n>>\r\nstream\r\n"),
            std::string::npos);
  // The first "stream\r\n" is in object 7, the only stream on this page. Adding 8 skips the
  // keyword and its CRLF.
  const auto start = f.find("stream\r\n") + 8;
  const auto end = f.find("\r\nendstream");
  EXPECT_EQ(InflateBytes(f.substr(start, end - start)),
            "q 1.0000 0 0 1.0000 0 0 cm\r\n\r\nq\r\n1.0000 1.0000 1.0000 rg n 0.0000 0.0000 "
            "612.0000 792.0000 re f "
            "\r\n\r\nQ\r\nQ\r\n");
  // Object 8 holds the compressed byte count, the size of the stream as stored.
  EXPECT_NE(f.find("8 0 obj\r\n" + std::to_string(end - start) + "\r\nendobj\r\n"),
            std::string::npos);
}

TEST(PdfStructure, DefaultSettings) {
  TgtPDFEngine e;
  EXPECT_EQ(e.FileExtension, "pdf");
  EXPECT_EQ(e.FileDescription, "Adobe PDF Files");
  EXPECT_EQ(e.Capabilities(), 0x0387);
  EXPECT_TRUE(e.Compression.Enabled);
  EXPECT_EQ(e.Compression.Level, TgtCompressionLevel::clMaxCompress);
  EXPECT_FALSE(e.Encryption.Enabled);
  EXPECT_EQ(e.Encryption.Level, TgtEncryptionLevel::el128bit);
  EXPECT_EQ(e.Encryption.UserPermissions, TgtUserPermissions::All());
  EXPECT_EQ(e.ViewerPreferences.PageLayout, TgtPageLayout::plOneColumn);
  EXPECT_EQ(e.ViewerPreferences.PageMode, TgtPageMode::pmUseNone);
  EXPECT_EQ(e.ViewerPreferences.PresentationMode.Duration, 1);
  EXPECT_EQ(e.PDFPreferences.EmbedTrueTypeFonts, TgtTTFontEmbedding::etfNone);
  EXPECT_EQ(e.FontEncoding, TgtPDFFontEncoding::feWinAnsiEncoding);
  EXPECT_STREQ(PDFFontEncodingName(TgtPDFFontEncoding::fePDFDocEncoding), "PDFDocEncoding");
  EXPECT_FALSE(e.BiDi);
  EXPECT_TRUE(e.FontEmbedExcludeList().empty());
  // PNG output is refused and JPEG is accepted; the return value tells which.
  EXPECT_FALSE(e.ImageSettings.SetOutputImageFormat(TgtOutputImageFormat::ifPNG));
  EXPECT_TRUE(e.ImageSettings.SetOutputImageFormat(TgtOutputImageFormat::ifJPEG));
}

TEST(PdfStructure, CatalogWithEveryViewerPreference) {
  TgtPDFEngine e;
  Prepare(e);
  auto& v = e.ViewerPreferences;
  v.PageMode = TgtPageMode::pmFullScreen;
  v.NonFullScreenPageMode = TgtNonFullScreenPageMode::nfspmUseThumbs;
  v.PageLayout = TgtPageLayout::plTwoColumnRight;
  // Each flag that is true is written into ViewerPreferences in a fixed order, ending with
  // NonFullScreenPageMode.
  v.CenterWindow = v.FitWindow = v.HideWindowUI = v.HideMenuBar = v.HideToolBar = true;
  const std::string f = WriteToMemory(e);
  EXPECT_NE(
      f.find(
          "1 0 obj\r\n<<\r\n/Type/Catalog/Pages 2 0 R/PageMode/FullScreen/PageLayout/TwoColumnRight"
          "/ViewerPreferences <</CenterWindow true/FitWindow true/HideWindowUI true/HideMenubar "
          "true"
          "/HideToolbar true/NonFullScreenPageMode/UseThumbs >>\r\n>>\r\nendobj\r\n"),
      std::string::npos);
}

TEST(PdfStructure, NonFullScreenModeOnlyInFullScreen) {
  TgtPDFEngine e;
  Prepare(e);
  // The non-full-screen mode is written only with pmFullScreen, so here the ViewerPreferences
  // dictionary stays empty.
  e.ViewerPreferences.PageMode = TgtPageMode::pmUseThumbs;
  e.ViewerPreferences.NonFullScreenPageMode = TgtNonFullScreenPageMode::nfspmUseOutlines;
  const std::string f = WriteToMemory(e);
  EXPECT_NE(f.find("/PageMode/UseThumbs/PageLayout/OneColumn/ViewerPreferences << >>"),
            std::string::npos);
}

TEST(PdfStructure, TransitionStyles) {
  const char* const styles[] = {"/R",
                                "/Split/Dm/H/M/I",
                                "/Split/Dm/H/M/O",
                                "/Split/Dm/V/M/I",
                                "/Split/Dm/V/M/O",
                                "/Blinds/Dm/H",
                                "/Blinds/Dm/V",
                                "/Box/M/I",
                                "/Box/M/O",
                                "/Wipe/Di 0",
                                "/Wipe/Di 90",
                                "/Wipe/Di 180",
                                "/Wipe/Di 270",
                                "/Dissolve",
                                "/Glitter/Di 0",
                                "/Glitter/Di 270",
                                "/Glitter/Di 315"};
  for (int i = 0; i < 17; ++i) {
    TgtPDFEngine e;
    Prepare(e);
    // The effects are cast from 0 to 16 in enum order, each matching one row of styles. The
    // duration appears both as Dur and as the transition's D.
    e.ViewerPreferences.PresentationMode.TransitionEffect = static_cast<TgtTransitionEffect>(i);
    e.ViewerPreferences.PresentationMode.Duration = 3;
    const std::string f = WriteToMemory(e);
    EXPECT_NE(f.find("/Contents 7 0 R/Dur 3/Trans <</Type/Trans/D 3/S" + std::string(styles[i]) +
                     " >>\r\n>>"),
              std::string::npos)
        << i;
  }
}

TEST(PdfStructure, SecondPageOnly) {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  // Two pages are drawn, but only the second is written. It gets the same numbers as a one-page
  // document: the catalog at offset 17, the page as object 6 and /Size 9.
  e.PagesToRender = "2";
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  e.NewPage();
  e.EndDoc();
  const std::string f = out.str();
  EXPECT_EQ(f.find("1 0 obj"), 17u);
  EXPECT_LT(f.find("1 0 obj"), f.find("6 0 obj"));
  EXPECT_NE(f.find("2 0 obj\r\n<<\r\n/Type/Pages/Count 1/Kids [6 0 R]\r\n>>"), std::string::npos);
  EXPECT_NE(f.find("/Size 9"), std::string::npos);
}

TEST(PdfStructure, InformationDictionarySkipsBlankEntries) {
  TgtPDFEngine e;
  Prepare(e);
  // An author of spaces only is left out. Creator and Title are written as UTF-16BE hex, with
  // Creator first.
  e.DocInfo.Author = u"   ";
  e.DocInfo.Title = u"T";
  e.DocInfo.Creator = u"C";
  const std::string f = WriteToMemory(e);
  EXPECT_EQ(f.find("/Author"), std::string::npos);
  EXPECT_NE(f.find(">/Creator <FEFF0043>/Title <FEFF0054>\r\n>>"), std::string::npos);
}

TEST(PdfStructure, SecondDocumentRestartsNumbering) {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  const std::string first = WriteToMemory(e);
  // The same engine run twice writes identical bytes, so object numbers and offsets start over
  // with each document.
  const std::string second = WriteToMemory(e);
  EXPECT_EQ(first, second);
}

TEST(PdfStructure, OutlineTree) {
  TgtPDFEngine e;
  Prepare(e);
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  e.NewPage();
  // The entry at y = 96 on page 1 lands at 792 - 0.75 × 96 = 720 on page object 7. A1 at y = 0 on
  // page 2 lands at 792 on page object 10. Each call returns the next entry index.
  ASSERT_EQ(e.AddTOCEntry(u"A", -1, 1, 96), 0);
  ASSERT_EQ(e.AddTOCEntry(u"A1", 0, 2, 0), 1);
  // The spaces around the address are trimmed in the URI that is written.
  ASSERT_EQ(e.AddTOCLinkEntry(u"B", -1, " http://x "), 2);
  e.EndDoc();
  const std::string f = out.str();
  // Catalog takes 6 for the outline root; pages 7 and 10; items 13 (A), 14 (B), 15 (A1).
  EXPECT_NE(f.find("/Type/Catalog/Pages 2 0 R/Outlines 6 0 R/PageMode"), std::string::npos);
  // B is the last top-level item, so it has a Prev and no Next.
  EXPECT_NE(f.find("14 0 obj\r\n<<\r\n/Title <FEFF0042>/A <</S /URI /URI<" + AsciiHex("http://x") +
                   "> >>/Parent 6 0 R/Prev 13 0 R\r\n>>"),
            std::string::npos);
  EXPECT_NE(f.find("15 0 obj\r\n<<\r\n/Title <FEFF00410031>/Dest [10 0 R /XYZ 0.0000 792.0000 "
                   "null]/Parent 13 0 R\r\n>>"),
            std::string::npos);
  // A's only child is A1, so First and Last are both 15 and Count is 1.
  EXPECT_NE(
      f.find(
          "13 0 obj\r\n<<\r\n/Title <FEFF0041>/Dest [7 0 R /XYZ 0.0000 720.0000 null]/Parent 6 0 R"
          "/Next 14 0 R/First 15 0 R/Last 15 0 R/Count 1\r\n>>"),
      std::string::npos);
  // The root counts only the two top-level items.
  EXPECT_NE(f.find("6 0 obj\r\n<<\r\n/First 13 0 R/Last 14 0 R/Count 2\r\n>>"), std::string::npos);
  // Objects 0 to 15 give /Size 16.
  EXPECT_NE(f.find("/Size 16"), std::string::npos);
}
