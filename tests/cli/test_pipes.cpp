// quillmark-cli convert in a pipe: "-" reads the source from standard input and, without -o,
// the document goes to standard output.
#include <gtest/gtest.h>

#include <regex>

#include "CliRunner.h"
#include "FileUtils.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

TEST(PipeCli, StandardInputToStandardOutputIsTheDocumentOfTheFile) {
  TScratchFolder dir;
  // Standard input is highlighted and titled as a file named "stdin" without an extension.
  fs::create_directory(dir.File("named"));
  // The reference conversion reads a file literally named stdin, so its title and highlighting
  // should match what the pipe run gets from standard input.
  fs::copy_file(kFixture, dir.File("named/stdin"));
  // Each format is converted twice: once from the file with -o as the reference, then from
  // standard input with no -o.
  for (const char* format : {"html", "rtf", "pdf"}) {
    const std::string output = dir.File(std::string("named/out.") + format);
    const Result file =
        RunCli({"convert", "--to", format, "-o", output, dir.File("named/stdin")}, dir.Path());
    ASSERT_EQ(file.exitCode, 0) << file.err;
    // Only "-" names the source, so the document itself must arrive on standard output, with
    // nothing on standard error.
    const Result pipe = RunCliWithInput({"convert", "--to", format, "-"}, dir.Path(), kFixture);
    ASSERT_EQ(pipe.exitCode, 0) << pipe.err;
    EXPECT_EQ(pipe.err, "") << format;
    ASSERT_FALSE(pipe.out.empty()) << format;
    // Both sides go through WithoutDates because the two runs happen at different moments;
    // everything else must be equal.
    EXPECT_EQ(WithoutDates(pipe.out), WithoutDates(Slurp(output))) << format;
  }
}

TEST(PipeCli, StandardInputWithOutputOptionWritesThatFile) {
  TScratchFolder dir;
  const Result r = RunCliWithInput(
      {"convert", "--to", "rtf", "--scheme", "python", "-o", dir.File("x.rtf"), "-"}, dir.Path(),
      kFixture);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // With -o, standard output holds only the written path and a newline, not the document.
  EXPECT_EQ(r.out, dir.File("x.rtf") + "\n");
  // rfind with position 0 matches only at the start, so this checks that the file begins with the
  // RTF header.
  EXPECT_EQ(Slurp(dir.File("x.rtf")).rfind("{\\rtf1", 0), 0u);
}

TEST(PipeCli, RefusesWhatCannotGoThroughAPipe) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"convert", "--to", "html", "-", dir.File("A.java")},
       "- (standard input) cannot be converted together with other files"},
      {{"convert", "--to", "html", "-", "-"},
       "- (standard input) cannot be converted together with other files"},
      {{"convert", "--to", "svg", "-"}, "--to svg writes a file per page"},
      {{"convert", "--to", "png", "-"}, "--to png writes a file per page"},
  };
  // Every refusal must exit with 2, name its reason on standard error and print nothing on
  // standard output.
  for (const auto& c : cases) {
    const Result r = RunCliWithInput(c.args, dir.Path(), kFixture);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // The first case also names A.java, so this shows the refusal happened before any file was
  // converted.
  EXPECT_FALSE(fs::exists(dir.File("A.html")));
}

}  // namespace
