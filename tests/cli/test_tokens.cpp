// quillmark-cli tokens: the scheme picked by a file's extension or named by --scheme.
#include <gtest/gtest.h>

#include <fstream>

#include "CliRunner.h"

using namespace cli_test;

namespace {

void WriteText(const std::filesystem::path& p, const std::string& text) {
  // A temporary binary stream writes the text unchanged and closes at the end of the statement.
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(TokensCli, SchemeFollowsTheExtensionOrTheOption) {
  TempDir dir;
  const std::string python = "def f(): pass  # done\n";
  WriteText(dir / "a.py", python);
  WriteText(dir / "a.txt", python);
  // Each listing line gives the line number, then each token as kind:"text", then the value after
  // the last bar.
  const std::string pythonListing =
      "1 | Reserved words:\"def\" Whitespace:\" \" Identifier:\"f\" Delimiters:\"():\" "
      "Whitespace:\" \" Reserved words:\"pass\" Whitespace:\"  \" Comment:\"# done\" | 00000000\n";
  const struct {
    std::vector<std::string> args;
    std::string listing;
  } cases[] = {
      {{"tokens", (dir / "a.py").string()}, pythonListing},
      {{"tokens", "--scheme", "python", (dir / "a.txt").string()}, pythonListing},
      {{"tokens", "--scheme", DataFolder() + "python.sch", (dir / "a.txt").string()},
       pythonListing},
      // Without the option a .txt file is Java: '#' is no comment there.
      {{"tokens", (dir / "a.txt").string()},
       "1 | Identifier:\"def\" Whitespace:\" \" Identifier:\"f\" Delimiters:\"():\" "
       "Whitespace:\" \" Identifier:\"pass\" Whitespace:\"  \" Delimiters:\"#\" "
       "Whitespace:\" \" Identifier:\"done\" | 00000000\n"},
  };
  for (const auto& c : cases) {
    auto r = RunCli(c.args, dir.Path());
    // c.args[1] is either the file or "--scheme", so it tells the cases apart in a failure.
    EXPECT_EQ(r.exitCode, 0) << c.args[1];
    EXPECT_EQ(r.out, c.listing) << c.args[1];
  }
}

TEST(TokensCli, UnknownSchemeNameIsReportedWithItsFile) {
  TempDir dir;
  WriteText(dir / "a.py", "pass\n");
  auto r = RunCli({"tokens", "--scheme", "cobol", (dir / "a.py").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  // The unknown name must appear as the scheme file that was looked for, under data/.
  EXPECT_NE(r.err.find("data/cobol.sch"), std::string::npos) << r.err;
  // Exactly one newline means the error takes exactly one line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_TRUE(r.out.empty());
}
