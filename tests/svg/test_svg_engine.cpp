// The SVG engine's files: one page file per page named after the document, pictures beside them
// and their reuse, what is removed when a document fails or is abandoned, text variables, the
// image formats it takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileUtils.h"
#include "SvgTestUtil.h"
#include "gtUtils.h"

using namespace svg_test;
namespace fs = std::filesystem;

namespace {

// Read in binary so the "\r\n" line ends stay as written.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Neighbouring pixels alternate red and blue, so the picture is never one flat colour.
TBitmap Checkers(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, (x + y) % 2 ? clRed : clBlue);
  return b;
}

}  // namespace

// Without a user stream the engine writes files: the stem of SetFileName without its extension,
// the page number and ".svg". LastOutputFiles lists the full paths in page order, and each page
// has its own header and end tag.
TEST(SvgEngine, ATwoPageDocumentNamedReportGivesReport1AndReport2) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.SetFileName(dir.File("report.java"));
  e.BeginDoc();
  e.TextOut(u"one", 10, 10);
  e.NewPage();
  e.TextOut(u"two", 10, 10);
  e.EndDoc();
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"report1.svg", "report2.svg"}));
  EXPECT_EQ(e.LastOutputFiles(),
            (std::vector<std::string>{dir.File("report1.svg"), dir.File("report2.svg")}));
  for (const char* name : {"report1.svg", "report2.svg"}) {
    const std::string page = Slurp(dir.File(name));
    EXPECT_TRUE(page.starts_with("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"));
    EXPECT_TRUE(page.ends_with("</svg>"));
  }
  EXPECT_NE(Slurp(dir.File("report1.svg")).find(">one</text>"), std::string::npos);
  EXPECT_NE(Slurp(dir.File("report2.svg")).find(">two</text>"), std::string::npos);
}

// BeginDoc starts page 1 and the two NewPage calls add pages 2 and 3; only page 2 is written, and
// it keeps its own number in its name.
TEST(SvgEngine, PagesToRenderLeavesOtherPagesUnwritten) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.PagesToRender = "2";
  e.SetFileName(dir.File("code"));
  e.BeginDoc();
  e.NewPage();
  e.NewPage();
  e.EndDoc();
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"code2.svg"}));
}

// Pictures are named stem, running counter, "_I" and ".jpg". A picture drawn at the same size and
// JPEG quality as an earlier one reuses that file; a change in either writes a new one. So the
// five draws give files 1, 1, 2, 3 and back to 1.
TEST(SvgEngine, ImagesAreWrittenBesideThePageAndReusedWhenTheyMatch) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.SetFileName(dir.File("pic"));
  e.BeginDoc();
  const int index = e.AddImage(Checkers(8, 4));
  e.DrawImageIndex({10, 10, 18, 14}, index);
  e.DrawImageIndex({30, 10, 38, 14}, index);  // the same picture the same way: same file
  e.ImageSettings.JPEGQuality = 50;
  e.DrawImageIndex({50, 10, 58, 14}, index);  // another quality: another file
  e.DrawImageIndex({60, 10, 76, 18}, index);  // another size: another file
  e.ImageSettings.JPEGQuality = 100;
  e.DrawImageIndex({80, 10, 88, 14}, index);  // as the first
  e.EndDoc();
  EXPECT_EQ(FileNames(dir),
            (std::vector<std::string>{"pic1.svg", "pic_1_I.jpg", "pic_2_I.jpg", "pic_3_I.jpg"}));
  EXPECT_EQ(e.ImageFiles(),
            (std::vector<std::string>{dir.File("pic_1_I.jpg"), dir.File("pic_2_I.jpg"),
                                      dir.File("pic_3_I.jpg")}));
  const std::string page = Slurp(dir.File("pic1.svg"));
  EXPECT_NE(page.find("<image x=\"10.0000\" y=\"10.0000\" width=\"8.0000\" height=\"4.0000\" "
                      "xlink:href=\"pic_1_I.jpg\" />\r\n"
                      "<image x=\"30.0000\" y=\"10.0000\" width=\"8.0000\" height=\"4.0000\" "
                      "xlink:href=\"pic_1_I.jpg\" />\r\n"
                      "<image x=\"50.0000\" y=\"10.0000\" width=\"8.0000\" height=\"4.0000\" "
                      "xlink:href=\"pic_2_I.jpg\" />\r\n"
                      "<image x=\"60.0000\" y=\"10.0000\" width=\"16.0000\" height=\"8.0000\" "
                      "xlink:href=\"pic_3_I.jpg\" />\r\n"
                      "<image x=\"80.0000\" y=\"10.0000\" width=\"8.0000\" height=\"4.0000\" "
                      "xlink:href=\"pic_1_I.jpg\" />\r\n"),
            std::string::npos)
      << page;
  // A JPEG file starts with the bytes FF D8 FF.
  const std::string jpeg = Slurp(dir.File("pic_1_I.jpg"));
  ASSERT_GE(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
}

// The engine keeps the picture counter, and BeginDoc does not reset it, so b's picture is number
// 2.
TEST(SvgEngine, TheImageCounterRunsOnAcrossDocuments) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  for (const char* name : {"a", "b"}) {
    e.SetFileName(dir.File(name));
    e.BeginDoc();
    e.DrawImage(Checkers(2, 1), 0, 0);  // one row high: still a valid JPEG
    e.EndDoc();
  }
  EXPECT_EQ(FileNames(dir),
            (std::vector<std::string>{"a1.svg", "a_1_I.jpg", "b1.svg", "b_2_I.jpg"}));
}

namespace {

// Gives its image items frame sides and a rotation, and draws a shape bitmap after each, as
// no public drawing operation does.
class ProbeEngine : public TgtSVGEngine {
 protected:
  // The frame sides and the 90 degree turn are set before the base renders the item. The 4 by 3
  // shape bitmap, with fuchsia transparent, is then drawn at 30,40 and saved with "_S" and the
  // next counter value.
  void RenderImage(TgtImageItem& item) override {
    item.Frame.Left = item.Frame.Bottom = true;
    item.ImageSettings.RotationAngle = 90;
    TgtSVGEngine::RenderImage(item);
    TBitmap shape(4, 3);
    shape.Fill(clFuchsia);
    shape.SetPixel(1, 1, clRed);
    shape.SetTransparentColor(clFuchsia);
    shape.SetTransparent(true);
    RenderShapeBitmap(shape, 30, 40);
  }
};

}  // namespace

// Pen width 2 puts the frame and the background 2 pixels outside the 10 to 20 bounds: 8 to 22, 14
// wide. The turn is rotate(270) around 8,8. The frame lines come first, then the background, then
// the picture; the shape bitmap has no transform.
TEST(SvgEngine, AFramedTurnedImageOnABackgroundAndAShapeBitmap) {
  TScratchFolder dir;
  ProbeEngine e;
  Prepare(e);
  e.SetFileName(dir.File("f"));
  e.BeginDoc();
  e.ImageSettings.DrawFrame = true;
  e.Brush.Style = TBrushStyle::bsSolid;
  e.Brush.Color = clWhite;
  e.Pen.Width = 2;
  e.DrawImageIndex({10, 10, 20, 20}, e.AddImage(Checkers(2, 2)));
  e.EndDoc();
  // Frame and background lie outside the bounds by the pen's width and turn with the picture.
  const std::string turn = " transform=\"rotate(270 8.0000 8.0000)\"";
  const std::string stroke = " fill=\"none\" style=\"stroke:#000000; stroke-width:2;\" />\r\n";
  const std::string page = Slurp(dir.File("f1.svg"));
  EXPECT_NE(
      page.find("<line x1=\"8.0000\" y1=\"8.0000\" x2=\"8.0000\" y2=\"22.0000\"" + turn + stroke +
                "<line x1=\"8.0000\" y1=\"22.0000\" x2=\"22.0000\" y2=\"22.0000\"" + turn + stroke +
                "<rect x=\"8.0000\" y=\"8.0000\" width=\"14.0000\" height=\"14.0000\"" + turn +
                " fill=\"#FFFFFF\"  />\r\n"
                "<image x=\"10.0000\" y=\"10.0000\"" +
                turn +
                " width=\"10.0000\" height=\"10.0000\" xlink:href=\"f_1_I.jpg\" />\r\n"
                "<image x=\"30.0000\" y=\"40.0000\" width=\"4.0000\" height=\"3.0000\" "
                "xlink:href=\"f_2_S.jpg\" />\r\n</svg>"),
      std::string::npos)
      << page;
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"f1.svg", "f_1_I.jpg", "f_2_S.jpg"}));
  EXPECT_EQ(Slurp(dir.File("f_2_S.jpg")).substr(0, 3), "\xFF\xD8\xFF");
}

// The picture and page 1 are written before EndDoc fails on page 2. The failure closes the
// document, deletes both and empties ImageFiles, so only the blocking folder remains.
TEST(SvgEngine, AFailedDocumentLeavesNeitherPagesNorPictures) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.SetFileName(dir.File("gone"));
  e.BeginDoc();
  e.DrawImage(Checkers(4, 4), 0, 0);
  e.NewPage();
  // The second page file cannot be created: a folder of that name is in the way.
  fs::create_directory(dir.File("gone2.svg"));
  EXPECT_THROW(e.EndDoc(), EFileCreateError);
  EXPECT_FALSE(e.DocumentOpen());
  EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"gone2.svg"}));
  EXPECT_TRUE(e.ImageFiles().empty());
}

TEST(SvgEngine, AnAbandonedDocumentLeavesNothing) {
  TScratchFolder dir;
  TgtSVGEngine e;
  Prepare(e);
  e.Preferences.ProcessAfterEachPage = true;  // page 1 is written when page 2 begins
  e.SetFileName(dir.File("left"));
  e.BeginDoc();
  e.DrawImage(Checkers(4, 4), 0, 0);
  e.NewPage();
  // The page is written beside its name until the document ends.
  const auto names = FileNames(dir);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(names[0].starts_with("left1.svg.part")) << names[0];
  EXPECT_EQ(names[1], "left_1_I.jpg");
  // The abort takes effect at the next NewPage: the document closes and the part file and the
  // picture are deleted.
  e.AbortRequested = true;
  e.NewPage();
  EXPECT_FALSE(e.DocumentOpen());
  EXPECT_TRUE(FileNames(dir).empty());
}

// The clock is fixed at time 0 so the date is known. The variables are replaced before escaping,
// so the "&" from the author becomes &amp;.
TEST(SvgEngine, PageVariablesAndDocumentInformationInText) {
  const Page p = DrawPage([](TgtSVGEngine& e) {
    e.DocInfo.Author = u"Ann & Bo";
    e.Clock = [] { return std::time_t{0}; };
    e.TextOut(u"<%Pg#%>/<%PgCnt%> <%Author%> <%ShortDate%>", 0, 0);
  });
  EXPECT_NE(p.body.find(">1/1 Ann &amp; Bo 1970-01-01</text>"), std::string::npos) << p.body;
}

// A message is written only when a format is refused, so after JPEG and PNG it is still empty.
TEST(SvgEngine, TakesJpegAndPngOnly) {
  TgtSVGEngine e;
  std::string message;
  for (auto f : {TgtOutputImageFormat::ifJPEG, TgtOutputImageFormat::ifPNG})
    EXPECT_TRUE(e.IsImageFormatSupported(f, message));
  EXPECT_TRUE(message.empty());
  for (auto f :
       {TgtOutputImageFormat::ifBMP, TgtOutputImageFormat::ifGIF, TgtOutputImageFormat::ifMetafile,
        TgtOutputImageFormat::ifCCITT3, TgtOutputImageFormat::ifCCITT4}) {
    message.clear();
    EXPECT_FALSE(e.IsImageFormatSupported(f, message));
    EXPECT_EQ(message, "The SVG supports only JPEG and PNG image formats");
  }
  EXPECT_EQ(e.ImageSettings.OutputImageFormat, TgtOutputImageFormat::ifJPEG);
  EXPECT_EQ(e.Capabilities(), 0x0187);
  EXPECT_EQ(e.FileExtension, "svg");
  EXPECT_EQ(e.FileDescription, "Scalable Vector Graphics");
  EXPECT_TRUE(e.Preferences.ActiveHyperLinks);
}
