// quillmark-cli's help, version and its answers to mistyped options: every option a command
// parses is in its help, and a near miss is answered with the option meant.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "Commands.h"

using namespace cli_test;

namespace {

// For each command, the three ways of asking for help must exit with 0. The text must begin with
// that command's usage line and show every option of its table.
TEST(CliHelp, EveryCommandShowsEveryOptionOfItsTable) {
  TScratchFolder dir;
  const struct {
    const char* command;
    std::span<const TCommandOption> options;
  } commands[] = {
      {"convert", ConvertOptions()}, {"tokens", TokensOptions()}, {"indent", IndentOptions()}};
  for (const auto& c : commands) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.command, "--help"}, {c.command, "-h"}, {"help", c.command}}) {
      const Result r = RunCli(args, dir.Path());
      EXPECT_EQ(r.exitCode, 0) << c.command;
      // rfind with position 0 can only match at the very start, so this checks that the usage line
      // is a prefix of the text.
      EXPECT_EQ(r.out.rfind(std::string("Usage: quillmark-cli ") + c.command, 0), 0u) << r.out;
      for (const TCommandOption& o : c.options) {
        // Options are shown as "-s, --long", or just "--long" when there is no short form,
        // indented by two spaces. A value placeholder follows after a space when the option takes
        // one.
        const std::string names = o.Short.empty() ? o.Long : o.Short + ", " + o.Long;
        EXPECT_NE(r.out.find("  " + names + (o.Value.empty() ? "" : " " + o.Value)),
                  std::string::npos)
            << c.command << " " << o.Long;
      }
    }
  }
}

// The top-level help, in all three spellings, lists every command and the version flag.
TEST(CliHelp, UsageListsTheCommandsAndVersionNamesTheRelease) {
  TScratchFolder dir;
  for (const char* flag : {"--help", "-h", "help"}) {
    const Result r = RunCli({flag}, dir.Path());
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word : {"  convert ", "  tokens ", "  indent ", "-V, --version"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
  for (const char* flag : {"--version", "-V"}) {
    const Result r = RunCli({flag}, dir.Path());
    EXPECT_EQ(r.exitCode, 0);
    // QUILLMARK_VERSION is joined to the literal at compile time, so the line must match the build
    // exactly.
    EXPECT_EQ(r.out, "quillmark-cli " QUILLMARK_VERSION "\n");
  }
  // With no arguments at all, the usage goes to standard error and the exit code is 2.
  const Result none = RunCli({}, dir.Path());
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_NE(none.err.find("Usage: quillmark-cli"), std::string::npos);
}

// Near misses of options, the version flag and command names all exit with 2 and a one-line
// suggestion. A word too far from any name gets a hint to try --help instead.
TEST(CliHelp, AMistypedOptionOrCommandIsAnsweredWithTheNearestOne) {
  TScratchFolder dir;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"convert", "--scehme", "x", "A.java"}, "did you mean '--scheme'?"},
      {{"convert", "--no-tdy", "A.java"}, "did you mean '--no-tidy'?"},
      {{"convert", "--embed-font", "full", "A.java"}, "did you mean '--embed-fonts'?"},
      {{"convert", "--outp", "x", "A.java"}, "did you mean '--output'?"},
      {{"convert", "--zzzz", "A.java"}, "unknown option '--zzzz' for convert (try convert --help)"},
      {{"tokens", "--schem", "java", "A.java"}, "did you mean '--scheme'?"},
      {{"indent", "--in-palce", "A.java"}, "did you mean '--in-place'?"},
      {{"indent", "--confg", "x", "A.java"}, "did you mean '--config'?"},
      {{"--verison"}, "did you mean '--version'?"},
      {{"convrt", "A.java"}, "unknown command 'convrt'; did you mean 'convert'?"},
      {{"frobnicate"}, "unknown command 'frobnicate' (try --help)"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, dir.Path());
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// NearestWord returns the suggested name, or an empty string when nothing is close enough. A
// swapped pair, a prefix, an extra letter and an "=value" suffix all count as slips. One letter, a
// different word and an exact name get no suggestion.
TEST(NearestWord, PicksASlipNotAnotherWord) {
  const std::vector<std::string> names = {"-o", "--output", "--to", "--scheme", "--no-tidy"};
  const struct {
    const char* given;
    const char* nearest;
  } cases[] = {
      {"--scehme", "--scheme"},  // two neighbours swapped: one edit
      {"--schema", "--scheme"},
      {"--sch", "--scheme"},  // the start of a name
      {"--ot", "--to"},
      {"--too", "--to"},
      {"--output=x.html", "--output"},
      {"-x", ""},  // one letter is too short to guess from
      {"--tidy", ""},
      {"--verbose", ""},
      {"--to", ""},  // an exact name is no slip
  };
  for (const auto& c : cases) EXPECT_EQ(NearestWord(c.given, names), c.nearest) << c.given;
}

}  // namespace
