// Page pictures through quillmark-cli: one file per page, named after the page, printed one a
// line; --pages; the picture options; and a page that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "FileUtils.h"
#include "TokenDump.h"

using namespace cli_test;

namespace {

// About 80 lines of Java: two pages.
std::string TwoPagesOfJava() {
  // The header line, 78 field lines and the closing brace make 80 lines.
  std::string java = "public class Report {\n";
  for (int i = 0; i < 78; ++i)
    java += "  int field" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  return java + "}\n";
}

// Builds a 32-bit number from four bytes starting at `at`, most significant first. Each byte goes
// through unsigned char so bytes of 0x80 and above do not sign-extend. at() throws if the string
// is too short.
std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at))) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 1))) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 2))) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 3)));
}

}  // namespace

TEST(CliPictures, OneFilePerPageAndOnlyThePagesAskedFor) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("Report.java"), TwoPagesOfJava());
  const struct {
    std::vector<std::string> extra;
    std::vector<std::string> files;
  } cases[] = {{{}, {"report1.png", "report2.png"}}, {{"--pages", "2"}, {"report2.png"}}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", "--to", "png", "-o", dir.File("report.png")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(dir.File("Report.java"));
    const auto r = RunCli(args, dir.Path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected;
    for (const auto& f : c.files) expected.push_back(dir.File(f));
    // The printed lines must be the full paths, in page order, and nothing more.
    const auto printed = SplitLines(r.out);
    EXPECT_EQ(std::vector<std::string>(printed.begin(), printed.end()), expected);
    for (const auto& f : expected) {
      EXPECT_TRUE(std::filesystem::exists(f)) << f;
      // Each picture is removed so a later case cannot pass on a file an earlier case left behind.
      std::filesystem::remove(f);
    }
  }
}

TEST(CliPictures, PageThatCannotBeWrittenFailsAndRemovesEarlierPages) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("Report.java"), TwoPagesOfJava());
  // Without -o, pages are named after the source (Report1.bmp, Report2.bmp). A directory at page
  // 2's name makes that write fail after page 1 has been written.
  std::filesystem::create_directory(dir.File("Report2.bmp"));  // where page 2 would go
  const auto r = RunCli({"convert", "--to", "bmp", dir.File("Report.java")}, dir.Path());
  // A failed write exits with 1, unlike refused arguments, which exit with 2 elsewhere in these
  // tests.
  EXPECT_EQ(r.exitCode, 1);
  // One line: the file and the system's reason.
  EXPECT_EQ(r.err,
            "quillmark-cli: " + dir.File("Report2.bmp") + ": cannot create: Is a directory\n");
  // Page 1 was written before the failure, yet it must not be left behind.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Report1.bmp")));
}

TEST(CliPictures, OptionsReachTheEngines) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  // --scale doubles the picture; the PNG header says so.
  auto r = RunCli({"convert", "--to", "png", "--scale", "2", "--color-type", "grayscale",
                   "--transparent-color", "#FFFFFF", dir.File("A.java")},
                  dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string png = ReadFileBytes(dir.File("A1.png"));
  // The checks below read up to byte 40, so the file must be longer than that.
  ASSERT_GT(png.size(), 40u);
  // PNG stores the width and height as big-endian 32-bit numbers at bytes 16 and 20. --scale 2
  // must double both.
  EXPECT_EQ(BigEndian32(png, 16), 2 * 794u);
  EXPECT_EQ(BigEndian32(png, 20), 2 * 1123u);
  // Byte 25 is the colour type in the header chunk.
  EXPECT_EQ(png[25], 0);  // grayscale
  // The 8-byte signature plus the 25-byte header chunk end at byte 33, so the next chunk's type
  // sits at bytes 37 to 40. The transparent colour must be the chunk right after the header.
  EXPECT_EQ(png.substr(37, 4), "tRNS");
  // JPEG: progressive, grey.
  r = RunCli({"convert", "--to", "jpeg", "--quality", "50", "--progressive", "--monochrome",
              dir.File("A.java")},
             dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string jpg = ReadFileBytes(dir.File("A1.jpg"));
  const auto sof = jpg.find("\xFF\xC2");
  ASSERT_NE(sof, std::string::npos);
  // Nine bytes past the marker, the frame header gives the number of colour components.
  // --monochrome must give one.
  EXPECT_EQ(jpg.at(sof + 9), 1);
  // BMP: 8 bits per pixel.
  r = RunCli({"convert", "--to", "bmp", "--pixel-format", "8", dir.File("A.java")}, dir.Path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // In a BMP, the bits-per-pixel field is at byte 28: after the 14-byte file header and 14 bytes
  // into the info header.
  EXPECT_EQ(ReadFileBytes(dir.File("A1.bmp")).at(28), 8);
  // Bad values and options of another format are refused before anything is written.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--to", "png", "--scale", "0"},
        {"--to", "jpeg", "--quality", "101"},
        {"--to", "png", "--quality", "50"},
        {"--to", "bmp", "--pages", "two"},
        {"--to", "png", "--transparent-color", "white"}}) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), bad.begin(), bad.end());
    args.push_back(dir.File("A.java"));
    r = RunCli(args, dir.Path());
    // Each list has four entries, so bad[3] is its last one, used only to label a failure. Only a
    // nonzero exit and some message are required.
    EXPECT_NE(r.exitCode, 0) << bad[3];
    EXPECT_NE(r.err, "") << bad[3];
  }
}
