// quillmark-cli indent with the shipped formatter launcher and configurations, which run the
// system's astyle: standard output, -o and --in-place give what the desktop program's formatter
// run gives, and a configuration astyle refuses changes nothing.
#include <gtest/gtest.h>

#include "FileUtils.h"
#include "Formatter.h"
#include "IndentCli.h"
#include "RequireTool.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// A scratch program folder with the real launcher and the shipped configurations.
class IndentWithAstyle : public ::testing::Test {
 protected:
  // Copies the launcher and the Java configurations into the scratch data folder and reads the
  // fixture once; source_ is the untouched text every test compares against.
  void SetUp() override {
    const fs::path data = fs::path(QUILLMARK_SOURCE_DIR) / "data";
    fs::copy_file(data / "astyle", app_.Data() / "astyle");
    fs::copy(data / "config/java", app_.Data() / "config/java", fs::copy_options::recursive);
    source_ = Slurp(kFixture);
  }

  // What the desktop program's file-list run makes of the fixture with a configuration.
  std::string Expected(const std::string& config) {
    const fs::path copy = app_.Work() / "expected.java";
    WriteFileBytes(copy.string(), source_);
    // Formats a fresh copy through the desktop program's own formatter path, with the file-list
    // command line, so the CLI is checked against that run rather than a stored result. Each call
    // overwrites expected.java.
    const TFormatterOutcome run = RunFormatter(FormatterFileListCommandLine(
        FormatterOptions(app_.Config(config).string()), {copy.string()}));
    EXPECT_TRUE(run.Ok) << run.Message;
    return ReadFileBytes(copy.string());
  }

  std::string Copy(const std::string& name) {
    // Each call writes the fixture under a new name and returns its path; a name with a space
    // checks that it reaches the formatter whole.
    WriteFileBytes((app_.Work() / name).string(), source_);
    return (app_.Work() / name).string();
  }

  ScratchApp app_;
  std::string source_;
};

TEST_F(IndentWithAstyle, StandardOutputAndOutputFileHoldTheFormattersResult) {
  // Without astyle on the system the test ends here with no checks.
  if (!RequireTool("astyle")) return;
  const std::string file = Copy("Ledger.java");
  for (const char* config : {"standard", "allman-tabs", "gnu-spaces"}) {
    SCOPED_TRACE(config);
    const std::string expected = Expected(config);
    // If a configuration left the fixture as it was, matching the expected output would prove
    // nothing.
    ASSERT_NE(expected, source_);
    Result r = app_.Indent({"--config", config, file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected);

    const fs::path out = app_.Work() / (std::string(config) + ".java");
    r = app_.Indent({"--config", config, "-o", out.string(), file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(out), expected);

    // Neither standard output nor -o may touch the input, leave a backup or leave scratch copies
    // behind.
    EXPECT_EQ(Slurp(file), source_);
    EXPECT_FALSE(fs::exists(file + ".orig"));
    EXPECT_TRUE(app_.TmpIsEmpty());
  }
  // Without --config, the default configuration: "standard" when none is stored.
  EXPECT_EQ(app_.Indent({file}).out, Expected("standard"));
}

TEST_F(IndentWithAstyle, InPlaceReindentsEveryFileAndKeepsTheOriginals) {
  if (!RequireTool("astyle")) return;
  const std::vector<std::string> files = {Copy("First.java"), Copy("Second One.java")};
  // Both files go through one run.
  const Result r = app_.Indent({"--in-place", "--config", "kr-tabs", files[0], files[1]});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Computed after the in-place run, on its own copy, so it cannot disturb the files under test.
  const std::string expected = Expected("kr-tabs");
  for (const auto& file : files) {
    EXPECT_EQ(Slurp(file), expected) << file;
    // --in-place keeps each file's earlier text beside it with ".orig" appended.
    EXPECT_EQ(Slurp(file + ".orig"), source_) << file;
  }
}

TEST_F(IndentWithAstyle, AConfigurationTheFormatterRefusesChangesNothing) {
  if (!RequireTool("astyle")) return;
  const std::string config = (app_.Work() / "bad.ini").string();
  // An option astyle does not know, so astyle rejects the whole configuration.
  WriteText(config,
            "[style]\nEditor Type=text\nValue=java\n[no-such-option]\n"
            "Editor Type=boolean\nValue=1\n");
  const std::string file = Copy("Ledger.java");
  const fs::path out = app_.Work() / "out.java";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--config", config, file},
        std::vector<std::string>{"--config", config, "-o", out.string(), file},
        std::vector<std::string>{"--config", config, "--in-place", file}}) {
    const Result r = app_.Indent(args);
    EXPECT_EQ(r.exitCode, 1);
    // The formatter's complaint reaches the user with the refused option named.
    EXPECT_NE(r.err.find("no-such-option"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(file), source_);
    EXPECT_FALSE(fs::exists(file + ".orig"));
    EXPECT_FALSE(fs::exists(out));
  }
  // Checked once, after all three runs.
  EXPECT_TRUE(app_.TmpIsEmpty());
}

}  // namespace
