// Whole-process conversion of a Java file of about 6000 lines: quillmark-cli to HTML (with and
// without the tidier), RTF and PDF, next to the peers highlight, enscript and pygmentize on the
// same file (for PDF: enscript's PostScript through ghostscript's ps2pdf). Each benchmark starts
// the program and waits for it; the medians of the repetitions are what to compare. Peers that are
// not installed are skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "BenchProcess.h"

namespace {

namespace fs = std::filesystem;
using bench::Installed;
using bench::Run;

// Built on the first call and returned by every later one. mkdtemp fills in the X's of the pattern
// in place, hence pattern.data(). Every benchmark and main's cleanup therefore share this one
// folder.
const fs::path& WorkDir() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    fs::path d = ::mkdtemp(pattern.data());
    // The fixture is read whole through its buffer and written eight times into Big.java. The
    // stream is closed when the lambda returns, so the file is complete before any command reads
    // it.
    std::ifstream in(fs::path(QUILLMARK_SOURCE_DIR) / "tests/fixtures/java/LedgerService.java");
    std::stringstream one;
    one << in.rdbuf();
    std::ofstream out(d / "Big.java");
    for (int i = 0; i < 8; ++i) out << one.str();  // 8 x 762 = 6096 lines
    return d;
  }();
  return dir;
}

// argv arrives by value, so the placeholder is substituted in this call's copy. Only the first
// "{dir}" of each argument is replaced; 5 is the length of "{dir}".
void BM_Command(benchmark::State& state, std::vector<std::string> argv) {
  if (!Installed(argv[0])) {
    state.SkipWithError((argv[0] + " is not installed").c_str());
    return;
  }
  for (auto& a : argv) {
    auto at = a.find("{dir}");
    if (at != std::string::npos) a.replace(at, 5, WorkDir().string());
  }
  // Each iteration starts the program and waits for it; a non-zero exit code marks the benchmark
  // as failed.
  for (auto _ : state)
    if (Run(argv) != 0) state.SkipWithError("the command failed");
}

// A shell pipeline, skipped unless every program it needs is installed.
void BM_Pipeline(benchmark::State& state, std::vector<std::string> needs, std::string command) {
  // Every program the pipeline needs is checked before the command is built, so a missing one
  // skips the benchmark instead of timing a failing shell.
  for (const auto& n : needs)
    if (!Installed(n)) {
      state.SkipWithError((n + " is not installed").c_str());
      return;
    }
  // The search starts again after each replacement, so every "{dir}" is replaced; the enscript
  // pipeline has two.
  for (auto at = command.find("{dir}"); at != std::string::npos; at = command.find("{dir}"))
    command.replace(at, 5, WorkDir().string());
  // The command goes through sh -c for the pipe. The shell's exit code is that of the last program
  // in the pipeline, ps2pdf.
  for (auto _ : state)
    if (Run({"sh", "-c", command}) != 0) state.SkipWithError("the command failed");
}

// Used as argv[0], so Installed checks this path.
const std::string kCli = AppFolder() + "quillmark-cli";

}  // namespace

// A single iteration per repetition with wall time, since the work happens in a child process
// whose CPU time the benchmark's own CPU timer does not see. Nine repetitions are reported only as
// aggregates, median among them.
#define QM_BENCH(name, ...)                                                  \
  BENCHMARK_CAPTURE(BM_Command, name, std::vector<std::string>{__VA_ARGS__}) \
      ->Unit(benchmark::kMillisecond)                                        \
      ->UseRealTime()                                                        \
      ->Repetitions(9)                                                       \
      ->ReportAggregatesOnly(true)                                           \
      ->Iterations(1)

QM_BENCH(quillmark_html_no_tidy, kCli, "convert", "--to", "html", "--no-tidy", "{dir}/Big.java");
QM_BENCH(quillmark_html_tidied, kCli, "convert", "--to", "html", "{dir}/Big.java");
QM_BENCH(quillmark_rtf, kCli, "convert", "--to", "rtf", "{dir}/Big.java");
QM_BENCH(quillmark_pdf, kCli, "convert", "--to", "pdf", "{dir}/Big.java");
QM_BENCH(quillmark_pdf_subset_fonts, kCli, "convert", "--to", "pdf", "--embed-fonts", "subset",
         "{dir}/Big.java");
// Five repetitions instead of the nine QM_BENCH gives.
BENCHMARK_CAPTURE(BM_Pipeline, enscript_ps2pdf, std::vector<std::string>{"enscript", "ps2pdf"},
                  "enscript -q -Ejava --color -o - {dir}/Big.java | ps2pdf - {dir}/e.pdf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Iterations(1);
QM_BENCH(highlight_html, "highlight", "-S", "java", "-O", "html", "-i", "{dir}/Big.java", "-o",
         "{dir}/h.html");
QM_BENCH(highlight_rtf, "highlight", "-S", "java", "-O", "rtf", "-i", "{dir}/Big.java", "-o",
         "{dir}/h.rtf");
QM_BENCH(enscript_html, "enscript", "-q", "-Ejava", "--color", "-w", "html", "-o", "{dir}/e.html",
         "{dir}/Big.java");
QM_BENCH(enscript_rtf, "enscript", "-q", "-Ejava", "--color", "-w", "rtf", "-o", "{dir}/e.rtf",
         "{dir}/Big.java");
QM_BENCH(pygmentize_html, "/usr/bin/pygmentize", "-l", "java", "-f", "html", "-o", "{dir}/p.html",
         "{dir}/Big.java");
QM_BENCH(pygmentize_rtf, "/usr/bin/pygmentize", "-l", "java", "-f", "rtf", "-o", "{dir}/p.rtf",
         "{dir}/Big.java");

// remove_all takes an error code so that a folder it cannot remove does not throw at exit. Calling
// WorkDir here creates the folder if no benchmark did.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(WorkDir(), ec);
  return 0;
}
