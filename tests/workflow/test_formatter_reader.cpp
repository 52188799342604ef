// The real formatter (data/astyle, which runs the system's astyle) over a badly indented file.
#include <gtest/gtest.h>

#include <string>

#include "FileUtils.h"
#include "Formatter.h"
#include "IndentText.h"
#include "RequireTool.h"
#include "ScratchFolder.h"

namespace {

TEST(FormatterWithAstyle, ReindentsKeepingEveryCharacterAndIsStable) {
  // Without astyle on the system the test returns early and is reported as passed.
  if (!RequireTool("astyle")) return;
  const std::string source =
      ReadFileBytes(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/java/LedgerService.java");
  TScratchFolder dir;
  // The blank in the file name makes the quoting in the command line matter.
  const std::string file = dir.File("Ledger Service.java");
  WriteFileBytes(file, Flattened(source));

  const std::string options = " --style=java --indent=spaces=4";
  TFormatterOutcome first = RunFormatter(FormatterFileListCommandLine(options, {file}));
  ASSERT_TRUE(first.Ok) << first.Message;
  const std::string indented = ReadFileBytes(file);
  EXPECT_NE(indented, Flattened(source));
  // Only whitespace may change: the non-blank characters match the original fixture.
  EXPECT_EQ(NonBlank(indented), NonBlank(source));
  // The first run keeps the input it was given in a ".orig" backup.
  EXPECT_EQ(ReadFileBytes(file + ".orig"), Flattened(source));  // the formatter's backup

  // A second run, this time through the one-file command line, leaves already-indented output
  // unchanged.
  ASSERT_TRUE(RunFormatter(FormatterOneFileCommandLine(options, file)).Ok);
  EXPECT_EQ(ReadFileBytes(file), indented);

  // An unknown option fails the run, and the message names the option; the file keeps its indented
  // text.
  TFormatterOutcome bad = RunFormatter(FormatterOneFileCommandLine(" --no-such-option", file));
  EXPECT_FALSE(bad.Ok);
  EXPECT_NE(bad.Message.find("no-such-option"), std::string::npos) << bad.Message;
  EXPECT_EQ(ReadFileBytes(file), indented);
}

}  // namespace
