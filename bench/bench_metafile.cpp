// Turning a page metafile into items: a page of about 80 lines of highlighted code as the
// rich-edit control draws it (per run a font selection, a text colour and EMR_EXTTEXTOUTW with an
// advance per character; a few underline bars), processed again and again.
#include <benchmark/benchmark.h>

#include "EmfWriter.h"
#include "HeadlessEngine.h"
#include "gtMetafileProcessor.h"

namespace {

TMetafile CodePage() {
  TMetafile page;
  page.SetWidth(794);
  page.SetHeight(1123);
  {
    TMetafileCanvas canvas(page);
    std::uint32_t fonts[3];
    for (int i = 0; i < 3; ++i) {
      TLogFontW lf;
      lf.FaceName = u"Courier New";
      lf.Height = -13;
      lf.Weight = i == 1 ? 700 : 400;
      lf.Italic = i == 2 ? 1 : 0;
      fonts[i] = canvas.CreateFontIndirect(lf);
    }
    const std::u16string runs[] = {
        u"    ",         u"public", u" ", u"static", u" void ", u"main", u"(String[] args) {",
        u" // a comment"};
    const std::uint32_t colours[] = {0x000000, 0x800000, 0x000000, 0x800000,
                                     0x000000, 0x008000, 0x000000, 0x808080};
    canvas.SetBkMode(1);
    for (int line = 0; line < 80; ++line) {
      int x = 96;
      const int y = 96 + line * 15;
      for (std::size_t r = 0; r < std::size(runs); ++r) {
        canvas.SelectObject(fonts[r % 3]);
        canvas.SetTextColor(colours[r]);
        const std::vector<std::int32_t> dx(runs[r].size(), 8);
        canvas.ExtTextOutW(x, y, 0, {}, runs[r], dx);
        x += static_cast<int>(8 * runs[r].size());
      }
      if (line % 10 == 0) {  // an underlined identifier
        TEmrBitBlt bar;
        bar.Bounds = {96, y + 13, 96 + 48, y + 13};
        bar.XDest = 96;
        bar.YDest = y + 13;
        bar.CxDest = 48;
        bar.CyDest = 1;
        bar.Rop = 0x00F00021;  // PATCOPY
        canvas.Write(bar);
      }
    }
  }
  return page;
}

void BM_ProcessCodePage(benchmark::State& state) {
  const TMetafile page = CodePage();
  TOpenHeadlessEngine engine;
  std::int64_t items = 0;
  for (auto _ : state) {
    engine.CurrentItems().clear();
    TgtMetafileProcessor(engine, true).Process(page, 0, 0);
    items += static_cast<std::int64_t>(engine.CurrentItems().size());
  }
  state.counters["items"] =
      benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProcessCodePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
