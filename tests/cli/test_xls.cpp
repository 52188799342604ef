// Excel workbooks through quillmark-cli: the format's options reach the engine, bad values are
// refused before anything is written, and characters the workbook cannot hold are reported once.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "FileUtils.h"
#include "XlsReader.h"

using namespace cli_test;

namespace {

// About 80 lines of Java: two pages.
std::string TwoPagesOfJava() {
  // The header line, 78 field lines and the closing brace make 80 lines.
  std::string java = "public class Report {\n";
  for (int i = 0; i < 78; ++i) java += "  int field" + std::to_string(i) + ";\n";
  return java + "}\n";
}

xls_read::Workbook ReadXls(const std::string& file) {
  const std::string bytes = ReadFileBytes(file);
  // The file is opened as a compound file and its "Book" stream is parsed; at() throws if the
  // stream is missing, which fails the test.
  const auto compound = xls_read::ReadCompound(xls_read::Bytes(bytes.begin(), bytes.end()));
  return xls_read::ReadWorkbook(compound.Streams.at("Book"));
}

bool HasRecord(const xls_read::Sheet& sheet, std::uint16_t id) {
  // A sheet's Records lists the record ids in it; true when `id` is among them.
  return std::find(sheet.Records.begin(), sheet.Records.end(), id) != sheet.Records.end();
}

}  // namespace

TEST(CliXls, OptionsReachTheEngine) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("Report.java"), TwoPagesOfJava());
  WriteFileBytes(dir.File("N.java"), "1234\n");
  const struct {
    std::vector<std::string> options;
    std::string source;
    std::size_t sheets;
    bool gridLines;
    bool numberCell;
    // The default of 0 means only the --page-pictures case expects pictures.
    int pictures = 0;
  } cases[] = {
      {{}, "Report.java", 1, false, false},
      {{"--page-pictures"}, "Report.java", 1, false, false, 2},
      {{"--pages-per-sheet", "1"}, "Report.java", 2, false, false},
      {{"--grid-lines"}, "Report.java", 1, true, false},
      {{}, "N.java", 1, false, true},
      {{"--auto-format"}, "N.java", 1, false, true},
      {{"--no-auto-format"}, "N.java", 1, false, false},
  };
  for (const auto& c : cases) {
    // Every case writes the same out.xls, which is replaced each time.
    std::vector<std::string> args = {"convert", "--to", "xls", "-o", dir.File("out.xls")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.File(c.source));
    const auto r = RunCli(args, dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto book = ReadXls(dir.File("out.xls"));
    // The source plus the first option label a failing case.
    const std::string what = c.source + (c.options.empty() ? "" : " " + c.options[0]);
    ASSERT_EQ(book.Sheets.size(), c.sheets) << what;
    // 0x002B is the record id whose presence must follow --grid-lines.
    EXPECT_EQ(HasRecord(book.Sheets[0], 0x002B), c.gridLines) << what;
    EXPECT_EQ(book.Sheets[0].Objects, c.pictures) << what;
    if (c.pictures) {
      EXPECT_TRUE(book.Sheets[0].Cells.empty()) << what;
    }
    if (c.source == "N.java") {
      // "1234" makes exactly one cell. It is a number by default and with --auto-format, and text
      // with --no-auto-format.
      ASSERT_EQ(book.Sheets[0].Cells.size(), 1u) << what;
      EXPECT_EQ(book.Sheets[0].Cells[0].IsNumber, c.numberCell) << what;
    }
  }
}

TEST(CliXls, BadValuesAreRefusedBeforeAnythingIsWritten) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--pages-per-sheet", "-1"},
                                              {"--pages-per-sheet", "two"},
                                              {"--auto-format", "--no-auto-format"}}) {
    std::vector<std::string> args = {"convert", "--to", "xls"};
    args.insert(args.end(), bad.begin(), bad.end());
    args.push_back(dir.File("A.java"));
    const auto r = RunCli(args, dir.Path());
    // bad[1] is the second entry of each list, used only as a label.
    EXPECT_EQ(r.exitCode, 2) << bad[1];
    EXPECT_NE(r.err, "") << bad[1];
    // Each refusal exits with 2 and leaves no workbook.
    EXPECT_FALSE(std::filesystem::exists(dir.File("A.xls"))) << bad[1];
  }
  // The options belong to the workbook alone.
  const auto r = RunCli({"convert", "--to", "pdf", "--grid-lines", dir.File("A.java")}, dir.Path());
  // --grid-lines with --to pdf is refused with exit code 2.
  EXPECT_EQ(r.exitCode, 2);
}

TEST(CliXls, CharactersOutsideWindows1252AreReportedOnce) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("G.java"), "// \xCE\xB1\xCE\xB2 caf\xC3\xA9\nclass G {}\n");
  const auto r = RunCli({"convert", "--to", "xls", dir.File("G.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("2 characters outside Windows-1252 written as \"?\""), std::string::npos)
      << r.err;
  // The first newline is the last character, so the warning takes one line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  const auto book = ReadXls(dir.File("G.xls"));
  ASSERT_FALSE(book.Sheets[0].Cells.empty());
  std::string text;
  for (const auto& cell : book.Sheets[0].Cells) text += cell.Text;
  // The replaced characters show as "?", and the kept one is stored as a single 8-bit byte rather
  // than its two-byte UTF-8 form.
  EXPECT_NE(text.find("?? caf\xE9"), std::string::npos) << text;
  // A source that fits says nothing.
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  // A.java holds only ASCII, so standard error stays empty.
  EXPECT_EQ(RunCli({"convert", "--to", "xls", dir.File("A.java")}, dir.Path()).err, "");
}
