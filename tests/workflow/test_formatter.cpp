// The formatter's options text and command lines, and runs of the real formatter (astyle) and of
// stand-ins that are missing, fail or hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CaptureDOS.h"
#include "FileUtils.h"
#include "Formatter.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test sets QUILLMARK_APP_FOLDER to a fresh scratch folder that has a data subfolder, so the
// formatter is looked for at data/astyle inside it. TearDown removes the variable so that no later
// test sees a stale folder.
class FormatterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.File("data"));
    ::setenv("QUILLMARK_APP_FOLDER", dir_.Path().c_str(), 1);
  }
  void TearDown() override { ::unsetenv("QUILLMARK_APP_FOLDER"); }
  // Returns the full path, so a test can pass the written file straight to the call under test.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir_.File(name);
    WriteFileBytes(path, text);
    return path;
  }
  // data/astyle as a shell script of our own.
  void StandIn(const std::string& script) {
    const std::string path = Write("data/astyle", "#!/bin/sh\n" + script + "\n");
    ::chmod(path.c_str(), 0755);
  }
  TScratchFolder dir_;
};

TEST_F(FormatterTest, OptionsFollowTheConfigurationsRules) {
  const struct {
    const char* ini;
    const char* options;
  } cases[] = {
      // numeric, a default taken over an empty value, a boolean switched on, in file order
      {"[width]\nEditor Type=numeric\nValue=4\n"
       "[style]\nEditor Type=list\nValue=\nDefault Value=plain\n"
       "[pad]\nEditor Type=boolean\nValue=1\n",
       " --width=4 --style=plain --pad"},
      {"[pad]\nEditor Type=boolean\nValue=true\n", ""},       // only "1" switches a boolean on
      {"[pad]\nEditor Type=Boolean\nValue=1\n", " --pad=1"},  // the type is case-sensitive
      {"[categories]\nEditor Type=text\nValue=x\n[CATEGORIES]\nValue=y\n", ""},
      {"[indent]\nEditor Type=text\nValue=\nDefault Value=\n", ""},
      {"[ mode ]\nValue= spaces=4 \n", " --mode=spaces=4"},  // names and values trimmed
      {"", ""},
  };
  // Every case rewrites the same c.ini, so no case depends on another.
  for (const auto& c : cases)
    EXPECT_EQ(FormatterOptions(Write("c.ini", c.ini)), c.options) << c.ini;
  // A configuration file that does not exist yields no options rather than an error.
  EXPECT_EQ(FormatterOptions(dir_.File("missing.ini")), "");
}

// Only "Default Config" in the [General] section of data/Options.ini counts; an empty value, a
// missing key or another section all fall back to "standard".
TEST_F(FormatterTest, TheDefaultConfigurationIsStoredInOptionsOrStandard) {
  EXPECT_EQ(DefaultIndentConfigName(), "standard");  // no Options.ini
  const struct {
    const char* ini;
    const char* name;
  } cases[] = {
      {"[General]\nDefault Config=allman-tabs\n", "allman-tabs"},
      {"[General]\nDefault Config=\n", "standard"},
      {"[General]\nLast Tab=1\n", "standard"},
      {"[Layout]\nDefault Config=gnu-tabs\n", "standard"},
  };
  // Each case overwrites Options.ini, so only the current case's text is read.
  for (const auto& c : cases) {
    Write("data/Options.ini", c.ini);
    EXPECT_EQ(DefaultIndentConfigName(), c.name) << c.ini;
  }
}

// A value with blanks or quotes reaches the formatter as one option, never as several.
TEST_F(FormatterTest, AValueWithBlanksOrQuotesStaysOneArgument) {
  const std::string options =
      FormatterOptions(Write("c.ini", "[suffix]\nValue=.a b\n[x]\nValue=say \"hi\" \\\" --y\n"));
  // The command line is parsed back into arguments. Exactly four must come out: the launcher, each
  // option whole with its blanks and quotes, and then the file.
  const auto args = SplitCommandLine(FormatterOneFileCommandLine(options, "/s/A B.java"));
  EXPECT_EQ(args, (std::vector<std::string>{dir_.File("data/astyle"), "--suffix=.a b",
                                            "--x=say \"hi\" \\\" --y", "/s/A B.java"}));
}

TEST_F(FormatterTest, CommandLinesNameTheLauncherThenOptionsThenFiles) {
  // The launcher path is always quoted.
  const std::string astyle = '"' + dir_.File("data/astyle") + '"';
  EXPECT_EQ(FormatterOneFileCommandLine(" --pad", "/d/Indent.java"),
            astyle + " --pad /d/Indent.java");
  // A file name is quoted only when it has a blank: "/x/A.java" is left bare and "/my dir/B.java"
  // is quoted.
  EXPECT_EQ(FormatterFileListCommandLine(" --a --b=2", {"/x/A.java", "/my dir/B.java"}),
            astyle + " --a --b=2 /x/A.java \"/my dir/B.java\"");
  // With no options and no files the line is the launcher alone.
  EXPECT_EQ(FormatterFileListCommandLine("", {}), astyle);
}

TEST_F(FormatterTest, FailuresAreReportedNotPassedOffAsDone) {
  const std::string file = Write("A.java", "class A {}\n");
  const std::string line = FormatterOneFileCommandLine("", file);

  TFormatterOutcome missing = RunFormatter(line);
  EXPECT_FALSE(missing.Ok);
  EXPECT_NE(missing.Message.find("could not be started"), std::string::npos) << missing.Message;

  StandIn("echo 'Invalid command line options:' >&2; printf '\\tbogus\\n' >&2; exit 1");
  TFormatterOutcome failed = RunFormatter(line);
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Message, "The formatter failed: Invalid command line options: bogus");

  // A nonzero exit with nothing on stderr is reported by its exit code.
  StandIn("exit 3");
  EXPECT_EQ(RunFormatter(line).Message, "The formatter failed with exit code 3.");

  StandIn("exec sleep 5");
  TFormatterOutcome hung = RunFormatter(line, {}, 2);
  EXPECT_FALSE(hung.Ok);
  EXPECT_NE(hung.Message.find("did not finish"), std::string::npos) << hung.Message;

  StandIn("exit 0");
  EXPECT_TRUE(RunFormatter(line).Ok);
  EXPECT_EQ(ReadFileBytes(file), "class A {}\n");
}

}  // namespace
