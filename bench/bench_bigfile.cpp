// One very long source: the first 400 .java files of java/util (JDK 17 sources, package
// openjdk-17-source; sorted by path, subpackages included) in one file of about 228,000 lines,
// converted to PDF by quillmark-cli and by the peers' route, enscript's PostScript through
// ghostscript's ps2pdf. Each run is a whole process; besides its time, the peak resident memory
// of the process (of the pipeline's largest process for the peer) is reported as "peak_MB".
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppFolder.h"
#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;

const char* const kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-big-XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
  }();
  return dir;
}

// Runs `sh -c command`; false when it failed. maxRssKb: the largest peak of the shell and
// everything it waited for.
bool Run(const std::string& command, long* maxRssKb = nullptr) {
  return bench::Run({"sh", "-c", command}, maxRssKb) == 0;
}

// The long source, made once; empty when the JDK sources or unzip are missing.
const std::string& Source() {
  static const std::string path = [] {
    const fs::path dir = WorkDir() / "jdk";
    const fs::path out = WorkDir() / "JavaUtil.java";
    const std::string command =
        std::string("mkdir -p ") + dir.string() + " && unzip -q -o " + kSourceZip +
        " 'java.base/java/util/*' -d " + dir.string() + " && cd " + dir.string() +
        " && find java.base/java/util -name '*.java' | LC_ALL=C sort | head -400 | xargs cat > " +
        out.string();
    if (!fs::exists(kSourceZip) || !Run(command)) return std::string();
    return out.string();
  }();
  return path;
}

void BM_BigFile(benchmark::State& state, const std::string& needs, const std::string& command) {
  if (Source().empty() || !Run("command -v " + needs)) {
    state.SkipWithError(("needs openjdk-17-source and " + needs).c_str());
    return;
  }
  long peakKb = 0;
  for (auto _ : state) {
    long kb = 0;
    if (!Run(command, &kb)) state.SkipWithError("the command failed");
    peakKb = std::max(peakKb, kb);
  }
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

const std::string kCli = AppFolder() + "quillmark-cli";

}  // namespace

BENCHMARK_CAPTURE(BM_BigFile, quillmark_pdf, kCli,
                  kCli + " convert --to pdf -o " + (WorkDir() / "q.pdf").string() + " " +
                      (WorkDir() / "JavaUtil.java").string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
// Several minutes: run once.
BENCHMARK_CAPTURE(BM_BigFile, enscript_ps2pdf, "enscript ps2pdf",
                  "enscript -q -Ejava --color -o - " + (WorkDir() / "JavaUtil.java").string() +
                      " | ps2pdf - " + (WorkDir() / "e.pdf").string())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(WorkDir(), ec);
  return 0;
}
