// Workbooks made from Java sources through the real chain (RTF export, rich-text layout, the
// Excel engine), read back by outside programs: python3-xlrd and olefile, gnumeric's ssconvert
// and LibreOffice. Every source line's text must come back, in order, row by row. Cells hold
// trimmed runs, so lines are compared with their blanks removed; characters outside
// Windows-1252 come back as "?".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DocumentExport.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "RunCommand.h"
#include "SheetTestUtil.h"
#include "TextUtils.h"

namespace {

using namespace sheet_test;
using test_run::RunCommand;

// Fixture paths and the read_xls.py helper are all built by joining a relative path to this
// macro's value.
const std::string kSource = QUILLMARK_SOURCE_DIR;

// Missing tools skip the test, except in CI, where they must be there.
bool Require(const std::string& probe, const std::string& what) {
  // The probe runs through the shell with both output streams discarded; only its exit status
  // decides whether the tool is there.
  if (RunCommand(probe + " >/dev/null 2>&1").exitCode == 0) return true;
  // Only a CI value of exactly "true" turns a missing tool into a recorded failure; false comes
  // back either way, so the caller still reaches GTEST_SKIP, after the failure is logged.
  const char* ci = std::getenv("CI");
  if (ci && std::string(ci) == "true") {
    ADD_FAILURE() << what << " is missing";
    return false;
  }
  return false;
}

// Takes the system interpreter when that path exists, otherwise leaves the lookup of python3 to
// the shell's PATH.
std::string Python() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// Splits reader output into non-empty lines and, by default, drops lines starting "== ", the marks
// the large-file test counts as worksheets: "== S1\nfoo\n\nbar" gives {foo, bar}, or {== S1, foo,
// bar} with skipSheetMarks false.
std::vector<std::string> Lines(const std::string& text, bool skipSheetMarks = true) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!(skipSheetMarks && line.starts_with("== ")) && !line.empty()) lines.push_back(line);
  return lines;
}

// Converts a source through the export chain; wide pages so that no line wraps.
std::string Convert(const std::string& source, const std::string& base, int pagesPerSheet = 0) {
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());
  TgtExcelEngine e;
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  // Turned off so cells keep their text as written instead of being recognised as numbers; the
  // comparisons below expect each line's characters back.
  e.ExcelPreferences().AutoFormatCells = false;
  e.ExcelPreferences().PagesPerWorksheet = pagesPerSheet;
  TDocumentExportOptions options;
  options.PageWidth = 4000;
  const auto files = ExportSourceToEngine(parser, source, e, base, options);
  // The returned path is built from base rather than taken from files, which holds only while the
  // export makes exactly one file.
  EXPECT_EQ(files.size(), 1u);
  return base + ".xls";
}

struct SourceCase {
  const char* name;
  const char* path;
};

class XlsReaders : public ::testing::TestWithParam<SourceCase> {};

TEST_P(XlsReaders, XlrdReadsEveryLineInOrder) {
  if (!Require(Python() + " -c 'import xlrd'", "python3-xlrd")) GTEST_SKIP() << "no xlrd";
  Scratch dir;
  const std::string source = kSource + "/" + GetParam().path;
  const std::string xls = Convert(source, dir.File("out"));
  // Lines removes empty lines and any "== " marks from the script's output before it is compared
  // line for line with the source.
  const auto r = RunCommand(Python() + " " + kSource + "/tests/spreadsheet/read_xls.py " + xls);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Lines(r.output), ExpectedLines(source));
}

TEST_P(XlsReaders, OlefileListsTheStreams) {
  if (!Require(Python() + " -c 'import olefile'", "python3-olefile")) GTEST_SKIP() << "no olefile";
  Scratch dir;
  const std::string xls = Convert(kSource + "/" + GetParam().path, dir.File("out"));
  const auto r =
      RunCommand(Python() + " " + kSource + "/tests/spreadsheet/read_xls.py --streams " + xls);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto streams = Lines(r.output);
  // The listing order is not relied on: names are sorted before the comparison.
  std::sort(streams.begin(), streams.end());
  // The first name is split into two literals because \x05D would otherwise read as one hex
  // escape, D being a hex digit.
  EXPECT_EQ(streams, (std::vector<std::string>{"\x05"
                                               "DocumentSummaryInformation",
                                               "\x05SummaryInformation", "Book"}));
}

// CSV fields of each line joined, blanks removed.
std::vector<std::string> CsvRows(const std::string& csv) {
  // Fields are joined without a separator and blanks are removed afterwards, so "a, b",c gives the
  // row a,bc; a doubled quote inside quotes yields one quote, and commas inside quotes stay as
  // text.
  std::vector<std::string> rows;
  std::string row, field;
  bool quoted = false;
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
        field += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row += field, field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF counts as one line end; a lone CR or LF also ends the row.
      if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') ++i;
      row += field, field.clear();
      // Rows that are empty once blanks go are left out, so blank CSV lines never reach the
      // comparison.
      if (!NoBlanks(row).empty()) rows.push_back(NoBlanks(row));
      row.clear();
    } else {
      field += c;
    }
  }
  // The last row is kept even when the text has no final line break.
  row += field;
  if (!NoBlanks(row).empty()) rows.push_back(NoBlanks(row));
  return rows;
}

TEST_P(XlsReaders, GnumericConvertsToTheSameText) {
  if (!Require("ssconvert --version", "gnumeric's ssconvert")) GTEST_SKIP() << "no ssconvert";
  Scratch dir;
  const std::string source = kSource + "/" + GetParam().path;
  const std::string xls = Convert(source, dir.File("out"));
  const auto r =
      RunCommand("ssconvert --export-type=Gnumeric_stf:stf_csv " + xls + " " + dir.File("out.csv"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The CSV goes through Windows-1252 and back, so its text is limited to what that code page
  // holds before it is compared.
  EXPECT_EQ(CsvRows(Cp1252ToUtf8(Utf8ToCp1252(ReadFileBytes(dir.File("out.csv"))))),
            ExpectedLines(source));
}

TEST_P(XlsReaders, LibreOfficeCalcOpensIt) {
  if (!Require("soffice --version", "LibreOffice")) GTEST_SKIP() << "no LibreOffice";
  Scratch dir;
  const std::string source = kSource + "/" + GetParam().path;
  const std::string xls = Convert(source, dir.File("out"));
  // A profile folder inside the scratch directory keeps soffice away from the user's own profile;
  // of the filter tokens, 44 and 34 are the ASCII codes of comma and double quote, the separators
  // CsvRows parses.
  const auto r =
      RunCommand("soffice -env:UserInstallation=file://" + dir.File("profile") +
                 " --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 --outdir " +
                 dir.File("csv") + " " + xls);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // soffice names the CSV after the input, out.xls, inside the csv folder; unlike the ssconvert
  // test, no code-page round trip is applied here.
  EXPECT_EQ(CsvRows(ReadFileBytes(dir.File("csv/out.csv"))), ExpectedLines(source));
}

INSTANTIATE_TEST_SUITE_P(JavaSources, XlsReaders,
                         ::testing::Values(SourceCase{"Example", "data/examples/Example.java"},
                                           SourceCase{"Ledger",
                                                      "tests/fixtures/java/LedgerService.java"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(XlsReadersLarge, TwentyThousandLinesLoseNothing) {
  if (!Require(Python() + " -c 'import xlrd'", "python3-xlrd")) GTEST_SKIP() << "no xlrd";
  Scratch dir;
  // The example source repeated to 20,000 lines.
  const std::string example = ReadFileBytes(kSource + "/data/examples/Example.java");
  std::string big;
  int lines = 0;
  // Every line carries its running number in a leading comment, so the repeated copies of the
  // example differ and a lost, doubled or swapped row changes the comparison.
  while (lines < 20000) {
    std::istringstream in(example);
    std::string line;
    while (lines < 20000 && std::getline(in, line)) {
      big += "/* " + std::to_string(lines) + " */ " + line + "\n";
      ++lines;
    }
  }
  const std::string source = dir.File("Big.java");
  // The temporary stream is flushed and closed at the end of this statement, before Convert reads
  // the file.
  std::ofstream(source, std::ios::binary) << big;
  const std::string xls = Convert(source, dir.File("big"));
  const auto r = RunCommand(Python() + " " + kSource + "/tests/spreadsheet/read_xls.py " + xls);
  ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
  EXPECT_EQ(Lines(r.output), ExpectedLines(source));
  int sheets = 0;
  // Counted on the unfiltered lines, where the "== " marks stay.
  for (const auto& l : Lines(r.output, false)) sheets += l.starts_with("== ");
  EXPECT_GE(sheets, 2);  // more rows than one worksheet holds
}

TEST(XlsReadersObjects, LibreOfficeFindsThePictureRectangleAndTextBox) {
  if (!Require("soffice --version", "LibreOffice") || !Require("unzip -v", "unzip"))
    GTEST_SKIP() << "no LibreOffice";
  Scratch dir;
  TgtExcelEngine e;
  Prepare(e);
  // Text, images and shapes are all selected, the three kinds drawn below.
  e.ItemsToRender = irText | irImage | irShape;
  TBitmap picture(40, 30);
  picture.Fill(clRed);
  Write(e, dir.File("obj"), [&](TgtExcelEngine& en) {
    en.DrawImageRect({100, 100, 140, 130}, picture);
    en.Brush.Color = clYellow;
    en.Rectangle(true, 200, 50, 300, 120);
    en.TextBox({20, 200, 220, 260}, u"A note", 1, 1);
    en.TextOut(u"cell", 0, 0);
  });
  // Conversion to ods gives a zip whose content.xml is then searched for the drawn objects.
  const auto r = RunCommand("soffice -env:UserInstallation=file://" + dir.File("profile") +
                            " --headless --convert-to ods --outdir " + dir.File("ods") + " " +
                            dir.File("obj.xls"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto x = RunCommand("unzip -p " + dir.File("ods/obj.ods") + " content.xml");
  ASSERT_EQ(x.exitCode, 0) << x.output;
  EXPECT_NE(x.output.find("<draw:image"), std::string::npos) << x.output.substr(0, 4000);
  EXPECT_NE(x.output.find("<draw:rect"), std::string::npos);
  EXPECT_NE(x.output.find("A note"), std::string::npos);
  // The brackets make this match the text of an element rather than any other occurrence of the
  // word.
  EXPECT_NE(x.output.find(">cell<"), std::string::npos);
}

}  // namespace
