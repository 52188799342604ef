// Page pictures of ConcurrentHashMap.java (JDK 17 sources, package openjdk-17-source): the
// whole conversion to PNG, BMP and JPEG pages in this process, next to the peers' route to page
// images, enscript's PostScript rendered by ghostscript at 96 dpi, timed in this same program.
// After the runs the ratio of the PNG conversion to the peer (medians) is printed.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Deflate.h"
#include "DocumentExport.h"
#include "Highlighting.h"
#include "gtBMPEng.h"
#include "gtJPEGEng.h"
#include "gtPNGEng.h"

// Handed to posix_spawnp so the shell gets this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";
const char* const kMember = "java.base/java/util/concurrent/ConcurrentHashMap.java";

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-pages-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

// Runs sh -c found through PATH, with standard error sent to /dev/null (descriptor 2) and standard
// output inherited. status starts at -1, so a spawn that failed returns false. The wait status is
// 0 only for a normal exit with code 0.
bool Run(const std::string& command) {
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, "sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
    waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  return status == 0;
}

// The source file, unpacked once; empty when the JDK sources are not installed.
const std::string& Source() {
  static const std::string path = [] {
    const fs::path out = WorkDir() / "ConcurrentHashMap.java";
    // unzip -p writes the one member to standard output, which the shell redirects into the file.
    if (!fs::exists(kSourceZip) ||
        !Run(std::string("unzip -p ") + kSourceZip + " " + kMember + " > " + out.string()))
      return std::string();
    return out.string();
  }();
  return path;
}

// Wall times per benchmark name, one entry per iteration, kept beside the library's own reports so
// that main can take medians after all runs. Being a function-local static, it exists before the
// first benchmark writes to it.
std::map<std::string, std::vector<double>>& Seconds() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}

// The scheme is loaded once, outside the loop. The engine is built inside the timed part, so its
// construction counts. Every iteration writes under the same prefix "q" in WorkDir, and pages
// keeps the last run's count.
template <typename Engine>
void BM_Quillmark(benchmark::State& state, const char* name) {
  if (Source().empty()) {
    state.SkipWithError("openjdk-17-source is not installed");
    return;
  }
  TSyntaxParser parser;
  LoadScheme(parser, std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
  const TDocumentExportOptions options;  // the defaults of data/Options.ini
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Engine engine;
    engine.SetMeasurementUnit(TgtUnitType::muPixels);
    pages =
        ExportSourceToEngine(parser, Source(), engine, (WorkDir() / "q").string(), options).size();
    Seconds()[name].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["pages"] = static_cast<double>(pages);
}

void BM_EnscriptGhostscript(benchmark::State& state) {
  // Both command -v checks are joined with &&, so this passes only when enscript and gs are both
  // found.
  if (Source().empty() || !Run("command -v enscript && command -v gs")) {
    state.SkipWithError("needs openjdk-17-source, enscript and ghostscript");
    return;
  }
  // cd into WorkDir because gs writes out1.png, out2.png and so on relative to the current folder;
  // enscript's -p - sends the PostScript into the pipe.
  const std::string command = "cd " + WorkDir().string() + " && enscript -q -Ejava --color -p - " +
                              Source() + " | gs -q -sDEVICE=png16m -r96 -o out%d.png -";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!Run(command)) state.SkipWithError("the pipeline failed");
    Seconds()["peer"].push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

// Where the PNG time goes: the image data of one typical page (page 3) deflated at a zlib level.
// Rows are unfiltered, so every run of white pixels followed by ink makes level 9 walk long hash
// chains.
void BM_PageDeflate(benchmark::State& state) {
  if (Source().empty()) {
    state.SkipWithError("openjdk-17-source is not installed");
    return;
  }
  // Built once per process and shared by the three Arg runs, so levels 1, 6 and 9 compress the
  // same bytes; building it on the first call happens before the timed loop. Only page 3 is
  // rendered, and the BMP lands in the in-memory stream instead of a file.
  static const std::string data = [] {
    TSyntaxParser parser;
    LoadScheme(parser, std::string(QUILLMARK_SOURCE_DIR) + "/data/java.sch");
    TgtBMPEngine engine;
    engine.SetMeasurementUnit(TgtUnitType::muPixels);
    engine.PagesToRender = "3";
    std::ostringstream page;
    engine.Preferences.OutputToUserStream = true;
    engine.UserStream = &page;
    ExportSourceToEngine(parser, Source(), engine, (WorkDir() / "d").string(), {});
    const std::string bmp = page.str();
    TBitmap bitmap;
    bitmap.LoadFromBytes({reinterpret_cast<const std::uint8_t*>(bmp.data()), bmp.size()});
    return PNGImageData(bitmap, TgtPNGColorType::ctRGB, 255);
  }();
  const int level = static_cast<int>(state.range(0));
  std::size_t size = 0;
  for (auto _ : state) size = DeflateBytes(data, level).size();
  // bytes_out / bytes_in gives the compression ratio at this level.
  state.counters["bytes_in"] = static_cast<double>(data.size());
  state.counters["bytes_out"] = static_cast<double>(size);
}

// The names are the keys into Seconds; main reads "png".
void BM_PNG(benchmark::State& state) { BM_Quillmark<TgtPNGEngine>(state, "png"); }
void BM_BMP(benchmark::State& state) { BM_Quillmark<TgtBMPEngine>(state, "bmp"); }
void BM_JPEG(benchmark::State& state) { BM_Quillmark<TgtJPEGEngine>(state, "jpeg"); }

// Takes a copy so sorting leaves the recorded times in their order. For an even count the upper
// middle wins: 4 values give index 2, the third smallest. Empty gives 0, which main reads as "not
// run".
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

// The zlib levels compared: fastest, default and best.
BENCHMARK(BM_PageDeflate)->Arg(1)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PNG)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BMP)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_JPEG)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_EnscriptGhostscript)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // operator[] inserts an empty list for a benchmark that never ran, whose Median is 0. Example:
  // png 2.0 s and peer 9.0 s print "4.5x faster".
  const double png = Median(Seconds()["png"]), peer = Median(Seconds()["peer"]);
  if (png > 0 && peer > 0)
    std::printf("PNG pages: %.3f s, enscript | gs: %.3f s, %.1fx faster\n", png, peer, peer / png);
  std::error_code ec;
  fs::remove_all(WorkDir(), ec);
  return 0;
}
