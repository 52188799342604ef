// A page with one item of every kind, read back by qpdf (the file's structure and its content
// stream's syntax) and drawn by poppler, which must draw ink and report no error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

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
