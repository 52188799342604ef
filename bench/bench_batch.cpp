// Whole batches: about 490 JDK 17 sources (package openjdk-17-source: java.base's java/util with
// its subpackages and java/lang's own files, some 308,000 lines) converted by one quillmark-cli
// run, next to a shell loop running enscript once per file (HTML, and PostScript through
// ghostscript's ps2pdf for PDF). Each benchmark starts the programs and waits for them; the
// corpus is unpacked once. The machine's other load counts too: compare the figures of one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::Installed;
using bench::Run;

const char* const kSourceZip = "/usr/lib/jvm/openjdk-17/lib/src.zip";

// The folder holding the unpacked corpus (under src/); empty when it cannot be had.
const fs::path& WorkDir() {
  static const fs::path dir = []() -> fs::path {
    if (!fs::exists(kSourceZip) || !Installed("unzip")) return {};
    std::string pattern = (fs::temp_directory_path() / "qm-batch-XXXXXX").string();
    fs::path d = ::mkdtemp(pattern.data());
    // -W: a * stays within one folder, ** crosses folders.
    if (Run({"unzip", "-q", "-W", kSourceZip, "java.base/java/util/**.java",
             "java.base/java/lang/*.java", "-d", (d / "src").string()}) != 0)
      return {};
    return d;
  }();
  return dir;
}

// Runs `command` through the shell with {dir} replaced by the work folder; the outputs of a run
// are removed (untimed) before the next, so that every run writes them afresh.
void BM_Batch(benchmark::State& state, std::vector<std::string> needs, std::string command) {
  for (const auto& n : needs)
    if (!Installed(n)) {
      state.SkipWithError((n + " is not installed").c_str());
      return;
    }
  if (WorkDir().empty()) {
    state.SkipWithError("openjdk-17-source is not installed");
    return;
  }
  for (auto at = command.find("{dir}"); at != std::string::npos; at = command.find("{dir}"))
    command.replace(at, 5, WorkDir().string());
  const std::string clean =
      "cd '" + WorkDir().string() + "/src' && find . -type f ! -name '*.java' -delete";
  for (auto _ : state) {
    state.PauseTiming();
    Run({"sh", "-c", clean});
    state.ResumeTiming();
    if (Run({"sh", "-c", command}) != 0) state.SkipWithError("the command failed");
  }
}

const std::string kCli = AppFolder() + "quillmark-cli";

}  // namespace

// QM_BATCH(name, repetitions, command, programs it needs...)
#define QM_BATCH(name, repetitions, command, ...)                                                \
  BENCHMARK_CAPTURE(BM_Batch, name, std::vector<std::string>{__VA_ARGS__}, std::string(command)) \
      ->Unit(benchmark::kMillisecond)                                                            \
      ->UseRealTime()                                                                            \
      ->Repetitions(repetitions)                                                                 \
      ->ReportAggregatesOnly(true)                                                               \
      ->Iterations(1)

QM_BATCH(quillmark_html_no_tidy, 5, kCli + " convert --to html --no-tidy -r {dir}/src");
QM_BATCH(quillmark_html_tidied, 3, kCli + " convert --to html -r {dir}/src", "tidy");
QM_BATCH(quillmark_pdf_1_job, 3, kCli + " convert --to pdf --jobs 1 -r {dir}/src");
QM_BATCH(quillmark_pdf_2_jobs, 3, kCli + " convert --to pdf --jobs 2 -r {dir}/src");
QM_BATCH(enscript_html_loop, 3,
         "cd {dir}/src && find . -name '*.java' | while read -r f; do "
         "enscript -q -Ejava --color -w html -o \"${f%.java}.html\" \"$f\"; done",
         "enscript");
// About a minute and a half a run: once.
QM_BATCH(enscript_ps2pdf_loop, 1,
         "cd {dir}/src && find . -name '*.java' | while read -r f; do "
         "enscript -q -Ejava --color -o - \"$f\" | ps2pdf - \"${f%.java}.pdf\"; done",
         "enscript", "ps2pdf");

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  if (!WorkDir().empty()) fs::remove_all(WorkDir(), ec);
  return 0;
}
