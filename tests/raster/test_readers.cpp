// Page pictures of a real Java file read back by outside programs: pngcheck and ImageMagick for
// PNG, djpeg for JPEG, ImageMagick and librsvg (gdk-pixbuf decoding, Cairo drawing) for BMP; and
// the same page as PNG and as PDF (rendered by pdftoppm at the PNG's resolution) inked in the
// same places.
#include <gtest/gtest.h>

#include <memory>

#include "DocumentExport.h"
#include "Highlighting.h"
#include "RasterTestUtil.h"
#include "RunCommand.h"
#include "TextUtils.h"
#include "gtBMPEng.h"
#include "gtJPEGEng.h"
#include "gtPDFEng.h"
#include "gtPNGEng.h"

using namespace raster_test;
using test_run::RunCommand;

namespace {

// The fixture path is built from QUILLMARK_SOURCE_DIR, so the tests find it wherever the build
// directory is.
const std::string kJava =
    std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/java/LedgerService.java";

// The first pages of the fixture through the whole export chain.
std::vector<std::string> Export(TgtCustomDocumentEngine& engine, const std::string& name,
                                const std::string& pages = "1-2") {
  // A fresh parser is used for each export, with the Java scheme loaded before any source is run
  // through the engine.
  TSyntaxParser parser;
  LoadScheme(parser, std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
  // Pixels are the unit so the page sizes checked below (794x1123 and the like) are counts of
  // pixels.
  engine.SetMeasurementUnit(TgtUnitType::muPixels);
  // The default "1-2" is why most tests expect two output paths, and "1" is why some expect one.
  engine.PagesToRender = pages;
  return ExportSourceToEngine(parser, kJava, engine, name, TDocumentExportOptions{});
}

// Wraps a path in single quotes so the shell passes it as one word, spaces included.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Grey levels of a picture file, decoded by ImageMagick.
std::string GreyPixels(const std::string& file, int width, int height) {
  // "gray:-" writes raw 8-bit grey samples with no header, one byte per pixel, so 794x1123 gives
  // exactly 891662 bytes.
  const auto r = RunCommand("convert " + Quote(file) + " -depth 8 gray:-");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. Output is cut to 300 characters because it may be binary.
  EXPECT_EQ(r.exitCode, 0) << r.output.substr(0, 300);
  EXPECT_EQ(r.output.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
      << file;
  return r.output;
}

}  // namespace

TEST(PictureReaders, PngcheckAndImageMagickAcceptEveryPNG) {
  if (ToolMissing("pngcheck") || ToolMissing("identify"))
    GTEST_SKIP() << "needs pngcheck, identify";
  ScratchDir dir;
  // Each case turns on a different mix of colour type, transparency, pixel dimensions and scale,
  // so every PNG variant the engine writes is checked once.
  const struct Case {
    const char* name;
    TgtPNGColorType type;
    bool transparency, dimensions;
    double scale;
  } cases[] = {{"rgb", TgtPNGColorType::ctRGB, false, false, 1},
               {"rgbtrns", TgtPNGColorType::ctRGB, true, true, 1},
               {"grey", TgtPNGColorType::ctGrayscale, true, false, 1},
               {"rgba", TgtPNGColorType::ctRGBA, true, false, 1},
               {"greyalpha", TgtPNGColorType::ctGrayAlpha, false, true, 1},
               {"half", TgtPNGColorType::ctRGB, false, false, 0.5}};
  for (const auto& c : cases) {
    TgtPNGEngine e;
    e.ColorType = c.type;
    e.Transparency.Enabled = c.transparency;
    // The alpha is set in every case, and the Enabled flag above decides whether transparency is
    // on.
    e.Transparency.SetImageAlpha(60);
    e.PixelDimensions.Enabled = c.dimensions;
    e.PixelDimensions.XPixelsPerUnit = e.PixelDimensions.YPixelsPerUnit = 3780;
    e.PixelDimensions.UnitSpecifier = TgtPNGUnitSpecifier::usMeter;
    e.ScaleX = e.ScaleY = c.scale;
    e.DocInfo.Title = u"LedgerService";
    const auto files = Export(e, dir / c.name);
    // Two files, because Export renders pages 1-2.
    ASSERT_EQ(files.size(), 2u) << c.name;
    for (const auto& f : files) {
      const auto check = RunCommand("pngcheck -v " + Quote(f));
      EXPECT_EQ(check.exitCode, 0) << check.output;
      // The exit code alone is not trusted, so pngcheck's verbose summary line must also be
      // present.
      EXPECT_NE(check.output.find("No errors detected"), std::string::npos) << check.output;
      const auto id = RunCommand("identify " + Quote(f));
      EXPECT_EQ(id.exitCode, 0) << id.output;
      // Scale 0.5 halves each side: 794/2 = 397 and 1123/2 = 561.5, which the expected size gives
      // as 562.
      const std::string size = c.scale == 1 ? "794x1123" : "397x562";
      EXPECT_NE(id.output.find("PNG " + size), std::string::npos) << id.output;
    }
  }
}

TEST(PictureReaders, DjpegDecodesBaselineProgressiveAndMonochrome) {
  if (ToolMissing("djpeg")) GTEST_SKIP() << "needs djpeg";
  ScratchDir dir;
  const struct Case {
    const char* name;
    bool progressive, mono;
    int quality;
    const char* frame;  // djpeg -verbose names the frame marker: baseline C0, progressive C2
  } cases[] = {{"baseline", false, false, 100, "Start Of Frame 0xc0"},
               {"progressive", true, false, 60, "Start Of Frame 0xc2"},
               {"mono", false, true, 90, "Start Of Frame 0xc0"}};
  for (const auto& c : cases) {
    TgtJPEGEngine e;
    e.ProgressiveEncoding = c.progressive;
    e.Monochrome = c.mono;
    e.Quality = c.quality;
    const auto files = Export(e, dir / c.name);
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) {
      // The doubled -verbose makes djpeg trace the markers it reads. The picture itself goes to
      // /dev/null because only the trace is checked.
      const auto r = RunCommand("djpeg -verbose -verbose -outfile /dev/null " + Quote(f));
      EXPECT_EQ(r.exitCode, 0) << r.output;
      EXPECT_NE(r.output.find("JFIF"), std::string::npos) << r.output;
      // Monochrome files must have one component and colour files three. The size is the same in
      // every case because no scale is set.
      const std::string frame =
          std::string(c.frame) + ": width=794, height=1123, components=" + (c.mono ? "1" : "3");
      EXPECT_NE(r.output.find(frame), std::string::npos) << c.name;
    }
  }
}

TEST(PictureReaders, BMPLoadsInImageMagickAndThroughCairo) {
  if (ToolMissing("convert") || ToolMissing("rsvg-convert"))
    GTEST_SKIP() << "needs ImageMagick, rsvg-convert";
  ScratchDir dir;
  for (bool mono : {false, true}) {
    TgtBMPEngine e;
    e.Monochrome = mono;
    const std::string name = mono ? "mono" : "colour";
    // Only page 1 is rendered, so exactly one file is expected.
    const auto files = Export(e, dir / name, "1");
    ASSERT_EQ(files.size(), 1u);
    TBitmap ours;
    ours.LoadFromFile(files[0]);
    EXPECT_EQ(ours.PixelFormat(), mono ? pf1bit : pf24bit);

    // ImageMagick's decoding equals ours, pixel for pixel.
    const auto magick = RunCommand("convert " + Quote(files[0]) + " -depth 8 rgb:-");
    ASSERT_EQ(magick.exitCode, 0) << magick.output.substr(0, 300);
    ASSERT_EQ(magick.output.size(), 794u * 1123u * 3u);
    std::size_t differing = 0;
    for (int y = 0; y < ours.Height(); ++y)
      for (int x = 0; x < ours.Width(); ++x) {
        // The comparison below takes red from the low byte of the pixel value, green from the next
        // byte and blue from the third.
        const auto c = static_cast<std::uint32_t>(ours.Pixel(x, y));
        // Byte offset of pixel (x, y) in the raw RGB output, for example (2, 1) gives 3 * (794 +
        // 2) = 2388.
        const std::size_t at =
            3 * (static_cast<std::size_t>(y) * 794 + static_cast<std::size_t>(x));
        if (static_cast<unsigned char>(magick.output[at]) != (c & 0xFF) ||
            static_cast<unsigned char>(magick.output[at + 1]) != ((c >> 8) & 0xFF) ||
            static_cast<unsigned char>(magick.output[at + 2]) != ((c >> 16) & 0xFF))
          ++differing;
      }
    EXPECT_EQ(differing, 0u) << name;

    // librsvg decodes the embedded BMP (gdk-pixbuf) and paints it with Cairo.
    const auto base64 = RunCommand("base64 -w0 " + Quote(files[0]));
    ASSERT_EQ(base64.exitCode, 0);
    {
      // The inner scope closes the stream, flushing the SVG before rsvg-convert reads it.
      std::ofstream svg(dir / (name + ".svg"));
      svg << "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"
             " width='794' height='1123'><image width='794' height='1123' xlink:href='"
             "data:image/bmp;base64,"
          << base64.output << "'/></svg>";
    }
    const auto painted = RunCommand("rsvg-convert " + Quote(dir / (name + ".svg")) + " -o " +
                                    Quote(dir / (name + ".png")));
    ASSERT_EQ(painted.exitCode, 0) << painted.output;
    const std::string grey = GreyPixels(dir / (name + ".png"), 794, 1123);
    std::size_t ink = 0;
    // Counts pixels darker than mid-grey. A blank page would give 0.
    for (unsigned char g : grey) ink += g < 128;
    EXPECT_GT(ink, 2000u) << name << ": the page's text reached Cairo's output";
  }
}

// The same page in PNG and in PDF, each cut into 16-pixel cells: a cell is inked when a pixel in
// it is darker than mid-grey. Text set by the same layout in the same faces puts ink in the same
// cells, except where anti-aliasing at a glyph's edge falls on either side of a cell border.
TEST(PictureReaders, PNGPageInkedWhereThePDFPageIs) {
  if (ToolMissing("pdftoppm") || ToolMissing("convert"))
    GTEST_SKIP() << "needs pdftoppm, ImageMagick";
  ScratchDir dir;
  TgtPNGEngine png;
  const auto pictures = Export(png, dir / "page", "1");
  ASSERT_EQ(pictures.size(), 1u);
  TgtPDFEngine pdf;
  pdf.SetMeasurementUnit(TgtUnitType::muPixels);
  const auto documents = Export(pdf, dir / "page", "1");
  ASSERT_EQ(documents.size(), 1u);
  // -f 1 -l 1 renders the first page only, and -gray writes a PGM named after the prefix and page
  // number, which is the "pdf-1.pgm" read below.
  const auto rendered = RunCommand("pdftoppm -r 96 -f 1 -l 1 -gray " + Quote(documents[0]) + " " +
                                   Quote(dir / "pdf"));
  ASSERT_EQ(rendered.exitCode, 0) << rendered.output;

  // 794 / 16 leaves 50 cell columns, the last one 10 pixels wide, and 1123 / 16 leaves 71 rows,
  // the last one 3 pixels high: 3550 cells in all.
  const int W = 794, H = 1123, cell = 16;
  const std::string a = GreyPixels(pictures[0], W, H);
  const std::string b = GreyPixels(dir / "pdf-1.pgm", W, H);
  ASSERT_FALSE(a.empty() || b.empty());
  int cells = 0, agree = 0, inkedA = 0, inkedB = 0;
  for (int cy = 0; cy < H; cy += cell)
    for (int cx = 0; cx < W; cx += cell) {
      bool inkA = false, inkB = false;
      // std::min clips the last row and column of cells to the page edge.
      for (int y = cy; y < std::min(H, cy + cell); ++y)
        for (int x = cx; x < std::min(W, cx + cell); ++x) {
          const std::size_t at = static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x);
          // One pixel below 128 is enough to ink the whole cell.
          inkA |= static_cast<unsigned char>(a[at]) < 128;
          inkB |= static_cast<unsigned char>(b[at]) < 128;
        }
      ++cells;
      agree += inkA == inkB;
      inkedA += inkA;
      inkedB += inkB;
    }
  const double fraction = static_cast<double>(agree) / cells;
  // The counts go into the XML test report as properties.
  RecordProperty("cells", cells);
  RecordProperty("agreeing", agree);
  // With 3550 cells, more than 355 must be inked in the PNG.
  EXPECT_GT(inkedA, cells / 10) << "a page of code inks many cells";
  // The two inked counts may differ by 5% of the PDF's count, for example 50 when the PDF inks
  // 1000 cells.
  EXPECT_NEAR(inkedA, inkedB, inkedB * 0.05);
  // At 3550 cells, 0.97 needs at least 3444 cells to agree.
  EXPECT_GE(fraction, 0.97) << agree << " of " << cells << " cells agree";
}
