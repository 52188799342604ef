// Writing small workbooks with the Excel engine in a scratch folder and reading them back with
// our own reader.
#pragma once

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "TextUtils.h"
#include "XlsReader.h"
#include "gtXLSEng.h"

namespace sheet_test {

namespace fs = std::filesystem;

inline std::string NoBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// The source's non-blank lines as an 8-bit sheet gives them back (blanks removed, characters
// outside Windows-1252 as "?").
inline std::vector<std::string> ExpectedLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(SourceBytesToUtf8(ReadFileBytes(path)));
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = NoBlanks(Cp1252ToUtf8(Utf8ToCp1252(line)));
    if (!text.empty()) lines.push_back(text);
  }
  return lines;
}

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
