// A page with one item of every kind, read back by qpdf (the file's structure and its content
// stream's syntax) and drawn by poppler, which must draw ink and report no error; a picture
// shown on two pages, listed by poppler as one image object.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "Bitmap.h"
#include "EmfMetafile.h"
#include "EmfReader.h"
#include "RequireTool.h"
#include "RunCommand.h"
#include "ShapeItems.h"

using namespace pdf_test;
using test_run::RunCommand;
namespace fs = std::filesystem;

namespace {

fs::path WritePage(bool compress, const std::string& name) {
  const fs::path dir =
      fs::temp_directory_path() / ("quillmark_shapes_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / name;
  std::ofstream(path, std::ios::binary) << TPageWriter{compress}.Write(EveryShape());
  return path;
}

}  // namespace

TEST(PdfShapesReader, EveryShapePassesQpdfCheck) {
  if (!RequireTool({"qpdf"})) return;
  for (bool compress : {false, true}) {
    const fs::path path = WritePage(compress, compress ? "packed.pdf" : "plain.pdf");
    const auto r = RunCommand("qpdf --check '" + path.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors"), std::string::npos) << r.output;
    fs::remove_all(path.parent_path());
  }
}

TEST(PdfShapesReader, PopplerDrawsEveryShapeWithoutComplaint) {
  if (!RequireTool({"pdftoppm"})) return;
  const fs::path path = WritePage(true, "page.pdf");
  const fs::path out = path.parent_path() / "page";
  const auto r = RunCommand("pdftoppm -r 24 -gray '" + path.string() + "' '" + out.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "") << r.output;  // poppler reports syntax and q/Q errors on stderr
  // The grey map past its header: some pixels are dark.
  fs::path pgm;
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().extension() == ".pgm") pgm = entry.path();
  ASSERT_FALSE(pgm.empty());
  std::ifstream in(pgm, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t dark = 0;
  for (std::size_t i = 64; i < bytes.size(); ++i)
    dark += static_cast<unsigned char>(bytes[i]) < 128;
  EXPECT_GT(dark, 100u);
  fs::remove_all(path.parent_path());
}

TEST(PdfShapesReader, APictureOnTwoPagesIsOneImageObject) {
  if (!RequireTool({"qpdf", "pdfimages"})) return;
  const fs::path dir =
      fs::temp_directory_path() / ("quillmark_images_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (auto format : {TgtOutputImageFormat::ifBMP, TgtOutputImageFormat::ifJPEG}) {
    TgtPDFEngine e;
    Prepare(e);
    e.ImageSettings.OutputImageFormat = format;
    const std::string path = (dir / "pictures").string();
    e.SetFileName(path);
    e.BeginDoc();
    TBitmap picture(8, 8, pf24bit);
    picture.Fill(RGB(0, 0, 255));
    const int index = e.AddImage(picture);
    e.DrawImageIndex({10, 10, 90, 90}, index);
    e.NewPage();
    e.DrawImageIndex({10, 10, 90, 90}, index);
    e.EndDoc();
    const auto check = RunCommand("qpdf --check '" + path + ".pdf'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    // pdfimages lists each placement with its object number: two rows, one object.
    const auto list = RunCommand("pdfimages -list '" + path + ".pdf'");
    ASSERT_EQ(list.exitCode, 0) << list.output;
    std::istringstream rows(list.output);
    std::string row;
    std::vector<std::string> objects;
    while (std::getline(rows, row)) {
      std::istringstream fields(row);
      std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
      if (f.size() > 11 && (f[0] == "1" || f[0] == "2")) objects.push_back(f[10]);
    }
    ASSERT_EQ(objects.size(), 2u) << list.output;
    EXPECT_EQ(objects[0], objects[1]) << list.output;
  }
  fs::remove_all(dir);
}

namespace {

struct TGrayMap {
  int Width = 0, Height = 0;
  std::string Pixels;
  int At(int x, int y) const {
    return static_cast<unsigned char>(Pixels[static_cast<std::size_t>(y) * Width + x]);
  }
};

// A binary PGM ("P5", 8-bit) as pdftoppm -gray and the fixture hold it.
TGrayMap ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  TGrayMap map;
  int maxValue = 0;
  in >> magic >> map.Width >> map.Height >> maxValue;
  in.get();
  map.Pixels.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P5" || maxValue != 255 ||
      map.Pixels.size() < static_cast<std::size_t>(map.Width) * map.Height)
    map = {};
  return map;
}

}  // namespace

namespace {

// An EMF another program wrote (tests/fixtures/emf/README.md), played through the metafile
// processor onto a PDF page and drawn by poppler at 96 pixels per inch, must put ink where that
// program's own rendering of the same EMF does: the picture is cut into cells of 12 pixels, a cell
// is inked when a pixel in it is darker than mid-grey, and at least 90 in 100 cells must agree
// (anti-aliasing and line widths differ by a pixel or so between the two), and so must 85 in 100
// of the cells that either of them inks.
void ExpectInkWhereTheyDrawIt(const std::string& name) {
  if (!RequireTool({"qpdf", "pdftoppm"})) return;
  const fs::path fixtures = fs::path(QUILLMARK_SOURCE_DIR) / "tests/fixtures/emf";
  const TGrayMap reference = ReadPgm(fixtures / (name + ".pgm"));
  ASSERT_GT(reference.Width, 0);
  const fs::path dir =
      fs::temp_directory_path() / ("quillmark_" + name + "_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TMetafile drawing;
  drawing.LoadFromFile((fixtures / (name + ".emf")).string());
  TgtPDFEngine e;
  Prepare(e);
  // The resolution the drawing was made at, as a caller tells the engine: its reference device's
  // pixels per inch (96 for LibreOffice's, 1200 for Inkscape's).
  EnumerateEmf(TEmfBytes(drawing.Bytes()), [&](const TEmfRecord& record) {
    if (record.Type != EMR_HEADER) return;
    const auto header = ParseHeader(record);
    ASSERT_TRUE(header && header->Millimeters.Cx > 0 && header->Millimeters.Cy > 0);
    e.InputXRes = static_cast<int>(std::lround(header->Device.Cx * 25.4 / header->Millimeters.Cx));
    e.InputYRes = static_cast<int>(std::lround(header->Device.Cy * 25.4 / header->Millimeters.Cy));
  });
  e.SetFileName((dir / "drawing").string());
  e.BeginDoc();
  e.PlayMetafile(drawing);
  e.EndDoc();
  const std::string pdf = (dir / "drawing.pdf").string();
  const auto check = RunCommand("qpdf --check '" + pdf + "'");
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
  const auto draw =
      RunCommand("pdftoppm -r 96 -gray -f 1 -l 1 '" + pdf + "' '" + (dir / "ours").string() + "'");
  ASSERT_EQ(draw.exitCode, 0) << draw.output;
  EXPECT_EQ(draw.output, "");
  fs::path ours;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".pgm") ours = entry.path();
  const TGrayMap page = ReadPgm(ours);
  ASSERT_GE(page.Width, reference.Width);
  ASSERT_GE(page.Height, reference.Height);

  constexpr int kCell = 12;
  const auto inked = [](const TGrayMap& m, int cx, int cy) {
    for (int y = cy * kCell; y < std::min(m.Height, (cy + 1) * kCell); ++y)
      for (int x = cx * kCell; x < std::min(m.Width, (cx + 1) * kCell); ++x)
        if (m.At(x, y) < 128) return true;
    return false;
  };
  int cells = 0, agree = 0, inkedCells = 0, inkedByEither = 0, inkedByBoth = 0;
  for (int cy = 0; cy * kCell < reference.Height; ++cy) {
    for (int cx = 0; cx * kCell < reference.Width; ++cx) {
      const bool theirs = inked(reference, cx, cy), mine = inked(page, cx, cy);
      ++cells;
      inkedCells += theirs;
      agree += theirs == mine;
      inkedByEither += theirs || mine;
      inkedByBoth += theirs && mine;
    }
  }
  EXPECT_GT(inkedCells, cells / 5);
  EXPECT_GE(agree * 100, cells * 90) << agree << " of " << cells << " cells agree; see " << dir;
  // The ink itself, so that a misplaced picture cannot hide among the white cells.
  EXPECT_GE(inkedByBoth * 100, inkedByEither * 85)
      << inkedByBoth << " of " << inkedByEither << " inked cells agree; see " << dir;
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace

// LibreOffice Draw: lines, ellipses, a filled polygon and a hatched rectangle, as paths, Béziers,
// polylines and hatch lines.
TEST(PdfShapesReader, ALibreOfficeDrawingLandsWhereLibreOfficeDrawsIt) {
  ExpectInkWhereTheyDrawIt("libreoffice_shapes");
}

// Inkscape: two pictures, each clipped by a path (an ellipse, a band), and a stroked frame.
TEST(PdfShapesReader, InkscapesClippedPicturesLandWhereInkscapeDrawsThem) {
  ExpectInkWhereTheyDrawIt("inkscape_clipped_picture");
}
