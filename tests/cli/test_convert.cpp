// quillmark-cli convert, end to end: names, errors, the promise never to overwrite a source.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Bitmap.h"
#include "CliRunner.h"
#include "ExportFormats.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "dcMemo.h"

using namespace cli_test;
namespace fs = std::filesystem;

// Each case writes a source, converts it without -o and expects the output beside it. Standard
// output names that one file, followed by a newline. Matching the extension ignores case: "A.JAVA"
// and "B.Java" lose theirs just as "Util.java.java" loses its first ".java".
TEST(ConvertCli, OutputsGoNextToTheirSourcesWithTheBatchNames) {
  TScratchFolder dir;
  const struct {
    const char* source;
    const char* format;
    const char* output;  // only the first occurrence of the extension is replaced
  } cases[] = {
      {"Util.java.java", "html", "Util.html.java"},
      {"A.JAVA", "rtf", "A.rtf"},
      {"B.Java", "pdf", "B.pdf"},
  };
  for (const auto& c : cases) {
    // Every source gets the same Java text, so a different name can only come from the source's
    // own name.
    WriteFileBytes(dir.File(c.source), "class Util {}\n");
    // --no-tidy keeps the HTML case from running the tidier; the RTF and PDF cases pass it as
    // well.
    const auto r =
        RunCli({"convert", "--to", c.format, "--no-tidy", dir.File(c.source)}, dir.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.File(c.output) + "\n");
    EXPECT_TRUE(fs::exists(dir.File(c.output))) << c.output;
  }
}

// The CLI's output must equal, byte for byte, what a TDCMemo exports when it holds the same file,
// the same document name and a parser loaded with the Java scheme.
TEST(ConvertCli, WritesWhatTheEditorExports) {
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("L.java"));
  auto r =
      RunCli({"convert", "--to", "rtf", "-o", dir.File("x.rtf"), dir.File("L.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TSyntaxParser parser;
  // The scheme is loaded into the parser before the memo is given it, so the memo sees a complete
  // parser.
  LoadScheme(parser, JavaSchemeFile());
  TDCMemo memo;
  memo.LoadFromFile(dir.File("L.java"));
  // The bare file name is set, not the scratch path, so the memo is named like the source the CLI
  // read.
  memo.DocumentName = "L.java";
  memo.SetParser(&parser);
  // The -o run wrote x.rtf; the same memo then serves as the reference for the HTML run below.
  EXPECT_EQ(Slurp(dir.File("x.rtf")), memo.ExportRtf());
  // Without -o the HTML goes beside the source as L.html.
  r = RunCli({"convert", "--to", "html", "--no-tidy", dir.File("L.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir.File("L.html")), memo.ExportHtml());
}

// One run gets a missing file, a folder named like a source but holding none, an unreadable file
// and a good one. Each bad input is reported on its own. The good one is still converted, and the
// run ends with 1 because some input failed.
TEST(ConvertCli, BadInputIsReportedAndTheRestStillConverts) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("Good.java"), "class Good {}\n");
  fs::create_directory(dir.File("Folder.java"));
  WriteFileBytes(dir.File("Locked.java"), "class Locked {}\n");
  // With no permission bits left, opening the file for reading fails for any user but root.
  fs::permissions(dir.File("Locked.java"), fs::perms::none);
  const bool root = ::geteuid() == 0;  // root reads the file all the same
  auto r = RunCli({"convert", "--to", "rtf", dir.File("Missing.java"), dir.File("Folder.java"),
                   dir.File("Locked.java"), dir.File("Good.java")},
                  dir.Path());
  // Good.java comes last in the arguments, so Good.rtf shows that earlier failures did not stop
  // the run.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(fs::exists(dir.File("Good.rtf")));
  EXPECT_NE(r.err.find("Missing.java: No such file or directory\n"), std::string::npos) << r.err;
  // A folder stands for the sources in it, and one without any is an error.
  EXPECT_NE(r.err.find("Folder.java: no files matching *.java;*.j;*.*.struts in it"),
            std::string::npos)
      << r.err;
  if (!root) {
    EXPECT_NE(r.err.find("Locked.java: Permission denied\n"), std::string::npos) << r.err;
  }

  // An -o path whose folder does not exist fails the only input.
  r = RunCli(
      {"convert", "--to", "html", "-o", dir.File("no/such/dir/x.html"), dir.File("Good.java")},
      dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("x.html"), std::string::npos) << r.err;
  // A single newline means the failure is one line naming x.html.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// "page.html" converted to HTML would be named page.html, that is, the source itself. The run is
// refused with 1 and the file keeps its text.
TEST(ConvertCli, NeverOverwritesASource) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("page.html"), "<p>keep me</p>\n");
  WriteFileBytes(dir.File("Keep.java"), "class Keep {}\n");
  auto r = RunCli({"convert", "--to", "html", dir.File("page.html")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir.File("page.html")), "<p>keep me</p>\n");
  // Naming the source as -o is refused in the same way, with a message that says so.
  r = RunCli({"convert", "--to", "rtf", "-o", dir.File("Keep.java"), dir.File("Keep.java")},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir.File("Keep.java")), "class Keep {}\n");
  EXPECT_NE(r.err.find("overwrite the source"), std::string::npos) << r.err;
}

// convert --help must list the general options and an example name "Foo" plus each registered
// format's extension. It must also list the options of every format that has a CLI table.
TEST(ConvertCli, HelpShowsEveryFormatAndItsOptions) {
  TScratchFolder dir;
  auto help = RunCli({"convert", "--help"}, dir.Path());
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--to", "-o", "--no-tidy", "--scheme", "--help"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  for (const TExportFormat& format : ExportFormats()) {
    EXPECT_NE(help.out.find(std::string("Foo") + format.Extension), std::string::npos)
        << format.Name;
    // A format without a Cli table adds no options of its own to check.
    if (!format.Cli) continue;
    for (const TCliOption& option : format.Cli->Options)
      EXPECT_NE(help.out.find(option.Name), std::string::npos) << option.Name;
  }
  // The top-level usage lists the same formats, in ExportFormatNames' spelling, after "Formats: "
  // and ending in a period.
  auto usage = RunCli({"--help"}, dir.Path());
  EXPECT_NE(usage.out.find("Formats: " + ExportFormatNames() + "."), std::string::npos)
      << usage.out;
}

// Every case is prefixed with "convert". Malformed or unknown arguments exit with 2; a scheme file
// that cannot be read exits with 1. Either way the message is exactly one line.
TEST(ConvertCli, UsageErrors) {
  TScratchFolder dir;
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      {{"--to", "html"}, 2, "at least one file"},
      {{"--to"}, 2, "--to needs a value"},
      {{"--to", "pdf2", "x.java"}, 2, "(available: " + ExportFormatNames() + ")"},
      {{"--to", "pfd", "x.java"}, 2, "cannot convert to 'pfd'; did you mean 'pdf'?"},
      {{"--to", "spreadsheet", "x.java"}, 2, "cannot convert to 'spreadsheet' (available: "},
      {{"-o", "a", "x.java", "y.java"}, 2, "-o takes one input file"},
      {{"--bogus", "x.java"}, 2, "unknown option '--bogus'"},
      {{"--scheme", dir.File("none.sch"), "x.java"}, 1, "none.sch"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = RunCli(args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// tokens prints one line per source line: its number, each token as category and quoted text, then
// a final field after a second bar.
TEST(TokensCli, ListsAFileAndReportsBadInput) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  auto r = RunCli({"tokens", dir.File("A.java")}, dir.Path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "1 | Reserved words:\"class\" Whitespace:\" \" Identifier:\"A\" Whitespace:\" \" "
            "Delimiters:\"{}\" | 00000000\n");
  // B.java was never written, so this run fails with a one-line error.
  r = RunCli({"tokens", dir.File("B.java")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  // The Name value opens a quote it never closes, so the scheme cannot be loaded and the error
  // names bad.sch.
  WriteFileBytes(dir.File("bad.sch"), "object X\n  P.Name = 'open\n");
  r = RunCli({"tokens", "--scheme", dir.File("bad.sch"), dir.File("A.java")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.sch"), std::string::npos);
}

// The source is always the last argument. A.pdf must never appear, which shows that every PDF
// option is checked before any output is opened.
TEST(ConvertCli, PdfOptionsAreCheckedBeforeAnythingIsWritten) {
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("A.java"));
  const std::string source = dir.File("A.java");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--to", "html", "--embed-fonts", "full"}, 2, "--embed-fonts needs --to pdf"},
      {{"--to", "pdf", "--embed-fonts", "most"}, 2, "none, full or subset"},
      {{"--to", "pdf", "--encrypt", "256"}, 2, "40 or 128"},
      {{"--to", "pdf", "--permissions", "print,fly"}, 2, "unknown permission 'fly'"},
      {{"--to", "pdf", "--user-password-env", "QM_SET"}, 2, "need --encrypt"},
      {{"--to", "pdf", "--encrypt", "128", "--user-password-env", "QM_UNSET_VARIABLE"},
       1,
       "QM_UNSET_VARIABLE"},
      {{"--to", "pdf", "--encrypt", "40", "--owner-password-file", dir.File("missing.txt")},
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
    EXPECT_FALSE(fs::exists(dir.File("A.pdf"))) << c.message;
  }
}

// With -o Report.txt the PDF engine keeps its own extension. Report.pdf is written and reported on
// standard output, and Report.txt is never created.
TEST(ConvertCli, PdfNamesFollowTheEngine) {
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("A.java"));
  // A chosen name with another extension gets the engine's own.
  auto r = RunCli({"convert", "--to", "pdf", "-o", dir.File("Report.txt"), dir.File("A.java")},
                  dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("Report.pdf") + "\n");
  // The file starts with the PDF header line, ended by CR LF.
  EXPECT_TRUE(Slurp(dir.File("Report.pdf")).starts_with("%PDF-1.4\r\n"));
  EXPECT_FALSE(fs::exists(dir.File("Report.txt")));
  // A PDF output is never the source, even when the source is named like one.
  fs::copy_file(kFixture, dir.File("B.pdf"));
  // Converting B.pdf to PDF would name the output B.pdf; the run is refused and the file still
  // equals the fixture.
  r = RunCli({"convert", "--to", "pdf", dir.File("B.pdf")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(Slurp(dir.File("B.pdf")), Slurp(kFixture));
}

// Bold keywords and plain text of one source line sit on one baseline: every text object of a
// line is placed at the same y.
TEST(ConvertCli, RunsOfOneLineShareTheirBaseline) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("B.java"),
                 "public class B {\n  byte b = (cl == null) ? 0 : 1;\n  int x;\n}\n");
  const auto r =
      RunCli({"convert", "--to", "pdf", "--compression", "none", dir.File("B.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string pdf = ReadFileBytes(dir.File("B.pdf"));
  // "x y Td" of each text object, in order; each source line starts again at the left margin.
  std::vector<std::vector<std::string>> lines;
  std::string firstX;
  // Each " Td" found is preceded on its line by its two operands. rfind finds no newline only at
  // the start of the file, and then npos + 1 wraps to 0.
  for (std::size_t at = pdf.find(" Td"); at != std::string::npos; at = pdf.find(" Td", at + 1)) {
    const std::size_t start = pdf.rfind('\n', at) + 1;
    const std::string operands = pdf.substr(start, at - start);
    const std::string x = operands.substr(0, operands.find(' '));
    const std::string y = operands.substr(operands.find(' ') + 1);
    if (firstX.empty()) firstX = x;
    // A run whose x equals the first run's x starts at the left margin, so it opens a new source
    // line. For example, runs at x 36, 60 and 36 give two groups: the first two runs, then the
    // third.
    if (x == firstX || lines.empty()) lines.emplace_back();
    lines.back().push_back(y);
  }
  // Four source lines give four groups; a fifth would mean a run jumped back to the margin in the
  // middle of a line.
  ASSERT_EQ(lines.size(), 4u) << pdf;
  // Line two mixes keywords, names and numbers, so its group has runs in both faces to compare.
  ASSERT_GT(lines[1].size(), 2u);  // keywords, names and numbers: runs in both faces
  for (const auto& ys : lines)
    for (const auto& y : ys) EXPECT_EQ(y, ys.front());
}

TEST(ConvertCli, EachSourceIsHighlightedWithTheSchemeOfItsExtension) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("a.py"), "def f(): pass  # done\n");
  WriteFileBytes(dir.File("B.java"), "class B { /* # */ }\n");
  WriteFileBytes(dir.File("c.sql"), "SELECT 1 -- one\n");
  // One run over sources of three languages, then each again with its scheme named.
  auto r = RunCli({"convert", "--to", "html", "--no-tidy", dir.File("a.py"), dir.File("B.java"),
                   dir.File("c.sql")},
                  dir.Path());
  // This batch run names no scheme, so each file is highlighted by its extension alone.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const struct {
    const char* source;
    const char* scheme;
    const char* output;
  } cases[] = {
      {"a.py", "python", "a.html"}, {"B.java", "java", "B.html"}, {"c.sql", "sql", "c.html"}};
  for (const auto& c : cases) {
    // Every case overwrites named.html. Equal output shows the extension picked exactly the scheme
    // named here.
    r = RunCli({"convert", "--to", "html", "--no-tidy", "--scheme", c.scheme, "-o",
                dir.File("named.html"), dir.File(c.source)},
               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(dir.File(c.output)), Slurp(dir.File("named.html"))) << c.source;
  }
  // --scheme wins over the extension.
  r = RunCli({"convert", "--to", "html", "--no-tidy", "--scheme", "java", "-o",
              dir.File("java.html"), dir.File("a.py")},
             dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Forcing the Java scheme onto the Python source must change the result; otherwise --scheme
  // would have had no effect.
  EXPECT_NE(Slurp(dir.File("java.html")), Slurp(dir.File("a.html")));
}

TEST(ConvertCli, LineNumbersAreOffByDefaultAndOnWithTheOption) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {\n  int a;\n}\n");
  // For each format the same source is exported twice, once without and once with --line-numbers;
  // the two outputs must differ.
  for (const char* format : {"html", "rtf", "pdf", "svg", "png"}) {
    const std::string plain = dir.File(std::string("plain.") + format);
    const std::string numbered = dir.File(std::string("numbered.") + format);
    auto r = RunCli({"convert", "--to", format, "--no-tidy", "-o", plain, dir.File("A.java")},
                    dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunCli({"convert", "--to", format, "--no-tidy", "--line-numbers", "-o", numbered,
                dir.File("A.java")},
               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first file written (page formats number theirs: "numbered1.svg") and its plain twin.
    const std::string written = r.out.substr(0, r.out.find('\n'));
    std::string plainWritten = written;
    // rfind replaces the last "numbered" (8 characters), so a folder name holding that word cannot
    // be touched. For example, ".../numbered1.svg" becomes ".../plain1.svg".
    plainWritten.replace(plainWritten.rfind("numbered"), 8, "plain");
    ASSERT_TRUE(fs::exists(plainWritten)) << plainWritten;
    EXPECT_NE(Slurp(written), Slurp(plainWritten)) << format;
  }
  // The HTML and RTF exports are the editor's with numbers in the gutter's grey.
  EXPECT_NE(Slurp(dir.File("numbered.html")).find(">1&nbsp;</span>"), std::string::npos);
  EXPECT_NE(Slurp(dir.File("numbered.rtf")).find("{\\cf1 3 }"), std::string::npos);
}

// The page background from the command line: a colour, and a picture where it is asked for.
TEST(ConvertCli, PdfBackgroundOptions) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  // A real 4 by 3 bitmap is saved for the good case; not.bmp holds only text.
  TBitmap picture(4, 3);
  picture.SaveToFile(dir.File("p.bmp"));
  WriteFileBytes(dir.File("not.bmp"), "no picture");
  auto r = RunCli({"convert", "--to", "pdf", "--compression", "none", "--background-color",
                   "#FFFF00", "--background-image", dir.File("p.bmp"), "--background-display",
                   "bottom-right", dir.File("A.java")},
                  dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string pdf = ReadFileBytes(dir.File("A.pdf"));
  // #FFFF00 becomes the fill colour 1 1 0, written with four decimals. /Img0 is the name the
  // picture is drawn under.
  EXPECT_NE(pdf.find("1.0000 1.0000 0.0000 rg n"), std::string::npos);
  EXPECT_NE(pdf.find("/Img0"), std::string::npos);
  // A.pdf is removed so that the checks below, which expect it absent, are meaningful.
  fs::remove(dir.File("A.pdf"));
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } bad[] = {
      {{"--background-color", "yellow"}, 2, "#RRGGBB"},
      {{"--background-display", "middle"}, 2, "--background-display takes"},
      {{"--background-display", "tile"}, 2, "needs --background-image"},
      {{"--background-image", dir.File("missing.bmp")}, 1, "missing.bmp"},
      {{"--background-image", dir.File("not.bmp")}, 1, "not a BMP picture"},
  };
  // Every case adds its options after --to pdf. A malformed value or missing companion option
  // exits with 2; a picture that is missing or not a BMP exits with 1. No PDF is left behind in
  // either case.
  for (const auto& c : bad) {
    std::vector<std::string> args = {"convert", "--to", "pdf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(dir.File("A.java"));
    r = RunCli(args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.File("A.pdf"))) << c.message;
  }
}
