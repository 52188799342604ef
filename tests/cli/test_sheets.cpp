// quillmark-cli convert to the spreadsheet formats: their options, what their 8-bit text cannot
// hold (reported once per file), and a source longer than a sheet (an error that names the
// limit, and no file).
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "FileUtils.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// The parameter is both the --to value and the extension of the written file.
class SheetCli : public ::testing::TestWithParam<std::string> {};

TEST_P(SheetCli, CharactersOutsideWindows1252AreReportedOnce) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("G.java"),
                 "// \xCE\xB1\xCE\xB2\xCE\xB3 caf\xC3\xA9\nclass G { String s = \"\xCE\xA9\"; }\n");
  const auto r = RunCli({"convert", "--to", GetParam(), dir.File("G.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The whole file gives one warning with the count, and the conversion still succeeds with exit
  // code 0.
  EXPECT_EQ(r.err, "quillmark-cli: warning: " + dir.File("G.java") +
                       ": 4 characters outside Windows-1252 written as \"?\" (." + GetParam() +
                       " files hold 8-bit text)\n");
  // The characters are replaced, not refused, so the file exists.
  EXPECT_TRUE(fs::exists(dir.File("G." + GetParam())));
}

// The lambda names each instance after its format, so a failure shows which format broke.
INSTANTIATE_TEST_SUITE_P(Formats, SheetCli, ::testing::Values("wk1", "wb1", "xls"),
                         [](const auto& p) { return p.param; });

class SheetRowLimit : public ::testing::TestWithParam<std::string> {};

TEST_P(SheetRowLimit, ASourceLongerThanASheetFailsAndLeavesNoFile) {
  TScratchFolder dir;
  std::string source;
  // 8300 lines, each ending in a newline, are more than the 8192 rows that the error must name.
  for (int i = 0; i < 8300; ++i) source += "int a" + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("Long.java"), source);
  WriteFileBytes(dir.File("Short.java"), "class Short {}\n");
  // Long.java comes first. Its failure must not stop Short.java.
  const auto r = RunCli(
      {"convert", "--to", GetParam(), dir.File("Long.java"), dir.File("Short.java")}, dir.Path());
  // The exit code is 1 even though Short.java was converted.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("8192 rows"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("Long." + GetParam())));
  // The other files are still converted.
  EXPECT_EQ(r.out, dir.File("Short." + GetParam()) + "\n");
}

// Only the two Lotus-style formats are tested for the row limit; xls is not instantiated here.
INSTANTIATE_TEST_SUITE_P(Formats, SheetRowLimit, ::testing::Values("wk1", "wb1"),
                         [](const auto& p) { return p.param; });

TEST(SheetCliOptions, AutoFormatDecidesWhetherNumbersAreNumberCells) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("N.java"), "class N { int x = 42; }\n");
  // A WK1 label of "42" after its apostrophe prefix, and a NUMBER record of a whole number.
  const std::string label("'42\0", 4), number("\x0E\x00\x0D\x00\x80", 5);
  auto r = RunCli({"convert", "--to", "wk1", dir.File("N.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // By default, 42 is written as a number record.
  EXPECT_NE(Slurp(dir.File("N.wk1")).find(number), std::string::npos);
  r = RunCli({"convert", "--to", "wk1", "--no-auto-format", dir.File("N.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(Slurp(dir.File("N.wk1")).find(label), std::string::npos);
  // With --no-auto-format, the same 42 becomes a label, and no number record appears.
  EXPECT_EQ(Slurp(dir.File("N.wk1")).find(number), std::string::npos);
}

TEST(SheetCliOptions, ExcelTakesPagesPerSheetAndGridLines) {
  TScratchFolder dir;
  std::string source;
  // 120 lines make the three pages, which at one page per sheet give three worksheets.
  for (int i = 0; i < 120; ++i) source += "int a" + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("P.java"), source);
  const auto r = RunCli(
      {"convert", "--to", "xls", "--pages-per-sheet", "1", "--grid-lines", dir.File("P.java")},
      dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string book = Slurp(dir.File("P.xls"));
  // Three pages, three worksheets; the print-gridlines record with its flag set.
  EXPECT_NE(book.find("Sheet3"), std::string::npos);
  // An explicit length again keeps the embedded zero bytes.
  EXPECT_NE(book.find(std::string("\x2B\x00\x04\x00\x01\x00\x00\x00", 8)), std::string::npos);
}

TEST(SheetCliOptions, BadValuesAndOptionsOfOtherFormatsAreRefused) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("B.java"), "class B {}\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--to", "xls", "--pages-per-sheet", "x"}, "--pages-per-sheet takes a number of pages"},
      {{"--to", "xls", "--pages-per-sheet", "2147483648"}, "not '2147483648'"},
      {{"--to", "wk1", "--grid-lines"}, "--grid-lines needs --to xls"},
      {{"--to", "wb1", "--auto-format", "--no-auto-format"}, "exclude each other"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir.File("B.java"));
    const auto r = RunCli(args, dir.Path());
    // Each case must exit with 2 and name its own problem.
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // Only the first two cases target xls, so this checks that no workbook was started for them.
  EXPECT_FALSE(fs::exists(dir.File("B.xls")));
}

}  // namespace
