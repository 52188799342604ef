// The page-picture engines: BMP headers byte for byte, page files and their names, pages left
// out, user streams, the failure that removes earlier pages, scaling, pixel formats, and what
// text, shapes and images put where on a page.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "RasterTestUtil.h"
#include "gtBMPEng.h"
#include "gtJPEGEng.h"
#include "gtPNGEng.h"

using namespace raster_test;

namespace {

// Each value is cut to one char, so 0 to 255 give the matching byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// Least significant byte first, as BMP headers store numbers: 3780 (0x0EC4) gives C4 0E 00 00.
std::string LE32(std::uint32_t v) {
  return Bytes({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)});
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of a bottom-up BI_RGB bitmap at 96 ppi.
std::string BmpHeaders(int width, int height, int bits, int paletteSize, int rowBytes) {
  // Pixel data starts after the 14-byte file header, the 40-byte info header and 4 bytes per
  // palette entry: 54 for 24-bit, 62 with two colours; the file size adds rowBytes * height, e.g.
  // 54 + 16 * 3 = 102.
  const int offBits = 14 + 40 + 4 * paletteSize;
  const int image = rowBytes * height;
  // After the sizes come one plane, the bit count, compression 0, the image size, 3780 pixels per
  // metre on both axes, and zero used and important colours.
  return "BM" + LE32(static_cast<std::uint32_t>(offBits + image)) + LE32(0) +
         LE32(static_cast<std::uint32_t>(offBits)) + LE32(40) +
         LE32(static_cast<std::uint32_t>(width)) + LE32(static_cast<std::uint32_t>(height)) +
         Bytes({1, 0, bits, 0}) + LE32(0) + LE32(static_cast<std::uint32_t>(image)) + LE32(3780) +
         LE32(3780) + LE32(0) + LE32(0);
}

// Two pages, each with a black square in its corner.
void TwoPages(TgtCustomDocumentEngine& e) {
  e.BeginDoc();
  e.Brush.Color = clBlack;
  e.Rectangle(true, 0, 0, 4, 4);
  // The brush set before the first page still holds on the second, so both pages get the same
  // filled square.
  e.NewPage();
  e.Rectangle(true, 0, 0, 4, 4);
  e.EndDoc();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  // Sorted so comparisons do not depend on the order the directory is listed in.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(BMPEngine, HeadersAndRowsOf24BitAndMonochromePages) {
  ScratchDir dir;
  TgtBMPEngine e;
  SetUpSmallPage(e, 5, 3);
  e.BackgroundColor = RGB(10, 20, 30);
  // The engine appends the page number and the extension, so page one of "colour" is colour1.bmp.
  e.SetFileName(dir / "colour");
  e.BeginDoc();
  e.EndDoc();
  // 5 pixels of 3 bytes and one byte of padding per row.
  std::string expected = BmpHeaders(5, 3, 24, 0, 16);
  for (int row = 0; row < 3; ++row) {
    // Pixels are stored blue, green, red, so RGB(10, 20, 30) is written 30, 20, 10; 5 * 3 = 15
    // bytes are padded to 16, a multiple of four.
    for (int x = 0; x < 5; ++x) expected += Bytes({30, 20, 10});
    expected += '\0';
  }
  EXPECT_EQ(ReadFile(dir / "colour1.bmp"), expected);

  // The same engine object writes a second document with the new settings.
  e.Monochrome = true;
  e.BackgroundColor = clWhite;
  e.SetFileName(dir / "mono");
  e.BeginDoc();
  e.EndDoc();
  // Palette black, white; 5 white pixels are the top five bits of the first row byte.
  expected = BmpHeaders(5, 3, 1, 2, 4) + LE32(0) + LE32(0x00FFFFFF);
  // 0xF8 is 11111000: five set bits pick palette entry 1, white, and the one used byte is padded
  // to four.
  for (int row = 0; row < 3; ++row) expected += Bytes({0xF8, 0, 0, 0});
  EXPECT_EQ(ReadFile(dir / "mono1.bmp"), expected);
}

TEST(BMPEngine, PixelFormatIsApplied) {
  ScratchDir dir;
  TgtBMPEngine e;
  SetUpSmallPage(e, 3, 2);
  e.PixelFormat = pf8bit;
  e.SetFileName(dir / "p");
  e.BeginDoc();
  e.EndDoc();
  TBitmap back;
  back.LoadFromFile(dir / "p1.bmp");
  EXPECT_EQ(back.PixelFormat(), pf8bit);
  // No background colour is set here, and the untouched page reads back white.
  EXPECT_EQ(back.Pixel(2, 1), clWhite);
}

TEST(GraphicsEngine, OnePictureFilePerPageNamedByPageNumber) {
  ScratchDir dir;
  TgtPNGEngine e;
  SetUpSmallPage(e, 20, 10);
  e.SetFileName(dir / "report.png");
  TwoPages(e);
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"report1.png", "report2.png"}));
  // LastOutputFiles holds the full paths in page order.
  EXPECT_EQ(e.LastOutputFiles(),
            (std::vector<std::string>{dir / "report1.png", dir / "report2.png"}));

  // Removed first so the next listing shows only what the second run writes.
  fs::remove(dir / "report1.png");
  fs::remove(dir / "report2.png");
  // Only page 2 gets a file, and it keeps its page number in the name.
  e.PagesToRender = "2";
  TwoPages(e);
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"report2.png"}));
}

TEST(GraphicsEngine, OnNeedFileNameMayRenameEachPage) {
  ScratchDir dir;
  TgtJPEGEngine e;
  SetUpSmallPage(e, 20, 10);
  e.SetFileName(dir / "report");
  std::vector<int> asked;
  // Called once per page with the page number from 1; the name set here has no extension, yet the
  // file still ends in .jpg.
  e.OnNeedFileName = [&](TgtCustomGraphicsEngine&, std::string& name, int page) {
    asked.push_back(page);
    name = dir / ("page-" + std::to_string(page));
  };
  TwoPages(e);
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"page-1.jpg", "page-2.jpg"}));
}

TEST(GraphicsEngine, UserStreamTakesEveryPageAndNoFileIsWritten) {
  ScratchDir dir;
  TgtPNGEngine e;
  SetUpSmallPage(e, 20, 10);
  e.SetFileName(dir / "report");
  std::ostringstream out;
  // With the preference on and a stream given, the pages go into the stream back to back.
  e.Preferences.OutputToUserStream = true;
  e.UserStream = &out;
  TwoPages(e);
  EXPECT_TRUE(FilesIn(dir.path()).empty());
  EXPECT_TRUE(e.LastOutputFiles().empty());
  const std::string both = out.str();
  // Searching from offset 8 skips the first file's own signature, so this finds the start of the
  // second page.
  const auto second = both.find("\x89PNG", 8);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(both.rfind("\x89PNG", 0), 0u);
  // The 8 bytes before it are the first file's IEND type and CRC, so the first picture ends whole
  // before the second begins.
  EXPECT_EQ(both.substr(second - 8, 8), std::string("IEND\xAE\x42\x60\x82", 8));
}

TEST(GraphicsEngine, PageThatCannotBeWrittenRemovesEarlierPages) {
  // Page 2 fails either when NewPage writes it or when EndDoc writes the pages; both ways must end
  // the same.
  for (bool afterEachPage : {false, true}) {
    ScratchDir dir;
    // A folder already named report2.png makes the second page impossible to create.
    fs::create_directory(dir / "report2.png");  // a folder where page 2 should go
    TgtPNGEngine e;
    SetUpSmallPage(e, 20, 10);
    e.Preferences.ProcessAfterEachPage = afterEachPage;
    e.SetFileName(dir / "report");
    std::string message;
    try {
      e.BeginDoc();
      e.NewPage();
      e.NewPage();  // with ProcessAfterEachPage page 2 is written here
      e.EndDoc();
    } catch (const EFileCreateError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, EFileCreateError().what()) << afterEachPage;
    // Page 1 was written and then removed by the failure, so only the blocking folder is left.
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"report2.png"})) << afterEachPage;
    EXPECT_FALSE(e.DocumentOpen());
    EXPECT_EQ(e.Status(), 4);
    // The engine is ready for the next document.
    fs::remove(dir / "report2.png");
    // With the folder gone the same engine starts over from page 1.
    e.BeginDoc();
    e.EndDoc();
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"report1.png"})) << afterEachPage;
  }
}

TEST(GraphicsEngine, ScaleMultipliesThePictureSize) {
  ScratchDir dir;
  const struct {
    double sx, sy;
    std::uint32_t w, h;
  } cases[] = {{1, 1, 40, 30}, {2, 2, 80, 60}, {0.5, 1.5, 20, 45}};
  for (const auto& c : cases) {
    TgtPNGEngine e;
    SetUpSmallPage(e, 40, 30);
    e.ScaleX = c.sx;
    e.ScaleY = c.sy;
    e.SetFileName(dir / "s");
    e.BeginDoc();
    e.EndDoc();
    const std::vector<Chunk> chunks = Chunks(ReadFile(dir / "s1.png"));
    ASSERT_FALSE(chunks.empty());
    // The first chunk is IHDR, whose data starts with width and height: 40 * 0.5 = 20 and 30 * 1.5
    // = 45.
    EXPECT_EQ(BigEndian32(chunks[0].Data, 0), c.w);
    EXPECT_EQ(BigEndian32(chunks[0].Data, 4), c.h);
  }
  TgtPNGEngine bad;
  SetUpSmallPage(bad, 40, 30);
  bad.ScaleX = 0;
  bad.SetFileName(dir / "bad");
  bad.BeginDoc();
  // A zero scale fails at EndDoc, and no file is left behind.
  EXPECT_THROW(bad.EndDoc(), EBitmapError);
  EXPECT_FALSE(fs::exists(dir / "bad1.png"));
}

TEST(JPEGEngine, MonochromeAndProgressiveShowInTheStream) {
  ScratchDir dir;
  const struct {
    bool mono, progressive;
    int components;
    unsigned char frameMarker;  // SOF0 baseline, SOF2 progressive
  } cases[] = {{false, false, 3, 0xC0}, {true, false, 1, 0xC0}, {false, true, 3, 0xC2}};
  for (const auto& c : cases) {
    TgtJPEGEngine e;
    SetUpSmallPage(e, 16, 8);
    e.Monochrome = c.mono;
    e.ProgressiveEncoding = c.progressive;
    // Quality is fixed so the cases differ only in colour and encoding mode.
    e.Quality = 75;
    e.SetFileName(dir / "j");
    e.BeginDoc();
    e.EndDoc();
    const std::string jpg = ReadFile(dir / "j1.jpg");
    ASSERT_GT(jpg.size(), 4u);
    EXPECT_EQ(jpg.substr(0, 2), "\xFF\xD8");
    const auto sof = jpg.find(std::string("\xFF") + static_cast<char>(c.frameMarker));
    ASSERT_NE(sof, std::string::npos) << c.progressive;
    // FF Cn, length (2), precision (1), height (2), width (2), components (1).
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(jpg.at(sof + 9))), c.components);
  }
}

TEST(GraphicsEngine, ShapesFollowGdiPixelRules) {
  ScratchDir dir;
  TgtBMPEngine e;
  SetUpSmallPage(e, 10, 8);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.SetFileName(dir / "shape");
  e.BeginDoc();
  e.Pen.Color = clBlack;
  e.Brush.Color = clRed;
  e.Rectangle(true, 2, 2, 7, 6);  // outline on x 2..6, y 2..5; inside red
  e.Pen.Color = clBlue;
  e.Line(0, 7, 5, 7);  // x 0..4 on row 7, not x 5
  e.EndDoc();
  TBitmap page;
  page.LoadFromFile(dir / "shape1.bmp");
  const struct {
    int x, y;
    TColor color;
  } expected[] = {{2, 2, clBlack}, {6, 2, clBlack}, {2, 5, clBlack}, {6, 5, clBlack},
                  {3, 3, clRed},   {5, 4, clRed},   {7, 2, clWhite}, {2, 6, clWhite},
                  {1, 1, clWhite}, {0, 7, clBlue},  {4, 7, clBlue},  {5, 7, clWhite}};
  // Right and bottom edges and a line's end point are left out, so the pixels just past each shape
  // must be white.
  for (const auto& p : expected) EXPECT_EQ(page.Pixel(p.x, p.y), p.color) << p.x << ',' << p.y;
}

TEST(GraphicsEngine, TextInksItsCellInTheFontColour) {
  ScratchDir dir;
  TgtBMPEngine e;
  SetUpSmallPage(e, 120, 40);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.SetFileName(dir / "text");
  e.BeginDoc();
  e.Font.Name = "Courier New";
  e.Font.SetSize(12);
  e.Font.Color = clRed;
  e.TextOut(u"HHHH", 10, 10);
  e.EndDoc();
  TBitmap page;
  page.LoadFromFile(dir / "text1.bmp");
  // The bounds start inverted so the first inked pixel sets all four.
  int inkLeft = 1000, inkRight = -1, inkTop = 1000, inkBottom = -1;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const auto c = static_cast<std::uint32_t>(page.Pixel(x, y));
      if (c == static_cast<std::uint32_t>(clWhite)) continue;
      EXPECT_GE(c & 0xFF, (c >> 8) & 0xFF) << "ink is reddish";
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y);
      inkBottom = std::max(inkBottom, y);
    }
  // Four 'H' of a 16-pixel monospaced face: 4 advances of about 10 pixels from x 10; the
  // capitals stand below the cell's top (internal leading) and end on the baseline.
  EXPECT_GE(inkLeft, 10);
  EXPECT_LE(inkLeft, 13);
  // At least three advances of 9 past x 10 give 37, at most four of 10 give 50.
  EXPECT_GE(inkRight, 10 + 3 * 9);
  EXPECT_LE(inkRight, 10 + 4 * 10);
  EXPECT_GT(inkTop, 10);
  EXPECT_LE(inkBottom, 10 + 16);
  EXPECT_GT(inkBottom - inkTop, 8);
}

TEST(GraphicsEngine, ImagesAreStretchedToTheirItem) {
  ScratchDir dir;
  TgtBMPEngine e;
  SetUpSmallPage(e, 20, 20);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.SetFileName(dir / "img");
  TBitmap picture(2, 2, pf24bit);
  picture.Fill(clGreen);
  picture.SetPixel(1, 1, clBlue);
  e.BeginDoc();
  e.DrawImageRect({4, 4, 12, 12}, picture);  // each source pixel becomes 4 x 4
  e.EndDoc();
  TBitmap page;
  page.LoadFromFile(dir / "img1.bmp");
  EXPECT_EQ(page.Pixel(3, 3), clWhite);
  // The destination 4..12 is 8 pixels for 2 source pixels: green covers 4..7, blue 8..11, and 12
  // is outside the rectangle.
  EXPECT_EQ(page.Pixel(4, 4), clGreen);
  EXPECT_EQ(page.Pixel(7, 7), clGreen);
  EXPECT_EQ(page.Pixel(8, 8), clBlue);
  EXPECT_EQ(page.Pixel(11, 11), clBlue);
  EXPECT_EQ(page.Pixel(12, 12), clWhite);
}
