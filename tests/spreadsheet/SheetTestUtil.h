// Writing small workbooks with the Excel engine in a scratch folder and reading them back with
// our own reader.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "XlsReader.h"
#include "gtXLSEng.h"

namespace sheet_test {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("quillmark_sheet_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

inline xls_read::Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return xls_read::Bytes(std::istreambuf_iterator<char>(in), {});
}

// An engine set up as the tests use it: pixels, page coordinates, no dialogs, nothing opened.
inline void Prepare(TgtExcelEngine& e) {
  e.SetMeasurementUnit(TgtUnitType::muPixels);
  e.ReferencePoint = TgtReferencePoint::rpPage;
  e.Preferences.ShowSetupDialog = false;
  e.Preferences.OpenAfterCreate = false;
}

// Runs one document through the engine and reads the workbook back.
inline xls_read::Workbook Write(TgtExcelEngine& e, const std::string& base,
                                const std::function<void(TgtExcelEngine&)>& draw) {
  e.SetFileName(base);
  e.BeginDoc();
  draw(e);
  e.EndDoc();
  const auto compound = xls_read::ReadCompound(ReadBytes(base + ".xls"));
  return xls_read::ReadWorkbook(compound.Streams.at("Book"));
}

}  // namespace sheet_test
