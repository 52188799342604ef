// Pictures written as CCITT3 and CCITT4 image XObjects, read back by poppler: pdfimages decodes
// each one to a bitmap that must equal the picture pixel for pixel, and pdftoppm must draw black
// ink where the picture is dark. qpdf checks the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "PdfTestUtil.h"
#include "RequireTool.h"
#include "RunCommand.h"
#include "ScratchFolder.h"

using namespace pdf_test;
using test_run::RunCommand;
namespace fs = std::filesystem;

namespace {

// A picture of black and white pixels as the test builds it.
struct TPicture {
  int Width = 0, Height = 0;
  std::vector<bool> Black;  // rows top first
  TPicture(int w, int h) : Width(w), Height(h), Black(static_cast<std::size_t>(w) * h) {}
  bool At(int x, int y) const { return Black[static_cast<std::size_t>(y) * Width + x]; }
  void Set(int x, int y, bool black = true) {
    Black[static_cast<std::size_t>(y) * Width + x] = black;
  }
  TBitmap Bitmap() const {
    TBitmap b(Width, Height, pf24bit);
    b.Fill(clWhite);
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x)
        if (At(x, y)) b.SetPixel(x, y, clBlack);
    return b;
  }
};

// Rows of runs that between them use every code of the run tables in both colours: runs of 0
// to 63 in each colour, multiples of 64 up to 2560 with a remainder, and runs past 2560 and
// 5120 that take the 2560 code more than once. The picture is 5400 pixels wide.
TPicture EveryRunLength() {
  constexpr int kWidth = 5400;
  std::vector<std::vector<int>> rows;
  std::vector<int> rising, risingFromBlack{0};
  for (int run = 1; run < 64; ++run) {
    rising.push_back(run);
    risingFromBlack.push_back(run);
  }
  rows.push_back(rising);
  rows.push_back(risingFromBlack);
  for (int multiple = 1; multiple <= 41; ++multiple) {
    rows.push_back({64 * multiple + multiple % 64, 64 * multiple + (multiple * 7) % 64});
    rows.push_back({0, 64 * multiple, 64 * multiple + 63});
  }
  rows.push_back({5200, 3});
  rows.push_back({0, 5399});
  TPicture p(kWidth, static_cast<int>(rows.size()));
  for (int y = 0; y < p.Height; ++y) {
    int x = 0;
    bool black = false;
    for (int run : rows[static_cast<std::size_t>(y)]) {
      for (int i = 0; i < run && x < kWidth; ++i) p.Set(x++, y, black);
      black = !black;
    }
  }
  return p;
}

// Edges that wander from row to row by up to four pixels, with runs that start and stop, so
// that the two-dimensional codes meet every vertical offset, pass mode and horizontal mode.
TPicture WanderingEdges(int width, int height) {
  TPicture p(width, height);
  std::uint32_t seed = 12345;
  const auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  std::vector<int> edges;
  for (int x = next(6); x < width; x += 1 + next(9)) edges.push_back(x);
  for (int y = 0; y < height; ++y) {
    for (int& e : edges) e = std::clamp(e + next(9) - 4, 0, width);
    if (next(4) == 0 && !edges.empty())
      edges.erase(edges.begin() + next(static_cast<int>(edges.size())));
    if (next(4) == 0) edges.push_back(next(width));
    std::sort(edges.begin(), edges.end());
    std::size_t at = 0;
    bool black = false;
    for (int x = 0; x < width; ++x) {
      while (at < edges.size() && edges[at] <= x) {
        black = !black;
        ++at;
      }
      p.Set(x, y, black);
    }
  }
  return p;
}

// Letters of a sort: a 45 x 30 picture (its width no multiple of 8) of strokes and dots.
TPicture TextLike() {
  TPicture p(45, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 45; ++x)
      p.Set(x, y, (y % 10 < 7 && (x % 6 == 1 || (y % 10 == 3 && x % 6 < 4))) || (x + y) % 11 == 0);
  return p;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PDF with each picture on a page of its own, shown at its size in pixels at (10, 10).
std::string WritePdf(const TScratchFolder& dir, const std::string& name,
                     const std::vector<TPicture>& pictures, TgtOutputImageFormat format) {
  TgtPDFEngine e;
  Prepare(e);
  e.ImageSettings.OutputImageFormat = format;
  const std::string path = dir.File(name);
  e.SetFileName(path);
  e.BeginDoc();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (i > 0) e.NewPage();
    const int index = e.AddImage(pictures[i].Bitmap());
    e.DrawImageIndex({10, 10, 10.0 + pictures[i].Width, 10.0 + pictures[i].Height}, index);
  }
  e.EndDoc();
  return path + ".pdf";
}

void ExpectQpdfClean(const std::string& pdf) {
  const auto check = RunCommand("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
}

// The picture poppler decodes from a binary PBM (P4): 1 bits are black.
TPicture ReadPbm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  in.get();
  const std::string bits{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::size_t stride = static_cast<std::size_t>(w + 7) / 8;
  if (magic != "P4" || w <= 0 || h <= 0 || bits.size() < stride * static_cast<std::size_t>(h))
    return TPicture(0, 0);
  TPicture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.Set(x, y, (static_cast<unsigned char>(bits[y * stride + x / 8]) >> (7 - x % 8)) & 1);
  return p;
}

int Differences(const TPicture& a, const TPicture& b) {
  if (a.Width != b.Width || a.Height != b.Height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.Black.size(); ++i) n += a.Black[i] != b.Black[i];
  return n;
}

}  // namespace

TEST(PdfCCITTReader, PopplerDecodesThePictureBitForBit) {
  if (!RequireTool({"qpdf", "pdfimages"})) return;
  TPicture single(1, 1);
  single.Set(0, 0);
  const std::vector<TPicture> pictures{EveryRunLength(), WanderingEdges(333, 120),
                                       TextLike(),       single,
                                       TPicture(1, 1),   WanderingEdges(3000, 8)};
  for (auto format : {TgtOutputImageFormat::ifCCITT3, TgtOutputImageFormat::ifCCITT4}) {
    SCOPED_TRACE(format == TgtOutputImageFormat::ifCCITT3 ? "CCITT3" : "CCITT4");
    TScratchFolder dir;
    const std::string pdf = WritePdf(dir, "fax", pictures, format);
    ExpectQpdfClean(pdf);
    const auto extract = RunCommand("pdfimages '" + pdf + "' '" + dir.File("img") + "'");
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    EXPECT_EQ(extract.output, "");  // poppler reports bad codes on stderr
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const std::string file =
          dir.File("img-" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".pbm");
      const TPicture decoded = ReadPbm(file);
      EXPECT_EQ(Differences(decoded, pictures[i]), 0)
          << "picture " << i << " decoded " << decoded.Width << " x " << decoded.Height;
    }
  }
}

// The page drawn at four device pixels to a picture pixel: the centre of each is black where the
// picture is black and white elsewhere, for both codings on one page.
TEST(PdfCCITTReader, PopplerDrawsBlackWhereThePictureIsDark) {
  if (!RequireTool({"qpdf", "pdftoppm"})) return;
  const TPicture picture = TextLike();
  TScratchFolder dir;
  TgtPDFEngine e;
  Prepare(e);
  e.SetFileName(dir.File("page"));
  e.BeginDoc();
  const int index = e.AddImage(picture.Bitmap());
  // At (100, 100) and (200, 100) pixels: 400 and 800 device pixels at 384 per inch.
  e.ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifCCITT3;
  e.DrawImageIndex({100, 100, 100.0 + picture.Width, 100.0 + picture.Height}, index);
  e.ImageSettings.OutputImageFormat = TgtOutputImageFormat::ifCCITT4;
  e.DrawImageIndex({200, 100, 200.0 + picture.Width, 100.0 + picture.Height}, index);
  e.EndDoc();
  const std::string pdf = dir.File("page.pdf");
  ExpectQpdfClean(pdf);
  const std::string file = ReadFile(pdf);
  EXPECT_NE(file.find("/K 0 /Columns 45 /Rows 30 >>"), std::string::npos);
  EXPECT_NE(file.find("/K -1 /Columns 45 /Rows 30 >>"), std::string::npos);

  constexpr int kScale = 4;
  const auto draw = RunCommand("pdftoppm -r 384 -gray -x 400 -y 400 -W 600 -H " +
                               std::to_string(picture.Height * kScale) + " '" + pdf + "' '" +
                               dir.File("drawn") + "'");
  ASSERT_EQ(draw.exitCode, 0) << draw.output;
  EXPECT_EQ(draw.output, "");
  fs::path pgm;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().extension() == ".pgm") pgm = entry.path();
  ASSERT_FALSE(pgm.empty());
  const std::string bytes = ReadFile(pgm);
  const std::string header = "P5\n600 " + std::to_string(picture.Height * kScale) + "\n255\n";
  ASSERT_EQ(bytes.compare(0, header.size(), header), 0) << bytes.substr(0, 20);
  const auto gray = [&](int x, int y) {
    return static_cast<unsigned char>(bytes[header.size() + static_cast<std::size_t>(y) * 600 + x]);
  };
  for (int left : {0, 400}) {
    int wrong = 0;
    for (int y = 0; y < picture.Height; ++y)
      for (int x = 0; x < picture.Width; ++x) {
        const int g = gray(left + x * kScale + kScale / 2, y * kScale + kScale / 2);
        wrong += picture.At(x, y) ? g > 64 : g < 192;
      }
    EXPECT_EQ(wrong, 0) << "image at device x " << left;
  }
}
