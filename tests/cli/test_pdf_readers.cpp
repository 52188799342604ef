// PDF files written by quillmark-cli, read back by qpdf and poppler (pdftotext, pdffonts).
#include <gtest/gtest.h>

#include <cstdlib>

#include "CliRunner.h"
#include "FileUtils.h"
#include "RequireTool.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

Result Tool(const TScratchFolder& dir, const std::vector<std::string>& argv, int id) {
  return Process(argv, dir.Path(), id).Wait();
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f') out += c;
  return out;
}

bool HaveReaders() { return RequireTool({"qpdf", "pdftotext", "pdffonts"}); }

}  // namespace

TEST(PdfReaders, ALongFileReadsBackInOrderWithEveryCharacter) {
  if (!HaveReaders()) return;
  TScratchFolder dir;
  const std::string one = ReadSourceFile(kFixture.string());
  std::string source;
  for (int i = 0; i < 8; ++i) source += one;  // 6096 lines, about 80 pages
  WriteFileBytes(dir.File("Ledger.java"), source);
  auto r = RunCli({"convert", "--to", "pdf", dir.File("Ledger.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, dir.File("Ledger.pdf") + "\n");
  EXPECT_EQ(Tool(dir, {"qpdf", "--check", dir.File("Ledger.pdf")}, 1).exitCode, 0);
  auto t = Tool(dir, {"pdftotext", "-layout", dir.File("Ledger.pdf"), dir.File("Ledger.txt")}, 2);
  ASSERT_EQ(t.exitCode, 0) << t.err;
  EXPECT_EQ(t.err.find("Warning"), std::string::npos) << t.err;
  const std::string text = Slurp(dir.File("Ledger.txt"));
  // Every character in order: lines may wrap at the page's right edge and blanks are the
  // reader's guess, so only the blanks are left out of the comparison.
  const std::string got = WithoutBlanks(text), want = WithoutBlanks(source);
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  EXPECT_TRUE(at == got.size() && at == want.size())
      << "first difference at " << at << ": read \"" << got.substr(at > 40 ? at - 40 : 0, 80)
      << "\", written \"" << want.substr(at > 40 ? at - 40 : 0, 80) << "\"";
  // Greek, Cyrillic, CJK and the emoji of the fixture's first comment are among them.
  for (const char* s :
       {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
        "\xE6\xBC\xA2\xE5\xAD\x97", "\xF0\x9F\x98\x80"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
  // Short lines come out whole, one after the other.
  const auto a = text.find("package org.example.quillmark.ledger;");
  const auto b = text.find("import java.io.BufferedReader;");
  ASSERT_NE(a, std::string::npos);
  EXPECT_LT(a, b);
}

TEST(PdfReaders, EncryptionLevelsPermissionsAndPasswords) {
  if (!HaveReaders()) return;
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("Ledger.java"));
  WriteFileBytes(dir.File("user.txt"), "open sesame\n");
  struct Case {
    const char* bits;
    const char* permissions;
    const char* revision;
    const char* P;
  } cases[] = {
      {"128", "print,copy", "R = 3", "P = -3884"},
      {"40", "none", "R = 2", "P = -64"},
  };
  for (const auto& c : cases) {
    setenv("QM_TEST_OWNER", "the owner", 1);
    auto r = RunCli({"convert", "--to", "pdf", "--encrypt", c.bits, "--permissions", c.permissions,
                     "--owner-password-env", "QM_TEST_OWNER", "--user-password-file",
                     dir.File("user.txt"), "-o", dir.File("Locked.pdf"), dir.File("Ledger.java")},
                    dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ((r.out + r.err).find("sesame"), std::string::npos);
    const std::string file = dir.File("Locked.pdf");
    EXPECT_NE(Tool(dir, {"qpdf", "--check", file}, 1).exitCode, 0) << "opened without the password";
    EXPECT_EQ(Tool(dir, {"qpdf", "--password=open sesame", "--check", file}, 2).exitCode, 0);
    const auto e = Tool(dir, {"qpdf", "--password=the owner", "--show-encryption", file}, 3);
    EXPECT_NE(e.out.find(c.revision), std::string::npos) << e.out;
    EXPECT_NE(e.out.find(c.P), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("Supplied password is owner password"), std::string::npos) << e.out;
    const auto t = Tool(dir, {"pdftotext", "-upw", "open sesame", file, "-"}, 4);
    EXPECT_NE(t.out.find("package org.example.quillmark.ledger;"), std::string::npos);
  }
}

TEST(PdfReaders, SubsetFontsAreEmbeddedAndTextStillExtracts) {
  if (!HaveReaders()) return;
  TScratchFolder dir;
  fs::copy_file(kFixture, dir.File("Ledger.java"));
  for (const std::string mode : {"subset", "full", "none"}) {
    auto r = RunCli({"convert", "--to", "pdf", "--embed-fonts", mode, dir.File("Ledger.java")},
                    dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string file = dir.File("Ledger.pdf");
    EXPECT_EQ(Tool(dir, {"qpdf", "--check", file}, 1).exitCode, 0);
    const auto fonts = Tool(dir, {"pdffonts", file}, 2);
    // Every font is embedded: "yes" in the emb column, and in the sub column for subsets.
    int lines = 0;
    std::istringstream in(fonts.out);
    for (std::string line; std::getline(in, line);) {
      if (line.find("TrueType") == std::string::npos) continue;
      ++lines;
      // Composite fonts are embedded in any case, as subsets unless the whole font is asked for.
      const bool composite = line.find("CID TrueType") != std::string::npos;
      const char* expected = mode == "full"                  ? "yes no"
                             : mode == "subset" || composite ? "yes yes"
                                                             : "no  no";
      EXPECT_NE(line.find(expected), std::string::npos) << mode << ": " << line;
      if (mode == "subset") {
        EXPECT_NE(line.find("WYOIAS+"), std::string::npos) << line;
      }
    }
    EXPECT_GT(lines, 2) << fonts.out;
    const auto t = Tool(dir, {"pdftotext", "-layout", file, "-"}, 3);
    EXPECT_NE(t.out.find("public final class LedgerService extends"), std::string::npos);
    EXPECT_NE(t.out.find("\xCE\xB1\xCE\xB2\xCE\xB3"), std::string::npos);
  }
}

// A short file with Greek, Cyrillic and CJK in its comments: the composite subsets hold only the
// glyphs the page uses (renumbered, with a CIDToGIDMap), so the file stays small, its text reads
// back, and its pages look exactly as with the whole fonts embedded.
TEST(PdfReaders, CompositeSubsetsHoldOnlyTheirGlyphs) {
  if (!HaveReaders() || !RequireTool({"pdftoppm"})) return;
  TScratchFolder dir;
  const std::string comment =
      "// Greek \xCE\xB1\xCE\xB2\xCE\xB3, Cyrillic \xD0\x96\xD0\xB8, CJK \xE4\xB8\xAD\xE6\x96\x87";
  WriteFileBytes(dir.File("U.java"), "class U {\n  " + comment + "\n  int x;\n}\n");
  auto r = RunCli({"convert", "--to", "pdf", dir.File("U.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_LT(fs::file_size(dir.File("U.pdf")), 60u * 1024);
  EXPECT_EQ(Tool(dir, {"qpdf", "--check", dir.File("U.pdf")}, 1).exitCode, 0);
  auto t = Tool(dir, {"pdftotext", dir.File("U.pdf"), "-"}, 2);
  EXPECT_NE(t.out.find(comment), std::string::npos) << t.out;
  EXPECT_EQ(t.err, "");
  const auto fonts = Tool(dir, {"pdffonts", dir.File("U.pdf")}, 3).out;
  EXPECT_NE(fonts.find("CID TrueType      Identity-H       yes yes yes"), std::string::npos)
      << fonts;

  // A page of composite text only, subset and whole: the same pixels.
  WriteFileBytes(dir.File("C.java"), comment + "\n");
  for (const char* embed : {"subset", "full"}) {
    r = RunCli({"convert", "--to", "pdf", "--embed-fonts", embed, "-o",
                dir.File(std::string(embed) + ".pdf"), dir.File("C.java")},
               dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(Tool(dir,
                   {"pdftoppm", "-r", "100", "-gray", dir.File(std::string(embed) + ".pdf"),
                    dir.File(embed)},
                   4)
                  .exitCode,
              0);
  }
  EXPECT_LT(fs::file_size(dir.File("subset.pdf")), fs::file_size(dir.File("full.pdf")) / 4);
  const std::string subsetPixels = Slurp(dir.File("subset-1.pgm"));
  EXPECT_FALSE(subsetPixels.empty());
  EXPECT_TRUE(subsetPixels == Slurp(dir.File("full-1.pgm")));
}

TEST(PdfReaders, NumberedLinesReadBackWithTheirNumbers) {
  if (!HaveReaders()) return;
  TScratchFolder dir;
  std::string source;
  for (int i = 1; i <= 12; ++i) source += "int v" + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("N.java"), source);
  auto r = RunCli({"convert", "--to", "pdf", "--line-numbers", dir.File("N.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto t = Tool(dir, {"pdftotext", "-layout", dir.File("N.pdf"), "-"}, 1);
  ASSERT_EQ(t.exitCode, 0) << t.err;
  // Right-aligned to the width of "12": " 1 int v1;" ... "12 int v12;".
  for (const char* line : {" 1 int v1;", " 9 int v9;", "10 int v10;", "12 int v12;"})
    EXPECT_NE(t.out.find(line), std::string::npos) << line << "\n" << t.out;
}
