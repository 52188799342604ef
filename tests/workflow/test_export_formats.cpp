// The format registry: its lookups, the "Default Export Format" rule, and the promises every
// entry keeps (one writer, an engine that agrees with the entry, command-line options that do
// not clash). Each registered format's conversion is tested end to end in tests/cli and tests/app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "ExportFormats.h"
#include "FileUtils.h"
#include "ScratchFolder.h"

namespace {

TEST(ExportFormats, NamesCodesAndCommandsAreUnique) {
  std::set<std::string> names, commands, extensions;
  std::set<int> defaults, batchCodes;
  for (const TExportFormat& f : ExportFormats()) {
    EXPECT_TRUE(names.insert(f.Name).second) << f.Name;
    EXPECT_TRUE(commands.insert(f.Command).second) << f.Name;
    EXPECT_TRUE(extensions.insert(f.Extension).second) << f.Name;
    EXPECT_TRUE(defaults.insert(f.DefaultExportFormat).second) << f.Name;
    EXPECT_TRUE(batchCodes.insert(f.BatchCode).second) << f.Name;
    EXPECT_GE(f.DefaultExportFormat, 0);
    EXPECT_LT(f.DefaultExportFormat, kDefaultExportFormatCount);
    EXPECT_GE(f.BatchCode, 0);
    EXPECT_LT(f.BatchCode, kDefaultExportFormatCount);
  }
}

TEST(ExportFormats, EveryLookupFindsTheEntry) {
  for (const TExportFormat& f : ExportFormats()) {
    EXPECT_EQ(FindExportFormat(f.Name), &f);
    EXPECT_EQ(FindExportFormatByCommand(f.Command), &f);
    EXPECT_EQ(FindExportFormatByBatchCode(f.BatchCode), &f);
    EXPECT_EQ(FindExportFormatByDefault(f.DefaultExportFormat), &f);
  }
  EXPECT_EQ(FindExportFormat("PDF"), FindExportFormat("pdf"));
  for (const char* unknown : {"", "pdf2", "Foo"}) EXPECT_EQ(FindExportFormat(unknown), nullptr);
  EXPECT_EQ(FindExportFormatByCommand("ConvertTopdf"), nullptr);
  EXPECT_EQ(FindExportFormatByBatchCode(-1), nullptr);
}

// 0, and anything outside 0..9, is HTML, as the Convert command has it.
TEST(ExportFormats, DefaultExportFormatOutsideTheListIsHtml) {
  for (int value : {0, -1, 10, 12})
    EXPECT_EQ(FindExportFormatByDefault(value), FindExportFormat("html")) << value;
}

// The three formats of the first release keep the filters their save dialogs have always had.
TEST(ExportFormats, SaveFilters) {
  const std::map<std::string, std::string> expected = {
      {"html",
       "HTML Documents (*.htm*;*.php;*.asp*;*.shtm*)|*.htm*;*.php;*.asp*;*.shtm*|All Files "
       "(*.*)|*.*"},
      {"rtf", "Word Documents (*.doc; *.rtf)|*.doc; *.rtf|All Files (*.*)|*.*"},
      {"pdf", "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*"},
  };
  for (const auto& [name, filter] : expected)
    EXPECT_EQ(FindExportFormat(name)->SaveFilter(), filter);
}

TEST(ExportFormats, EachFormatHasOneWriterAndItsEngineAgrees) {
  for (const TExportFormat& f : ExportFormats()) {
    EXPECT_NE(f.Exporter.has_value(), f.CreateEngine != nullptr) << f.Name;
    if (!f.CreateEngine) continue;
    const auto engine = MakeEngine(f);
    EXPECT_EQ(engine->MeasurementUnit(), TgtUnitType::muPixels) << f.Name;
    EXPECT_EQ("." + engine->FileExtension, f.Extension) << f.Name;
    EXPECT_NE(MakeEngine(f), engine) << "a new engine every time";
  }
}

// quillmark-cli takes every format's options on one command line before it knows the format:
// an option means the same to every format that has it and never shadows a general option.
TEST(ExportFormats, CliOptionsAgreeAcrossFormats) {
  const std::set<std::string> general = {"--to",      "-o", "--output", "--scheme",
                                         "--no-tidy", "-h", "--help",   "--"};
  std::map<std::string, bool> takesValue;
  for (const TExportFormat& f : ExportFormats()) {
    if (!f.Cli) continue;
    EXPECT_NE(f.Cli->Help, nullptr) << f.Name;
    EXPECT_NE(f.Cli->Create(), nullptr) << f.Name;
    for (const TCliOption& o : f.Cli->Options) {
      const std::string name = o.Name;
      EXPECT_TRUE(name.starts_with("--")) << name;
      EXPECT_FALSE(general.contains(name)) << name;
      const auto [it, first] = takesValue.emplace(name, o.TakesValue);
      EXPECT_TRUE(first || it->second == o.TakesValue) << name;
    }
  }
}

class DefaultExportFormatSetting : public ::testing::Test {
 protected:
  DefaultExportFormatSetting() {
    std::filesystem::create_directories(dir_.File("data"));
    ::setenv("QUILLMARK_APP_FOLDER", dir_.Path().c_str(), 1);
  }
  ~DefaultExportFormatSetting() override { ::unsetenv("QUILLMARK_APP_FOLDER"); }
  void WriteOptions(const std::string& text) {
    WriteFileBytes(dir_.File("data/Options.ini"), text);
  }

 private:
  TScratchFolder dir_;
};

TEST_F(DefaultExportFormatSetting, ReadOnlyFromAGeneralSection) {
  EXPECT_EQ(DefaultExportFormatForConvert(), 0);  // no Options.ini
  WriteOptions("[Layout]\nDefault Export Format=2\n");
  EXPECT_EQ(DefaultExportFormatForConvert(), 0);
  WriteOptions("[General]\nStart Minimized=0\n");
  EXPECT_EQ(DefaultExportFormatForConvert(), 0);
  WriteOptions("[General]\nDefault Export Format=2\n");
  EXPECT_EQ(DefaultExportFormatForConvert(), 2);
  WriteOptions("[General]\nDefault Export Format=twelve\n");
  EXPECT_EQ(DefaultExportFormatForConvert(), 0);
}

}  // namespace
