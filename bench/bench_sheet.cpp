// A big Java file converted in-process through the export chain to an Excel workbook, next to
// the PDF conversion of the same file: what the spreadsheet layout and writer cost compared
// with the page-layout writer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DocumentExport.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "gtPDFEng.h"
#include "gtXLSEng.h"

namespace {

namespace fs = std::filesystem;

// The bundled example repeated to about 6000 lines, written once.
const std::string& BigSource() {
  static const std::string path = [] {
    const fs::path dir = fs::temp_directory_path() / ("bench_sheet_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string example =
        ReadFileBytes(std::string(QUILLMARK_SOURCE_DIR) + "/data/examples/Example.java");
    std::ofstream out(dir / "Big.java", std::ios::binary);
    for (int i = 0; i < 40; ++i) out << example;
    return (dir / "Big.java").string();
  }();
  return path;
}

template <typename Engine>
void BM_Convert(benchmark::State& state) {
  TSyntaxParser parser;
  LoadScheme(parser, std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
  const std::string source = BigSource();
  const std::string out = source.substr(0, source.size() - 5) + "_out";
  for (auto _ : state) {
    Engine engine;
    engine.SetMeasurementUnit(TgtUnitType::muPixels);
    ExportSourceToEngine(parser, source, engine, out, TDocumentExportOptions{});
  }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Convert, TgtExcelEngine)->Name("xls")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Convert, TgtPDFEngine)->Name("pdf")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
