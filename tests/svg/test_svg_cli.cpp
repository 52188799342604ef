// quillmark-cli convert --to svg: one file per page named after the source, --pages, and the
// files it wrote printed one per line.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "FileUtils.h"
#include "SvgTestUtil.h"

using namespace cli_test;
using svg_test::FileNames;

namespace {

// A source that takes two pages at the export's page size (about 50 lines a page).
void WriteTwoPageSource(const std::string& path) {
  // With the opening and closing lines this source is 72 lines: too many for one page and too few
  // for three, so the export always gives two pages and field69 falls on the second.
  std::string source = "public class Report {\n";
  for (int i = 0; i < 70; ++i)
    source += "  int field" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteFileBytes(path, source + "}\n");
}

}  // namespace

// The page files take the source's stem, the page number and ".svg", and stdout lists their full
// paths one per line in page order; err0 and out0 sit in the folder beside the source and the
// pages after every RunCli here.
TEST(SvgCli, ATwoPageDocumentNamedReportGivesReport1AndReport2) {
  TScratchFolder dir;
  WriteTwoPageSource(dir.File("report.java"));
  const auto r = RunCli({"convert", "--to", "svg", dir.File("report.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, dir.File("report1.svg") + "\n" + dir.File("report2.svg") + "\n");
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"err0", "out0", "report.java", "report1.svg",
                                                      "report2.svg"}));
  // The literal 69 comes out in a run of its own, so the search stops at the blank before
  // "</text>".
  EXPECT_NE(ReadFileBytes(dir.File("report2.svg")).find("> field69 = </text>"), std::string::npos);
}

TEST(SvgCli, PagesPicksThePagesWritten) {
  TScratchFolder dir;
  WriteTwoPageSource(dir.File("report.java"));
  // With -o the page number goes between the given stem and ".svg", so page 2 of out.svg is
  // written as out2.svg.
  const auto r = RunCli({"convert", "--to", "svg", "--pages", "2", "-o", dir.File("out.svg"),
                         dir.File("report.java")},
                        dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("out2.svg") + "\n");
  // Only the picked page is ever created; page 1 leaves no file at all.
  EXPECT_FALSE(std::filesystem::exists(dir.File("out1.svg")));
}

TEST(SvgCli, PagesThatAreNotAPageListAreRefused) {
  TScratchFolder dir;
  WriteTwoPageSource(dir.File("report.java"));
  // The args omit "convert" and the source path, which the loop adds, so after the insert
  // c.args[3] is always the --pages value, printed when a case fails.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--to", "svg", "--pages", "1,x"}, "--pages takes page numbers and ranges"},
      {{"--to", "svg", "--pages", "1,,2"}, "--pages takes page numbers and ranges"},
      {{"--to", "svg", "--pages", "-3"}, "--pages takes page numbers and ranges"},
      {{"--to", "pdf", "--pages", "1"}, "--pages needs --to "},
  };
  for (const auto& c : cases) {
    auto args = c.args;
    args.insert(args.begin(), "convert");
    args.push_back(dir.File("report.java"));
    const auto r = RunCli(args, dir.Path());
    EXPECT_EQ(r.exitCode, 2) << c.args[3];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // No refused case writes a page: only the source and the runner's two files remain.
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"err0", "out0", "report.java"}));
}
