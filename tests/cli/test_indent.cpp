// quillmark-cli indent with stand-in formatters: the configuration it picks and the options it
// hands on, the scratch copy it formats, and formatters that are missing, fail or hang. Runs
// with the real astyle are in test_indent_reader.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "IndentCli.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

const char kSource[] = "class A {\nint x;\n}\n";

// Writes its arguments, one per line, into the last of them: the file it was asked to format.
const char kEchoIntoFile[] = "for last; do :; done\nprintf '%s\\n' \"$@\" > \"$last\"";

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(IndentCli, HandsTheConfigurationsOptionsToTheFormatterThroughAScratchCopy) {
  ScratchApp app;
  app.Formatter(kEchoIntoFile);
  WriteText(app.Config("mine"),
            "[style]\nEditor Type=text\nValue=allman\n[pad-oper]\nEditor Type=boolean\nValue=1\n"
            "[pad-comma]\nEditor Type=boolean\nValue=0\n");
  WriteText(app.Config("standard"), "[style]\nEditor Type=text\nValue=java\n");
  WriteText(app.Work() / "other.ini", "[indent]\nEditor Type=text\nValue=tab=4\n");
  WriteText(app.Work() / "A.java", kSource);
  const std::string source = (app.Work() / "A.java").string();

  const struct {
    std::vector<std::string> args;
    const char* options;
  } cases[] = {
      {{source}, "--style=java"},  // no Options.ini: "standard"
      {{"--config", "mine", source}, "--style=allman --pad-oper"},
      {{"--config", (app.Work() / "other.ini").string(), source}, "--indent=tab=4"},
  };
  for (const auto& c : cases) {
    const Result r = app.Indent(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> args = Lines(r.out);
    ASSERT_GE(args.size(), 2u) << r.out;
    // The scratch copy comes last, in the temporary folder, named for Java; it is gone after.
    const std::string scratch = args.back();
    args.pop_back();
    EXPECT_TRUE(scratch.starts_with(app.Tmp().string() + "/quillmark-indent-")) << scratch;
    EXPECT_TRUE(scratch.ends_with(".java")) << scratch;
    std::string options;
    for (const auto& a : args) options += (options.empty() ? "" : " ") + a;
    EXPECT_EQ(options, std::string(c.options) + " --suffix=none");
    EXPECT_TRUE(app.TmpIsEmpty());
  }

  // The stored default configuration.
  WriteText(app.Data() / "Options.ini", "[General]\nDefault Config=mine\n");
  Result r = app.Indent({source});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("--style=allman\n--pad-oper\n")) << r.out;

  // An unusable TMPDIR gives way to /tmp.
  r = app.Indent({source}, (app.Work() / "no such folder").string());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Lines(r.out).back().starts_with("/tmp/quillmark-indent-")) << r.out;
  EXPECT_FALSE(fs::exists(Lines(r.out).back()));

  // -o writes what the formatter made; the source stays as it was.
  const fs::path out = app.Work() / "out.java";
  r = app.Indent({"-o", out.string(), source});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, out.string() + "\n");
  EXPECT_TRUE(Slurp(out).starts_with("--style=allman\n")) << Slurp(out);
  EXPECT_EQ(Slurp(source), kSource);
}

TEST(IndentCli, InPlaceHandsEveryFileToTheFormatterAsAFileName) {
  ScratchApp app;
  app.Formatter("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args\"");
  WriteText(app.Config("standard"), "[pad-oper]\nEditor Type=boolean\nValue=1\n");
  for (const char* name : {"-x.java", "B C.java", "a*.java"}) WriteText(app.Work() / name, kSource);

  // Relative names are taken from the working folder; one starting with "-" is no option.
  const fs::path before = fs::current_path();
  fs::current_path(app.Work());
  const Result r =
      app.Indent({"--in-place", "--", "-x.java", "B C.java", "a*.java", "missing.java"});
  fs::current_path(before);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Lines(Slurp(app.Data() / "args")),
            (std::vector<std::string>{"--pad-oper", "./-x.java", "B C.java"}));
  // The formatter would take "*" for a pattern and re-indent other files: that file is refused.
  EXPECT_NE(r.err.find("a*.java: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("missing.java: No such file or directory"), std::string::npos) << r.err;
  EXPECT_EQ(LineCount(r.err), 2) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(IndentCli, ABadConfigurationNameNamesTheFileLookedFor) {
  ScratchApp app;
  app.Formatter(kEchoIntoFile);
  WriteText(app.Work() / "A.java", kSource);
  const std::string source = (app.Work() / "A.java").string();

  Result r = app.Indent({"--config", "nope", source});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(app.Config("nope").string()), std::string::npos) << r.err;
  EXPECT_EQ(LineCount(r.err), 1) << r.err;
  EXPECT_EQ(r.out, "");

  WriteText(app.Data() / "Options.ini", "[General]\nDefault Config=gone\n");
  r = app.Indent({"--in-place", source});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(app.Config("gone").string()), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(source), kSource);
  EXPECT_FALSE(fs::exists(source + ".orig"));
}

// Whatever goes wrong in the formatter, the input stays as it was and nothing is written.
TEST(IndentCli, AFormatterThatIsMissingOrFailsChangesNothing) {
  const struct {
    const char* script;  // nullptr: no formatter at all
    const char* said;
    bool inPlaceToo;  // the script does not scribble on the files it is given
  } formatters[] = {
      {nullptr, "The formatter could not be started", true},
      {"echo 'Invalid command line options:' >&2; echo '  bogus' >&2; exit 1",
       "The formatter failed: Invalid command line options: bogus", true},
      {"for last; do :; done; echo half > \"$last\"; kill -9 $$", "The formatter failed", false},
  };
  for (const auto& f : formatters) {
    SCOPED_TRACE(f.said);
    ScratchApp app;
    if (f.script) app.Formatter(f.script);
    WriteText(app.Config("standard"), "[style]\nEditor Type=text\nValue=java\n");
    WriteText(app.Work() / "A.java", kSource);
    const std::string source = (app.Work() / "A.java").string();
    const std::string out = (app.Work() / "out.java").string();
    std::vector<std::vector<std::string>> runs = {{source}, {"-o", out, source}};
    if (f.inPlaceToo) runs.push_back({"--in-place", source});
    for (const auto& args : runs) {
      const Result r = app.Indent(args);
      EXPECT_EQ(r.exitCode, 1) << args.front();
      EXPECT_NE(r.err.find(f.said), std::string::npos) << r.err;
      EXPECT_EQ(LineCount(r.err), 1) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(Slurp(source), kSource);
      EXPECT_FALSE(fs::exists(out));
      EXPECT_FALSE(fs::exists(source + ".orig"));
      EXPECT_TRUE(app.TmpIsEmpty());
    }
  }
}

// The runner waits for the formatter about 15 seconds before it gives up.
TEST(IndentCli, AHangingFormatterIsReportedAndChangesNothing) {
  ScratchApp app;
  app.Formatter("echo $$ > \"$(dirname \"$0\")/pid\"; exec sleep 60");
  WriteText(app.Config("standard"), "[style]\nEditor Type=text\nValue=java\n");
  WriteText(app.Work() / "A.java", kSource);
  const std::string source = (app.Work() / "A.java").string();
  const std::string out = (app.Work() / "out.java").string();

  const Result r = app.Indent({"-o", out, source});
  const pid_t formatter = static_cast<pid_t>(std::atoi(Slurp(app.Data() / "pid").c_str()));
  if (formatter > 0) ::kill(formatter, SIGKILL);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("did not finish in time"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(source), kSource);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(app.TmpIsEmpty());
}

TEST(IndentCli, UsageErrorsAndHelp) {
  ScratchApp app;
  const Result help = app.Indent({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--config", "-o", "--in-place", "--help", "config-files.txt"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const std::vector<std::string> usageErrors[] = {{},
                                                  {"--in-place", "-o", "x", "a.java"},
                                                  {"a.java", "b.java"},
                                                  {"--bogus", "a.java"},
                                                  {"--config"}};
  for (const auto& args : usageErrors) {
    const Result r = app.Indent(args);
    EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "" : args.front());
    EXPECT_EQ(LineCount(r.err), 1) << r.err;
  }
  WriteText(app.Config("standard"), "");
  WriteText(app.Work() / "A.java", kSource);
  const std::string source = (app.Work() / "A.java").string();
  const Result same = app.Indent({"-o", source, source});
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_NE(same.err.find("--in-place"), std::string::npos) << same.err;
  EXPECT_EQ(Slurp(source), kSource);
}

}  // namespace
