// Images as image XObjects: the object, its placement with and without rotation, the frame, and
// one object for a picture shown again at the same size, on any page.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "ShapeItems.h"
#include "gtCCITTEncoder.h"

using namespace pdf_test;

namespace {

TBitmap Picture(int w = 2, int h = 2) {
  TBitmap b(w, h, pf24bit);
  b.Fill(RGB(255, 0, 0));
  return b;
}

struct TDocument {
  std::string file;
  std::size_t Count(const std::string& what) const {
    std::size_t n = 0;
    for (auto at = file.find(what); at != std::string::npos; at = file.find(what, at + 1)) ++n;
    return n;
  }
  bool Has(const std::string& what) const { return file.find(what) != std::string::npos; }
};

// Pages of pictures: each page is a list of (rectangle in pixels, image index); the engine's
// image list holds one 2 x 2 red picture per index.
TDocument Pages(const std::vector<std::vector<std::pair<TgtRectD, int>>>& pages,
                const std::function<void(TgtPDFEngine&)>& setup = {}) {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  if (setup) setup(e);
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  e.AddImage(Picture());
  e.AddImage(Picture());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    if (p > 0) e.NewPage();
    for (const auto& [rect, index] : pages[p]) e.DrawImageIndex(rect, index);
  }
  e.EndDoc();
  e.UserStream = nullptr;
  return {out.str()};
}

const TgtRectD kRect{100, 100, 140, 120};

}  // namespace

TEST(PdfImages, ObjectAndPlacement) {
  const TDocument d = Pages({{{kRect, 0}}});
  // The picture at the item's size: 40 x 20 pixels of three bytes.
  EXPECT_TRUE(
      d.Has(" 0 obj\r\n<< /Type/XObject/Subtype/Image/Name/Img00/Width 40/Height 20"
            "/BitsPerComponent 8/ColorSpace/DeviceRGB/Length 2400>>\r\nstream\r\n\xFF"))
      << d.file.substr(0, 2000);
  // 40 x 20 pixels are 30 x 15 points; the lower-left corner at (75, 792 - 90).
  EXPECT_TRUE(
      d.Has("re f \r\n\r\nQ\r\nq\r\n30.0000 0 0 15.0000 75.0000 702.0000 cm\r\n/Img00 "
            "Do\r\nQ\r\nQ\r\n"));
  EXPECT_TRUE(d.Has("/XObject << /Img00 "));
}

TEST(PdfImages, ThePictureShownAgainIsOneObject) {
  const TDocument same = Pages({{{kRect, 0}}, {{kRect, 0}}});
  EXPECT_EQ(same.Count("/Subtype/Image"), 1u);
  EXPECT_EQ(same.Count("/Img00 Do"), 2u);
  // Another size, another picture: objects of their own.
  const TDocument other = Pages({{{kRect, 0}}, {{{100, 100, 160, 120}, 0}, {kRect, 1}}});
  EXPECT_EQ(other.Count("/Subtype/Image"), 3u);
  EXPECT_TRUE(other.Has("/Img00 Do") && other.Has("/Img01 Do") && other.Has("/Img10 Do"));
  EXPECT_TRUE(other.Has("/XObject << /Img00 "));
}

TEST(PdfImages, JpegAndFlate) {
  const TDocument jpeg = Pages({{{kRect, 0}}}, [](TgtPDFEngine& e) {
    e.ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifJPEG;
  });
  EXPECT_TRUE(jpeg.Has("/BitsPerComponent 8/Filter/DCTDecode/ColorSpace/DeviceRGB/Length "));
  EXPECT_TRUE(jpeg.Has(">>\r\nstream\r\n\xFF\xD8\xFF"));
  const TDocument flate =
      Pages({{{kRect, 0}}}, [](TgtPDFEngine& e) { e.Compression.Enabled = true; });
  EXPECT_TRUE(flate.Has("/BitsPerComponent 8/Filter/FlateDecode/ColorSpace/DeviceRGB/Length "));
}

TEST(PdfImages, FaxCodedPictures) {
  // The red picture is darker than mid-grey: 40 x 20 black pixels at one bit each.
  TgtBilevelImage black(40, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) black.SetBlack(x, y);
  for (bool group4 : {false, true}) {
    const TDocument d = Pages({{{kRect, 0}}}, [&](TgtPDFEngine& e) {
      e.Compression.Enabled = true;  // fax codes are never compressed again
      e.ImageSettings.OutputImageFormat =
          group4 ? TgtOutputImageFormat::ifCCITT4 : TgtOutputImageFormat::ifCCITT3;
    });
    const std::string data =
        EncodeCCITTFax(black, group4 ? TgtCCITTScheme::csGroup4 : TgtCCITTScheme::csGroup3OneD);
    // Group 3: each row white 0 (8 bits) and black 40 (12 bits), then six EOLs: 472 bits.
    // Group 4: the first row horizontal (3 + 8 + 12 bits), the others V0 V0, two EOLs: 85 bits.
    EXPECT_EQ(data.size(), group4 ? 11u : 59u);
    EXPECT_TRUE(
        d.Has("/Name/Img00/Width 40/Height 20/BitsPerComponent 1/Filter[/CCITTFaxDecode]"
              "/ColorSpace/DeviceGray /DecodeParms [<</K " +
              std::string(group4 ? "-1" : "0") + " /Columns 40 /Rows 20 >>]/Length " +
              std::to_string(data.size()) + ">>\r\nstream\r\n" + data + "\r\nendstream\r\n"))
        << d.file.substr(0, 2000);
  }
}

TEST(PdfImages, RotationAndFrame) {
  const TDocument d = Pages({{{kRect, 0}}}, [](TgtPDFEngine& e) {
    e.ImageSettings.RotationAngle = 90;
    e.ImageSettings.DrawFrame = true;
    e.Brush.Style = TBrushStyle::bsClear;
  });
  // The lower-left corner (75, 702) turned a quarter about the top-left (75, 717): (90, 717).
  EXPECT_TRUE(
      d.Has("\r\nq 1 0 0 1 90.0000 717.0000 cm\r0.0000 1.0000 -1.0000 0.0000 0 0 cm\r"
            "30.0000 0 0 15.0000 0 0 cm\r /Img00 Do\r\nQ"))
      << d.file;
}

TEST(PdfImages, FramesFillAndStrokeTheBounds) {
  TgtPDFEngine e;
  Prepare(e);
  e.Compression.Enabled = false;
  std::ostringstream out;
  WriteIntoMemory(e, out);
  e.BeginDoc();
  const int index = e.AddImage(Picture());
  auto item = std::make_unique<TgtImageItem>();
  item->X = 100;
  item->Y = 100;
  item->Width = 40;
  item->Height = 20;
  item->Bounds = {100, 100, 140, 120};
  item->ImageIndex = index;
  item->ImageSettings.DrawFrame = true;
  item->Brush = MakeBrush(clBlue);
  item->Pen = MakePen();
  item->Frame.Left = item->Frame.Bottom = true;
  e.CurrentItems().push_back(std::move(item));
  e.EndDoc();
  const std::string file = out.str();
  EXPECT_NE(file.find("\r\nq\r\n0.0000 0.0000 1.0000 rg 75.0000 717.0000 m 105.0000 717.0000 l "
                      "105.0000 702.0000 l 75.0000 702.0000 l h f\r\nQ"
                      "\r\nq\r\n[]0 d 0.7500 w 0.0000 0.0000 0.0000 RG 75.0000 717.0000 m 75.0000 "
                      "702.0000 l 75.0000 702.0000 m 105.0000 702.0000 l S\r\nQ"
                      "\r\nq\r\n30.0000 0 0 15.0000 75.0000 702.0000 cm\r\n/Img00 Do\r\nQ"),
            std::string::npos)
      << file;
}

TEST(PdfImages, PicturesThatCannotBeShownAreLeftOut) {
  for (const TgtRectD& r : std::vector<TgtRectD>{
           {100, 100, 50, 120}, {100, 100, 1e7, 120}, {100, 100, 100 + 40000, 100 + 40000}}) {
    const TDocument d = Pages({{{r, 0}}});
    EXPECT_FALSE(d.Has("/Subtype/Image")) << r.Right;
    EXPECT_FALSE(d.Has(" Do")) << r.Right;
  }
  // No width: shown one pixel wide.
  const TDocument thin = Pages({{{{100, 100, 100, 120}, 0}}});
  EXPECT_TRUE(thin.Has("/Width 1/Height 20"));
  EXPECT_TRUE(thin.Has("\r\nq\r\n0.7500 0 0 15.0000 75.0000 702.0000 cm\r\n/Img00 Do\r\nQ"));
}
