// Tokenizing a Java file of about 6000 lines with the bundled scheme, line after line with the
// state carried over, as an editor or an exporter does it.
#include <benchmark/benchmark.h>

#include "FileUtils.h"
#include "TokenDump.h"
#include "dcSyntax.h"

namespace {

// The bundled example repeated to at least 6000 lines.
std::string SixThousandLines() {
  const std::string one =
      ReadSourceFile(std::string(QUILLMARK_SOURCE_DIR) + "/data/examples/Example.java");
  const std::size_t linesInOne = SplitLines(one).size();
  std::string text;
  for (std::size_t lines = 0; lines < 6000; lines += linesInOne) text += one;
  return text;
}

void BM_TokenizeJava(benchmark::State& state) {
  TSyntaxParser parser;
  parser.SyntaxScheme().LoadFromFile(std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
  parser.SetUseGlobalOptions(true);
  const std::string text = SixThousandLines();
  const auto lines = SplitLines(text);
  std::vector<std::string> styles(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) parser.InitStyleString(0, lines[i], styles[i]);
  for (auto _ : state) {
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) s = parser.ParseLine(lines[i], s, styles[i]);
    benchmark::DoNotOptimize(s);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_TokenizeJava)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
