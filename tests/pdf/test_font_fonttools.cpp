// Subset font programs read back by fontTools (Debian's python3-fonttools): every table must
// decompile with its checksum verified, the used characters keep their outlines, the others are
// empty, and ttx must dump the whole font. Skipped when fontTools is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PdfTestUtil.h"
#include "RunCommand.h"
#include "gtPDFFont.h"

using pdf_test::TestFont;

namespace fs = std::filesystem;
using test_run::RunCommand;

namespace {

// Checks one font file: argv[1] the font, argv[2] the used characters, argv[3] unused ones.
constexpr const char* kCheckScript = R"(import sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1], checkChecksums=2)
for tag in font.keys():
    font[tag]
glyf = font['glyf']
cmap = font.getBestCmap()
for c in sys.argv[2]:
    g = glyf[cmap[ord(c)]]
    assert g.numberOfContours > 0, 'no outline for %r' % c
for c in sys.argv[3]:
    g = glyf[cmap[ord(c)]]
    assert g.numberOfContours == 0, 'outline kept for %r' % c
print('tables', ' '.join(sorted(t for t in font.keys() if t != 'GlyphOrder')))
)";

// Fixture that finds a Python interpreter able to import fontTools and gives each test its own
// scratch directory holding the check script; Save writes into that directory, so it depends on
// SetUp having set dir_.
class PdfFontFontTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The absolute interpreter path is tried before the python3 found on PATH, and the first one
    // whose `import fontTools` exits with 0 is kept.
    for (const char* candidate : {"/usr/bin/python3", "python3"})
      if (RunCommand(std::string(candidate) + " -c 'import fontTools'").exitCode == 0) {
        python_ = candidate;
        break;
      }
    // When no candidate works, python_ stays empty, the test is skipped and dir_ is never set, so
    // TearDown has nothing to remove.
    if (python_.empty()) GTEST_SKIP() << "fontTools is not installed";
    // The process id and the test name keep the scratch directories of the two tests, and of
    // parallel runs, apart.
    dir_ = fs::temp_directory_path() /
           ("quillmark_font_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    std::ofstream(dir_ / "check.py") << kCheckScript;
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  std::string Save(const std::string& bytes, const std::string& name) {
    const fs::path path = dir_ / name;
    // Binary mode writes the font bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::string python_;
  fs::path dir_;
};

TEST_F(PdfFontFontTools, LiberationMonoSubset) {
  TgtPDFFont font(TestFont("Courier New", 10, {}, ANSI_CHARSET), true, true, 1);
  font.UseChars(u"Hello, World");
  const std::string subset = font.SubsetFontData();
  // A subset no smaller than the full font means nothing was dropped, so the remaining checks are
  // not run.
  ASSERT_LT(subset.size(), font.FullFontData().size());
  const std::string path = Save(subset, "mono.ttf");
  // 'HeloWrd,' holds the distinct characters of "Hello, World" other than the space, and each must
  // have contours; 'AZaqz09' were never used, so each must still be in the cmap but have zero
  // contours.
  const auto check = RunCommand(python_ + " " + (dir_ / "check.py").string() + " " + path +
                                " 'HeloWrd,' 'AZaqz09'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // The tags are sorted and joined by single spaces; the tag 'cvt ' ends in a space, which gives
  // the double space after cvt.
  EXPECT_EQ(check.output, "tables cmap cvt  fpgm glyf head hhea hmtx loca maxp prep\n");
  const auto dump =
      RunCommand(python_ + " -m fontTools.ttx -q -o " + (dir_ / "mono.ttx").string() + " " + path);
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_GT(fs::file_size(dir_ / "mono.ttx"), 0u);
}

TEST_F(PdfFontFontTools, DejaVuSansGreekSubset) {
  TgtPDFFont font(TestFont("Tahoma", 10, {}, GREEK_CHARSET), true, true, 1);
  // The characters are given through GlyphCodes here; the check below expects outlines for the
  // four Greek letters and x, and none for epsilon, y and A, which were never passed in.
  font.GlyphCodes(u"\u03A9\u03B3\u03B1\u03B2 x");
  const std::string subset = font.SubsetFontData();
  ASSERT_LT(subset.size(), font.FullFontData().size());
  const std::string path = Save(subset, "sans.ttf");
  const auto check = RunCommand(python_ + " " + (dir_ / "check.py").string() + " " + path +
                                " '\u03A9\u03B3\u03B1\u03B2x' '\u03B5yA'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  const auto dump =
      RunCommand(python_ + " -m fontTools.ttx -q -o " + (dir_ / "sans.ttx").string() + " " + path);
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
}

}  // namespace
