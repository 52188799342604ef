// Helpers of the page-picture tests: a scratch folder, engines set up for small pixel pages,
// PNG files taken apart into chunks, and zlib streams inflated.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtCstGfxEng.h"

namespace raster_test {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("qm_raster_" + std::to_string(getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// Pixels, custom page size, no dialogs and no viewer.
inline void SetUpSmallPage(TgtCustomDocumentEngine& e, double width, double height) {
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.Page().SetPaperSize(TgtPaperSize::Custom);
  e.Page().SetWidth(width);
  e.Page().SetHeight(height);
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::uint32_t BigEndian32(const std::string& s, std::size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at))) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 1))) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 2))) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s.at(at + 3)));
}

struct Chunk {
  std::string Type;
  std::string Data;
  std::uint32_t Crc = 0;
};

// The chunks after the signature, in file order; fails the test on a truncated file.
inline std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> out;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const std::uint32_t length = BigEndian32(png, at);
    if (at + 12 + length > png.size()) break;
    out.push_back(
        {png.substr(at + 4, 4), png.substr(at + 8, length), BigEndian32(png, at + 8 + length)});
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size()) << "bytes left after the last whole chunk";
  return out;
}

inline std::string Inflate(const std::string& data) {
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buf[65536];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buf, sizeof buf - z.avail_out);
  } while (rc == Z_OK);
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END) << "not a complete zlib stream";
  return out;
}

// Outside readers: a missing one skips the test, except on CI (CI=true), where it fails.
inline bool ToolMissing(const std::string& tool) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0) return false;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << tool << " is not installed";
    return true;
  }
  return true;
}

}  // namespace raster_test
