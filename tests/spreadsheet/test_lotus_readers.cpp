// Worksheets and notebooks made from real JDK sources (package openjdk-17-source) through the
// export chain (RTF export, rich-text layout, the Lotus or Quattro Pro engine), read back by
// gnumeric's ssconvert and LibreOffice Calc: every source line's text comes back, in order, row by
// row. Cells hold runs of the line, so lines are compared with their blanks removed. (Each page
// keeps the rows its height holds, so the 8192 rows of these formats take sources of some 5,500
// lines; ConcurrentHashMap.java, at 6,382, ends with the error that names the limit.)
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "DocumentExport.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "RequireTool.h"
#include "RunCommand.h"
#include "SheetTestUtil.h"
#include "TextUtils.h"
#include "gtLotusEng.h"
#include "gtQProEng.h"

namespace {

using sheet_test::ExpectedLines;
using sheet_test::NoBlanks;
using sheet_test::Scratch;
using test_run::RunCommand;

const char* const kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

// The rows of a CSV file, each row's fields joined and its blanks removed; empty rows left out.
std::vector<std::string> CsvRows(const std::string& csv) {
  std::vector<std::string> rows;
  std::string row;
  bool quoted = false;
  auto endRow = [&] {
    if (!NoBlanks(row).empty()) rows.push_back(NoBlanks(row));
    row.clear();
  };
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
        row += '"', ++i;
      else if (c == '"')
        quoted = false;
      else
        row += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '\n' || c == '\r') {
      endRow();
    } else if (c != ',') {
      row += c;
    }
  }
  endRow();
  return rows;
}

struct FormatCase {
  const char* name;
  const char* extension;
  std::unique_ptr<TgtCustomSpreadSheetEngine> (*make)();
};

template <class Engine>
std::unique_ptr<TgtCustomSpreadSheetEngine> Make() {
  return std::make_unique<Engine>();
}

const FormatCase kWk1{"Wk1", "wk1", &Make<TgtLotusEngine>};
const FormatCase kWb1{"Wb1", "wb1", &Make<TgtQuattroProEngine>};

// A JDK source unpacked into the folder; empty when the sources are not installed.
std::string JdkSource(const Scratch& dir, const std::string& member) {
  if (!std::filesystem::exists(kSourceZip)) {
    if (RunningInCi()) ADD_FAILURE() << "openjdk-17-source is not installed";
    return {};
  }
  const std::string out = dir.File(member.substr(member.rfind('/') + 1));
  const auto r = RunCommand(std::string("unzip -p ") + kSourceZip + " " + member + " > " + out);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return out;
}

// Converts a source through the export chain; wide pages so that no line wraps, and cells keep
// their text (no number recognition) so the readers give back what the source says.
std::string Convert(const FormatCase& format, const std::string& source, const std::string& base) {
  TSyntaxParser parser;
  LoadScheme(parser, JavaSchemeFile());
  auto engine = format.make();
  engine->SetMeasurementUnit(TgtUnitType::muPixels);
  engine->SheetPreferences().AutoFormatCells = false;
  TDocumentExportOptions options;
  options.PageWidth = 4000;
  const auto files = ExportSourceToEngine(parser, source, *engine, base, options);
  EXPECT_EQ(files.size(), 1u);
  return base + "." + format.extension;
}

class WkReaders : public ::testing::TestWithParam<std::tuple<FormatCase, const char*>> {};

TEST_P(WkReaders, GnumericGivesBackEveryLineInOrder) {
  if (!RequireTool({"ssconvert", "unzip"})) return;
  Scratch dir;
  const auto& [format, member] = GetParam();
  const std::string source = JdkSource(dir, member);
  if (source.empty()) GTEST_SKIP() << "openjdk-17-source is not installed";
  const std::string sheet = Convert(format, source, dir.File("out"));
  const auto r = RunCommand("ssconvert --export-type=Gnumeric_stf:stf_csv " + sheet + " " +
                            dir.File("out.csv"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(CsvRows(Cp1252ToUtf8(Utf8ToCp1252(ReadFileBytes(dir.File("out.csv"))))),
            ExpectedLines(source));
}

INSTANTIATE_TEST_SUITE_P(
    JdkSources, WkReaders,
    ::testing::Combine(::testing::Values(kWk1, kWb1),
                       ::testing::Values("java.base/java/util/AbstractList.java",
                                         "java.base/java/util/HashMap.java")),
    [](const auto& p) {
      const std::string member = std::get<1>(p.param);
      const std::string file = member.substr(member.rfind('/') + 1);
      return std::string(std::get<0>(p.param).name) + "_" + file.substr(0, file.find('.'));
    });

class WkReadersLibreOffice : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WkReadersLibreOffice, CalcGivesBackEveryLineInOrder) {
  if (!RequireTool({"soffice", "unzip"})) return;
  Scratch dir;
  const std::string source = JdkSource(dir, "java.base/java/util/AbstractList.java");
  if (source.empty()) GTEST_SKIP() << "openjdk-17-source is not installed";
  const std::string sheet = Convert(GetParam(), source, dir.File("out"));
  const auto r =
      RunCommand("soffice -env:UserInstallation=file://" + dir.File("profile") +
                 " --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 --outdir " +
                 dir.File("csv") + " " + sheet);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(CsvRows(ReadFileBytes(dir.File("csv/out.csv"))), ExpectedLines(source));
}

INSTANTIATE_TEST_SUITE_P(Formats, WkReadersLibreOffice, ::testing::Values(kWk1, kWb1),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
