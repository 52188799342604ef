// Our HTML and RTF read back by real readers: tidy and LibreOffice.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "FileUtils.h"
#include "HtmlText.h"
#include "RequireTool.h"
#include "TokenDump.h"
#include "dcMemo.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// The source's lines as the HTML shows them: tabs expanded to the editor's stops, blanks as
// no-break spaces.
std::string ShownHtmlText(const std::string& source) {
  // The memo lays the source out the way the editor shows it, which is what the exported HTML
  // should show.
  TDCMemo memo;
  memo.SetText(source);
  std::string out;
  for (int i = 0; i < memo.LineCount(); ++i) {
    // Lines are joined with '\n' and there is none after the last one, matching the '\n' that
    // RenderedText writes for each <br>.
    if (i > 0) out += '\n';
    for (char c : memo.DisplayedLine(i, nullptr))
      out += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
  }
  return out;
}

}  // namespace

TEST(Readers, TidiedHtmlValidatesAndShowsTheSource) {
  // RequireTool has already marked the test skipped or failed, so the test only returns.
  if (!RequireTool("tidy")) return;
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("Ledger.java"));
  auto r = RunCli({"convert", "--to", "html", dir.File("Ledger.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(r.err.empty()) << r.err;
  const std::string html = Slurp(dir.File("Ledger.html"));
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  // tidy's exit code is 0 only when its check finds neither warnings nor errors, so any complaint
  // fails the test.
  Process tidy({"tidy", "-e", "-q", dir.File("Ledger.html")}, dir.Path(), 7);
  Result t = tidy.Wait();
  EXPECT_EQ(t.exitCode, 0) << t.err;
  // Compares what a browser shows of the HTML with the source as the editor lays it out.
  EXPECT_EQ(html_text::RenderedText(html), ShownHtmlText(ReadSourceFile(kFixture.string())));
}

TEST(Readers, LibreOfficeReadsTheRtfLineForLine) {
  if (!RequireTool("soffice")) return;
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("Ledger.java"));
  auto r = RunCli({"convert", "--to", "rtf", dir.File("Ledger.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A profile inside the scratch folder keeps LibreOffice off the user's own settings, and the
  // text it converts lands in txt/Ledger.txt.
  Process office({"soffice", "-env:UserInstallation=file://" + dir.File("profile"), "--headless",
                  "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.File("txt"),
                  dir.File("Ledger.rtf")},
                 dir.Path(), 8);
  ASSERT_EQ(office.Wait().exitCode, 0);
  std::string text = Slurp(dir.File("txt/Ledger.txt"));
  // A leading UTF-8 byte order mark would make the first line differ, so it is dropped.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // LibreOffice keeps runs of blanks by putting a six-per-em space before each blank.
  for (auto at = text.find("\xE2\x80\x86"); at != std::string::npos;
       at = text.find("\xE2\x80\x86", at))
    text.erase(at, 3);
  const std::string source = ReadSourceFile(kFixture.string());
  const auto expected = SplitLines(source);
  const auto actual = SplitLines(text);
  // The counts must match first, so indexing actual in the loop below stays within bounds.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

TEST(Readers, ConcurrentConversionsDoNotDisturbEachOther) {
  if (!RequireTool("tidy")) return;
  TScratchFolder dir;
  for (const char* name : {"A.java", "B.java", "C.java", "D.java"})
    fs::copy_file(kFixture, dir.File(name));
  // The program runs directly as a process. Both processes start before either is waited on, so
  // the two conversions overlap.
  Process one({CliPath(), "convert", "--to", "html", dir.File("A.java"), dir.File("B.java")},
              dir.Path(), 1);
  Process two({CliPath(), "convert", "--to", "html", dir.File("C.java"), dir.File("D.java")},
              dir.Path(), 2);
  Result a = one.Wait();
  Result b = two.Wait();
  EXPECT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(b.exitCode, 0) << b.err;
  EXPECT_TRUE(a.err.empty() && b.err.empty()) << a.err << b.err;
  for (const char* name : {"A.html", "B.html", "C.html", "D.html"})
    EXPECT_TRUE(Slurp(dir.File(name)).starts_with("<!DOCTYPE")) << name << " was not tidied";
}
