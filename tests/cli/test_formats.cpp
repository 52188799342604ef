// Every registered format, end to end through quillmark-cli: a small Java file converts, and
// every file the command says it wrote is there and begins as files of its format do.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "ExportFormats.h"
#include "FileUtils.h"
#include "FormatMagic.h"
#include "RequireTool.h"
#include "TokenDump.h"

using namespace cli_test;

namespace {

std::vector<std::string> RegisteredNames() {
  std::vector<std::string> names;
  for (const TExportFormat& format : ExportFormats()) names.push_back(format.Name);
  return names;
}

class EveryFormat : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryFormat, ConvertsThroughTheCli) {
  const TExportFormat& format = *FindExportFormat(GetParam());
  const std::string_view magic = FormatMagic(format.Name);
  ASSERT_FALSE(magic.empty()) << "tests/common/FormatMagic.h does not say how " << format.Name
                              << " files begin";
  // HTML is written tidied.
  if (format.Exporter == TExporterKind::Html && !RequireTool("tidy")) return;
  TScratchFolder dir;
  WriteFileBytes(dir.File("Small.java"),
                 "/** A small class. */\npublic class Small {\n  int x = 0x1F; // a \"note\"\n}\n");
  const auto r = RunCli({"convert", "--to", format.Name, dir.File("Small.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto written = SplitLines(r.out);
  ASSERT_FALSE(written.empty());
  for (const std::string_view file : written)
    EXPECT_TRUE(ReadFileBytes(std::string(file)).starts_with(magic)) << file;
}

INSTANTIATE_TEST_SUITE_P(Registry, EveryFormat, ::testing::ValuesIn(RegisteredNames()),
                         [](const auto& param) { return param.param; });

}  // namespace
