// SVG pages read back by outside programs: every page of a real Java file rendered by
// rsvg-convert, its text parsed as XML (python3's xml.etree, through svg_pages.py) and compared
// with the source, pictures and links found by the reader, and the ink of a page compared with
// the PDF page of the same source rendered by pdftoppm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DocumentExport.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "RequireTool.h"
#include "RunCommand.h"
#include "SvgTestUtil.h"
#include "TextUtils.h"
#include "gtPDFEng.h"

using namespace svg_test;
using test_run::RunCommand;
namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(QUILLMARK_SOURCE_DIR) / "tests/fixtures/java/LedgerService.java";
const std::string kScript = (fs::path(QUILLMARK_SOURCE_DIR) / "tests/svg/svg_pages.py").string();

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::vector<std::string> Export(TgtCustomDocumentEngine& engine, const std::string& target) {
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());
  engine.SetMeasurementUnit(TgtUnitType::muPixels);
  return ExportSourceToEngine(parser, kSource.string(), engine, target, TDocumentExportOptions{});
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

TEST(SvgReaders, EveryPageRendersAndHoldsTheSourceLinesOfThatPage) {
  if (!RequireTool({"rsvg-convert", "python3"})) return;
  TScratchFolder dir;
  TgtSVGEngine svg;
  const auto pages = Export(svg, dir.File("ledger.java"));
  ASSERT_GE(pages.size(), 2u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(pages[i], dir.File("ledger" + std::to_string(i + 1) + ".svg"));
    const auto r =
        RunCommand("rsvg-convert " + Quote(pages[i]) + " -o " + Quote(dir.File("page.png")));
    EXPECT_EQ(r.exitCode, 0) << pages[i] << ": " << r.output;
    EXPECT_EQ(r.output, "") << pages[i];
  }

  std::string command = "PYTHONIOENCODING=utf-8 python3 " + Quote(kScript) + " lines";
  for (const auto& p : pages) command += " " + Quote(p);
  const auto read = RunCommand(command);
  ASSERT_EQ(read.exitCode, 0) << read.output;

  // The source's lines one after the other, tabs left out (the layout turns them into
  // positions) and blank lines skipped (they draw nothing). A line too long for the page wraps,
  // so one source line may take several page lines; each page must go on where the last ended.
  std::vector<std::string> source;
  for (auto line : SplitLines(SourceBytesToUtf8(ReadFileBytes(kSource.string())))) {
    std::erase(line, '\t');
    if (!Blank(line)) source.push_back(line);
  }
  std::size_t next = 0;
  std::string pending;
  std::string page;
  int pagesSeen = 0;
  for (const auto& line : SplitLines(read.output)) {
    if (line.starts_with("=== ")) {
      page = line.substr(4);
      ++pagesSeen;
      continue;
    }
    if (Blank(line)) continue;
    pending += line;
    ASSERT_LT(next, source.size()) << page << " holds more than the source: " << line;
    if (pending == source[next]) {
      ++next;
      pending.clear();
    } else {
      ASSERT_TRUE(source[next].starts_with(pending))
          << page << ": read \"" << pending << "\" where the source has \"" << source[next] << "\"";
    }
  }
  EXPECT_EQ(pagesSeen, static_cast<int>(pages.size()));
  EXPECT_EQ(pending, "");
  EXPECT_EQ(next, source.size()) << "the pages end before the source line " << next;
  // Greek, Cyrillic, CJK and an emoji are among the lines compared.
  for (const char* s : {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5",
                        "\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\x9F\x98\x80"})
    EXPECT_NE(read.output.find(s), std::string::npos) << s;
}

TEST(SvgReaders, APageHasItsInkWhereThePdfPageHasIt) {
  if (!RequireTool({"rsvg-convert", "pdftoppm", "python3"})) return;
  TScratchFolder dir;
  TgtSVGEngine svg;
  const auto pages = Export(svg, dir.File("ledger.svg"));
  TgtPDFEngine pdf;
  Export(pdf, dir.File("ledger.pdf"));
  ASSERT_FALSE(pages.empty());
  const std::string png = dir.File("svg.png");
  auto r = RunCommand("rsvg-convert " + Quote(pages[0]) + " -o " + Quote(png));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The same resolution: both are pixels at 96 per inch.
  r = RunCommand("pdftoppm -r 96 -f 1 -l 1 -gray -singlefile " + Quote(dir.File("ledger.pdf")) +
                 " " + Quote(dir.File("pdf")));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = RunCommand("python3 " + Quote(kScript) + " ink " + Quote(png) + " " +
                 Quote(dir.File("pdf.pgm")) + " 2");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Tolerance: all but 2% of the inked pixels of each picture have ink of the other within
  // 2 pixels. The readers draw glyphs with their own hinting and weight, and the SVG baseline
  // is taken from the font size, a pixel or two below the PDF's; text that drifted by a
  // character or lost its blanks would leave far more alone.
  long width = 0, height = 0, inkSvg = 0, inkPdf = 0, aloneSvg = -1, alonePdf = -1;
  std::istringstream in(r.output);
  std::string word;
  while (in >> word) {
    if (word == "size") in >> width >> height;
    if (word == "ink") in >> inkSvg >> inkPdf;
    if (word == "unmatched") in >> aloneSvg >> alonePdf;
  }
  EXPECT_EQ(width, 794) << r.output;
  EXPECT_EQ(height, 1123) << r.output;
  ASSERT_GT(inkSvg, 10000) << r.output;
  ASSERT_GT(inkPdf, 10000) << r.output;
  EXPECT_LE(aloneSvg * 50, inkSvg) << r.output;
  EXPECT_LE(alonePdf * 50, inkPdf) << r.output;
}

TEST(SvgReaders, PicturesBesideThePageAndLinksReachTheReader) {
  if (!RequireTool({"rsvg-convert", "python3"})) return;
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.SetFileName(dir.File("pic and link"));  // a blank in the name of the pictures too
  e.BeginDoc();
  e.DrawImage(TBitmap(20, 20), 10, 10);  // black
  e.TextOut(u"see www.example.org or mail a.b@example.org", 40, 10);
  e.EndDoc();
  ASSERT_EQ(FileNames(dir),
            (std::vector<std::string>{"pic and link1.svg", "pic and link_1_I.jpg"}));
  const std::string page = dir.File("pic and link1.svg");
  const std::string png = dir.File("page.png");
  auto r = RunCommand("rsvg-convert " + Quote(page) + " -o " + Quote(png));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "");
  auto gray = [&](int x, int y) {
    const auto g = RunCommand("python3 " + Quote(kScript) + " gray " + Quote(png) + " " +
                              std::to_string(x) + " " + std::to_string(y));
    return g.exitCode == 0 ? std::atoi(g.output.c_str()) : -1;
  };
  EXPECT_LT(gray(20, 20), 40);  // inside the picture
  EXPECT_GT(gray(5, 95), 250);  // the page around it
  r = RunCommand("python3 " + Quote(kScript) + " links " + Quote(page));
  EXPECT_EQ(r.output,
            "http://www.example.org www.example.org\n"
            "mailto:a.b@example.org a.b@example.org\n");
}
