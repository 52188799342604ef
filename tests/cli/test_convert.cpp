// quillmark-cli convert, end to end: names, errors, the promise never to overwrite a source.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CliRunner.h"
#include "Highlighting.h"
#include "dcMemo.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(ConvertCli, OutputsGoNextToTheirSourcesWithTheBatchNames) {
  TempDir dir;
  WriteText(dir / "Util.java.java", "class Util {}\n");
  WriteText(dir / "A.JAVA", "class A {}\n");
  auto r = RunCli({"convert", "--to", "html", "--no-tidy", (dir / "Util.java.java").string()},
                  dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "Util.html.java"));
  r = RunCli({"convert", "--to", "rtf", (dir / "A.JAVA").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "A.rtf"));
  EXPECT_EQ(r.out, (dir / "A.rtf").string() + "\n");
}

TEST(ConvertCli, WritesWhatTheEditorExports) {
  TempDir dir;
  fs::copy_file(kFixture, dir / "L.java");
  auto r =
      RunCli({"convert", "--to", "rtf", "-o", (dir / "x.rtf").string(), (dir / "L.java").string()},
             dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());
  TDCMemo memo;
  memo.LoadFromFile((dir / "L.java").string());
  memo.DocumentName = "L.java";
  memo.SetParser(&parser);
  EXPECT_EQ(Slurp(dir / "x.rtf"), memo.ExportRtf());
  r = RunCli({"convert", "--to", "html", "--no-tidy", (dir / "L.java").string()}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir / "L.html"), memo.ExportHtml());
}

TEST(ConvertCli, BadInputIsReportedAndTheRestStillConverts) {
  TempDir dir;
  WriteText(dir / "Good.java", "class Good {}\n");
  fs::create_directory(dir / "Folder.java");
  WriteText(dir / "Locked.java", "class Locked {}\n");
  fs::permissions(dir / "Locked.java", fs::perms::none);
  const bool root = ::geteuid() == 0;  // root reads the file all the same
  auto r = RunCli(
      {"convert", "--to", "rtf", (dir / "Missing.java").string(), (dir / "Folder.java").string(),
       (dir / "Locked.java").string(), (dir / "Good.java").string()},
      dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(fs::exists(dir / "Good.rtf"));
  EXPECT_NE(r.err.find("Missing.java: No such file or directory\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Folder.java: is a directory\n"), std::string::npos) << r.err;
  if (!root) {
    EXPECT_NE(r.err.find("Locked.java: Permission denied\n"), std::string::npos) << r.err;
  }

  r = RunCli({"convert", "--to", "html", "-o", (dir / "no/such/dir/x.html").string(),
              (dir / "Good.java").string()},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("x.html"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(ConvertCli, NeverOverwritesASource) {
  TempDir dir;
  WriteText(dir / "page.html", "<p>keep me</p>\n");
  WriteText(dir / "Keep.java", "class Keep {}\n");
  auto r = RunCli({"convert", "--to", "html", (dir / "page.html").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir / "page.html"), "<p>keep me</p>\n");
  r = RunCli(
      {"convert", "--to", "rtf", "-o", (dir / "Keep.java").string(), (dir / "Keep.java").string()},
      dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir / "Keep.java"), "class Keep {}\n");
  EXPECT_NE(r.err.find("overwrite the source"), std::string::npos) << r.err;
}

TEST(ConvertCli, UsageErrorsAndHelp) {
  TempDir dir;
  auto help = RunCli({"convert", "--help"}, dir.Path());
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--to", "-o", "--no-tidy", "--scheme", "--help", "--embed-fonts",
                             "--encrypt", "--permissions", "--user-password-file"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(RunCli({"convert", "--to", "html"}, dir.Path()).exitCode, 2);
  EXPECT_EQ(RunCli({"convert", "--to", "pdf2", "x.java"}, dir.Path()).exitCode, 2);
  EXPECT_EQ(RunCli({"convert", "-o", "a", "x.java", "y.java"}, dir.Path()).exitCode, 2);
  EXPECT_EQ(RunCli({"convert", "--bogus", "x.java"}, dir.Path()).exitCode, 2);
  auto bad = RunCli({"convert", "--scheme", (dir / "none.sch").string(), "x.java"}, dir.Path());
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("none.sch"), std::string::npos);
}

TEST(TokensCli, ListsAFileAndReportsBadInput) {
  TempDir dir;
  WriteText(dir / "A.java", "class A {}\n");
  auto r = RunCli({"tokens", (dir / "A.java").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "1 | Reserved words:\"class\" Whitespace:\" \" Identifier:\"A\" Whitespace:\" \" "
            "Delimiters:\"{}\" | 00000000\n");
  r = RunCli({"tokens", (dir / "B.java").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  WriteText(dir / "bad.sch", "object X\n  P.Name = 'open\n");
  r = RunCli({"tokens", "--scheme", (dir / "bad.sch").string(), (dir / "A.java").string()},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.sch"), std::string::npos);
}

TEST(ConvertCli, PdfOptionsAreCheckedBeforeAnythingIsWritten) {
  TempDir dir;
  fs::copy_file(kFixture, dir / "A.java");
  const std::string source = (dir / "A.java").string();
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--to", "html", "--embed-fonts", "full"}, 2, "need --to pdf"},
      {{"--to", "pdf", "--embed-fonts", "most"}, 2, "none, full or subset"},
      {{"--to", "pdf", "--encrypt", "256"}, 2, "40 or 128"},
      {{"--to", "pdf", "--permissions", "print,fly"}, 2, "unknown permission 'fly'"},
      {{"--to", "pdf", "--user-password-env", "QM_SET"}, 2, "need --encrypt"},
      {{"--to", "pdf", "--encrypt", "128", "--user-password-env", "QM_UNSET_VARIABLE"},
       1,
       "QM_UNSET_VARIABLE"},
      {{"--to", "pdf", "--encrypt", "40", "--owner-password-file", (dir / "missing.txt").string()},
       1,
       "missing.txt"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(source);
    const auto r = RunCli(args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "A.pdf")) << c.message;
  }
}

TEST(ConvertCli, PdfNamesFollowTheEngine) {
  TempDir dir;
  fs::copy_file(kFixture, dir / "A.java");
  // A chosen name with another extension gets the engine's own.
  auto r = RunCli(
      {"convert", "--to", "pdf", "-o", (dir / "Report.txt").string(), (dir / "A.java").string()},
      dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, (dir / "Report.pdf").string() + "\n");
  EXPECT_TRUE(Slurp(dir / "Report.pdf").starts_with("%PDF-1.4\r\n"));
  EXPECT_FALSE(fs::exists(dir / "Report.txt"));
  // A PDF output is never the source, even when the source is named like one.
  fs::copy_file(kFixture, dir / "B.pdf");
  r = RunCli({"convert", "--to", "pdf", (dir / "B.pdf").string()}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir / "B.pdf"), Slurp(kFixture));
}
