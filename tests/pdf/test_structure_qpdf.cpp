// Files written by the PDF engine, read back by qpdf: every one must pass "qpdf --check", and an
// encrypted one must report the level and permissions we set and open only with a password.
// Skipped when qpdf is missing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "PdfTestUtil.h"
#include "RunCommand.h"

using namespace pdf_test;
namespace fs = std::filesystem;

namespace {

using test_run::RunCommand;
using test_run::RunResult;

class PdfStructureQpdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip happens before dir_ is set, so TearDown sees an empty path and removes nothing.
    if (RunCommand("qpdf --version").exitCode != 0) GTEST_SKIP() << "qpdf is not installed";
    // The directory name joins the process id and the test's name, so tests running at the same
    // time, and different tests in one run, never write into the same directory.
    dir_ = fs::temp_directory_path() /
           ("quillmark_structure_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload of remove_all reports a failed removal through ec instead of
    // throwing out of TearDown.
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // Writes a document of `pages` pages with the engine as configured; returns the file's path.
  std::string Write(TgtPDFEngine& e, int pages, const std::string& name) {
    // Prepare sets pixel units and Letter paper, turns off the setup dialog and the viewer, and
    // fixes the clock, so each file is written the same way on every run.
    Prepare(e);
    // The name is given without an extension; the path returned below expects the engine to add
    // ".pdf".
    e.SetFileName((dir_ / name).string());
    e.BeginDoc();
    // BeginDoc already opens the first page, so N pages need N - 1 calls to NewPage; for pages = 1
    // the loop does not run.
    for (int p = 2; p <= pages; ++p) e.NewPage();
    // Outline entries, one of them a web link, are added only to documents with more than one
    // page, so qpdf also checks the outline objects.
    if (pages >= 2) {
      e.AddTOCEntry(u"Chapter", -1, 1, 100);
      e.AddTOCEntry(u"Section", 0, 2, 50);
      e.AddTOCLinkEntry(u"Web", -1, "https://example.org/");
    }
    e.EndDoc();
    const std::string path = (dir_ / (name + ".pdf")).string();
    // EXPECT rather than ASSERT, so the path is still returned and the qpdf check that follows
    // shows what is missing.
    EXPECT_TRUE(fs::exists(path));
    return path;
  }
  static void ExpectCheckPasses(const std::string& path, const std::string& password = "") {
    // With a password, qpdf opens the encrypted file using it; the path is single-quoted for the
    // shell, and a WARNING line fails the test as well as a nonzero exit code.
    const auto r =
        RunCommand("qpdf " + (password.empty() ? std::string() : "--password=" + password + " ") +
                   "--check '" + path + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  }
  fs::path dir_;
};

}  // namespace

TEST_F(PdfStructureQpdf, OneEmptyPage) {
  TgtPDFEngine e;
  // With compression off, the smallest possible file is checked exactly as the engine writes it.
  e.Compression.Enabled = false;
  ExpectCheckPasses(Write(e, 1, "empty"));
}

TEST_F(PdfStructureQpdf, CompressedPagesWithOutlinesAndInfo) {
  TgtPDFEngine e;
  e.DocInfo.Title = u"Structure";
  e.DocInfo.Author = u"Quillmark";
  // Viewer preferences, a transition and a background colour make the engine write more than a
  // bare page, and the file must still pass the check.
  e.ViewerPreferences.PageMode = TgtPageMode::pmFullScreen;
  e.ViewerPreferences.PresentationMode.TransitionEffect =
      TgtTransitionEffect::teGlitterTopLeftToBottomRight;
  e.BackgroundColor = RGB(200, 220, 255);
  const std::string path = Write(e, 3, "outlines");
  ExpectCheckPasses(path);
  // --show-npages prints the page count and a newline; the three pages are the one from BeginDoc
  // plus two from NewPage.
  const auto r = RunCommand("qpdf --show-npages '" + path + "'");
  EXPECT_EQ(r.output, "3\n");
}

TEST_F(PdfStructureQpdf, SecondPageOnly) {
  TgtPDFEngine e;
  // Only page 2 of the three is rendered, so the written file holds a single page.
  e.PagesToRender = "2";
  const std::string path = Write(e, 3, "second");
  ExpectCheckPasses(path);
  EXPECT_EQ(RunCommand("qpdf --show-npages '" + path + "'").output, "1\n");
}

TEST_F(PdfStructureQpdf, Encrypted128Bit) {
  TgtPDFEngine e;
  e.Encryption.Enabled = true;
  e.Encryption.Level = TgtEncryptionLevel::el128bit;
  e.Encryption.UserPassword = "user";
  e.Encryption.OwnerPassword = "owner";
  // Permissions start from none, so only printing and copying are granted; qpdf reports copying as
  // "extract for any purpose", and the assembly and annotation rights stay refused.
  e.Encryption.UserPermissions = TgtUserPermissions::None()
                                     .Include(TgtUserPermissionsType::AllowPrint)
                                     .Include(TgtUserPermissionsType::AllowCopy);
  e.DocInfo.Title = u"Secret";
  const std::string path = Write(e, 2, "enc128");
  ExpectCheckPasses(path, "user");
  ExpectCheckPasses(path, "owner");
  // Without a password, qpdf cannot open the file, so --check must fail.
  EXPECT_NE(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  const auto show = RunCommand("qpdf --show-encryption --password=user '" + path + "'");
  EXPECT_EQ(show.exitCode, 0) << show.output;
  // PDF's standard security handler uses revision 3 for 128-bit RC4 and revision 2 for 40-bit,
  // which is checked in the next test.
  EXPECT_NE(show.output.find("R = 3"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("extract for any purpose: allowed"), std::string::npos) << show.output;
  EXPECT_NE(show.output.find("modify document assembly: not allowed"), std::string::npos)
      << show.output;
  EXPECT_NE(show.output.find("modify annotations: not allowed"), std::string::npos) << show.output;
  // The information dictionary's strings decrypt to what we wrote.
  const auto info = RunCommand("qpdf --password=user --show-object=3 '" + path + "'");
  EXPECT_EQ(info.exitCode, 0) << info.output;
  // This is the same string as kFixedDate, so the check holds only while Prepare installs
  // FixedClock.
  EXPECT_NE(info.output.find("/CreationDate (D:20240131154512+01'00')"), std::string::npos)
      << info.output;
  // The title is compared in the hex form that qpdf prints for it after decryption.
  EXPECT_NE(info.output.find("/Title <feff005300650063007200650074>"), std::string::npos)
      << info.output;
}

TEST_F(PdfStructureQpdf, Encrypted40Bit) {
  TgtPDFEngine e;
  e.Encryption.Enabled = true;
  e.Encryption.Level = TgtEncryptionLevel::el40bit;
  e.Encryption.UserPassword = "u40";
  // Only modification is granted, and no owner password is set; the user password alone must open
  // the file.
  e.Encryption.UserPermissions =
      TgtUserPermissions::None().Include(TgtUserPermissionsType::AllowModify);
  const std::string path = Write(e, 1, "enc40");
  ExpectCheckPasses(path, "u40");
  EXPECT_NE(RunCommand("qpdf --check '" + path + "'").exitCode, 0);
  const auto show = RunCommand("qpdf --show-encryption --password=u40 '" + path + "'");
  EXPECT_NE(show.output.find("R = 2"), std::string::npos) << show.output;
  // High-resolution printing was never granted, and AllowModify shows up as "modify other".
  EXPECT_NE(show.output.find("print high resolution: not allowed"), std::string::npos)
      << show.output;
  EXPECT_NE(show.output.find("modify other: allowed"), std::string::npos) << show.output;
}

// A background picture tiles or sits where its display type says; poppler draws it there.
TEST_F(PdfStructureQpdf, BackgroundPictureIsDrawnWhereItsDisplayTypeSays) {
  // pdftoppm turns a page into a PPM picture that the test reads pixel by pixel.
  if (RunCommand("pdftoppm -v").exitCode != 0) GTEST_SKIP() << "pdftoppm is not installed";
  // At 96 pixels per 72 points, the 96 x 48 picture covers 72 x 36 points of the 612 x 792 page.
  // So for dtTopLeft, 150 lies to its right; for dtBottomRight it spans x 540 to 612, and 400 lies
  // to its left. For dtCenter the probe is the page centre, 306, 396.
  auto picture = std::make_shared<TBitmap>(96, 48);
  picture->Fill(RGB(255, 0, 0));
  struct Case {
    TgtBackgroundDisplayType type;
    TgtOutputImageFormat format;
    int x, y;    // a pixel of the 72-dpi rendering inside the picture
    int ox, oy;  // one outside it
  } cases[] = {
      {TgtBackgroundDisplayType::dtTopLeft, TgtOutputImageFormat::ifBMP, 5, 5, 150, 5},
      {TgtBackgroundDisplayType::dtCenter, TgtOutputImageFormat::ifJPEG, 306, 396, 5, 5},
      {TgtBackgroundDisplayType::dtBottomRight, TgtOutputImageFormat::ifBMP, 606, 786, 400, 786},
      {TgtBackgroundDisplayType::dtTile, TgtOutputImageFormat::ifBMP, 5, 500, 5, 500},
  };
  // The counter gives each case its own file name, so the PDF and the PPM of one case never
  // replace another's.
  int n = 0;
  for (const auto& c : cases) {
    TgtPDFEngine e;
    e.BackgroundImage = picture;
    e.BackgroundImageDisplayType = c.type;
    e.ImageSettings.OutputImageFormat = c.format;
    const std::string name = "bg" + std::to_string(n++);
    // Two pages are written and only page 2 is rendered, so the background is checked on a page
    // added by NewPage.
    const std::string path = Write(e, 2, name);
    ExpectCheckPasses(path);
    const std::string ppm = (dir_ / name).string();
    // -r 72 makes one pixel one point. pdftoppm adds a dash and a page number to the prefix, with
    // the number padded to the page count's digits, so the file is found by scanning for name plus
    // "-".
    ASSERT_EQ(RunCommand("pdftoppm -r 72 -f 2 -l 2 '" + path + "' '" + ppm + "'").exitCode, 0);
    std::string image;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with(name + "-")) image = entry.path().string();
    ASSERT_FALSE(image.empty());
    FILE* f = std::fopen(image.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int w = 0, h = 0, maxValue = 0;
    // A binary PPM header is P6, width, height and maximum value. fgetc skips the single
    // whitespace byte before the samples, which are read as three bytes per pixel.
    ASSERT_EQ(std::fscanf(f, "P6 %d %d %d", &w, &h, &maxValue), 3);
    std::fgetc(f);
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    ASSERT_EQ(std::fread(rgb.data(), 1, rgb.size(), f), rgb.size());
    std::fclose(f);
    // 612 is Letter's width in points, confirming the 72-dpi scale that the probe coordinates
    // assume.
    ASSERT_EQ(w, 612);
    // A pixel counts as red if its red channel is above 200 and its green and blue are below 60,
    // leaving room for JPEG artefacts in the dtCenter case.
    auto red = [&](int x, int y) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                     static_cast<std::size_t>(x)) *
                                    3];
      return p[0] > 200 && p[1] < 60 && p[2] < 60;
    };
    EXPECT_TRUE(red(c.x, c.y)) << name;
    // A tiled picture covers the page; a placed one leaves the rest white.
    EXPECT_EQ(red(c.ox, c.oy), c.type == TgtBackgroundDisplayType::dtTile) << name;
  }
}
