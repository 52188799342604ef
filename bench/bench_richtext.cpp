// Laying a Java file of about 6000 lines, exported as RTF, out into page metafiles: the rich-text
// control's reading, layout and drawing, a page per format call.
#include <benchmark/benchmark.h>

#include "EmfWriter.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "RichEdit.h"
#include "dcMemo.h"

namespace {

std::string SixThousandLinesRtf() {
  const std::string one =
      ReadSourceFile(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/java/LedgerService.java");
  std::string text;
  for (int i = 0; i < 8; ++i) text += one;  // 8 x 762 lines
  TSyntaxParser parser;
  LoadScheme(parser, std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
  TDCMemo memo;
  memo.SetText(text);
  memo.SetParser(&parser);
  return memo.ExportRtf();
}

void BM_LayOutPages(benchmark::State& state) {
  const std::string rtf = SixThousandLinesRtf();
  const TRectL rect{375, 375, 11250, 12000};  // 25, 25, 750, 800 pixels
  std::int64_t pages = 0;
  for (auto _ : state) {
    TRichEdit edit;
    edit.LoadFromBytes(rtf);
    const int length = edit.TextLength();
    int next = 0;
    do {
      TEmfWriter page(794, 1123);
      next = edit.FormatRange(page, rect, next, -1);
      benchmark::DoNotOptimize(page.Finish());
      ++pages;
    } while (next != -1 && next < length - 1);
    edit.ReleaseFormatting();
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(pages) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayOutPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
