// quillmark-cli convert to the spreadsheet formats: what their 8-bit text cannot hold is reported
// once per file, and a source longer than a sheet ends with an error that names the limit and
// leaves no file.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "FileUtils.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

class SheetCli : public ::testing::TestWithParam<std::string> {};

TEST_P(SheetCli, CharactersOutsideWindows1252AreReportedOnce) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("G.java"),
                 "// \xCE\xB1\xCE\xB2\xCE\xB3 caf\xC3\xA9\nclass G { String s = \"\xCE\xA9\"; }\n");
  const auto r = RunCli({"convert", "--to", GetParam(), dir.File("G.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "quillmark-cli: warning: " + dir.File("G.java") +
                       ": 4 characters outside Windows-1252 written as \"?\" (." + GetParam() +
                       " files hold 8-bit text)\n");
  EXPECT_TRUE(fs::exists(dir.File("G." + GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetCli, ::testing::Values("wk1", "wb1", "xls"),
                         [](const auto& p) { return p.param; });

class SheetRowLimit : public ::testing::TestWithParam<std::string> {};

TEST_P(SheetRowLimit, ASourceLongerThanASheetFailsAndLeavesNoFile) {
  TScratchFolder dir;
  std::string source;
  for (int i = 0; i < 8300; ++i) source += "int a" + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("Long.java"), source);
  WriteFileBytes(dir.File("Short.java"), "class Short {}\n");
  const auto r = RunCli(
      {"convert", "--to", GetParam(), dir.File("Long.java"), dir.File("Short.java")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("8192 rows"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("Long." + GetParam())));
  // The other files are still converted.
  EXPECT_EQ(r.out, dir.File("Short." + GetParam()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetRowLimit, ::testing::Values("wk1", "wb1"),
                         [](const auto& p) { return p.param; });

}  // namespace
