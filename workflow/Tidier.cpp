#include "Tidier.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "FileUtils.h"
#include "PendingOutput.h"

extern char** environ;

namespace {
// The command line is split by the Windows rules (SplitCommandLine): inside quotes only a quote,
// or backslashes right before one, are special. A path free of quotes and not ending in a
// backslash therefore comes back as exactly one argument, unchanged.
std::string Quoted(const std::string& path) {
  if (path.find('"') != std::string::npos)
    throw ETidyPath("the HTML tidier cannot be given a path containing a double quote: " + path);
  if (!path.empty() && path.back() == '\\')
    throw ETidyPath("the HTML tidier cannot be given a path ending in a backslash: " + path);
  return '"' + path + '"';
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

bool WaitForFile(const std::string& path, int boundMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!Exists(path)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(kTidyReportPollMs));
  }
  return true;
}
}  // namespace

std::string DefaultTidyReport() { return DataFolder() + "err.txt"; }

std::string TidyCommandLine(const std::vector<std::string>& htmlFiles,
                            const std::string& reportFile) {
  const std::string shared = SharedDataFolder();
  std::string line = Quoted(shared + "tidy") + " -config " + Quoted(shared + "tdy_config.txt") +
                     " -f " + Quoted(reportFile);
  // A relative name that begins with '-' would be read as an option.
  for (const auto& file : htmlFiles)
    line += " -im " + Quoted(file.starts_with('-') ? "./" + file : file);
  return line;
}

bool TidyFiles(const std::vector<std::string>& htmlFiles, const std::string& reportFile) {
  if (htmlFiles.empty()) return true;
  const std::string commandLine = TidyCommandLine(htmlFiles, reportFile);
  // A report left over from an interrupted run would end the wait before this run's report
  // exists; it carries nothing anyone reads.
  std::error_code ec;
  std::filesystem::remove(reportFile, ec);

  TCaptureResult run = RunCapturedPolling(commandLine, {}, kRunnerPollLimit);
  const bool stillRunning = run.Started && !run.Ended;
  const bool appeared = WaitForFile(reportFile, stillRunning ? kTidyReportWaitMs : 0);
  std::filesystem::remove(reportFile, ec);
  return appeared;
}

std::string TidyFileAndWait(const std::string& htmlFile, const std::string& reportFile) {
  std::unique_ptr<TPendingOutput> out;
  try {
    out = std::make_unique<TPendingOutput>(htmlFile);
  } catch (const EFileError& e) {
    return e.what();
  }
  const std::string shared = SharedDataFolder();
  const auto asPath = [](const std::string& p) { return p.starts_with('-') ? "./" + p : p; };
  const std::string line = Quoted(shared + "tidy") + " -config " +
                           Quoted(shared + "tdy_config.txt") + " -f " + Quoted(asPath(reportFile)) +
                           " -i -o " + Quoted(asPath(out->Path())) + " " + Quoted(asPath(htmlFile));
  // No poll limit: the run waits for the tidier to end, so the file is whole when it returns.
  const TCaptureResult run = RunCapturedPolling(line, {}, INT_MAX);
  std::error_code ec;
  std::filesystem::remove(reportFile, ec);
  if (!run.Started) return "the tidier (" + shared + "tidy) could not be started";
  if (!run.Ended || run.ExitCode > 1)
    return "the tidier ended with exit code " + std::to_string(run.ExitCode);
  if (std::filesystem::file_size(out->Path(), ec) == 0 &&
      std::filesystem::file_size(htmlFile, ec) > 0)
    return "the tidier wrote nothing";
  try {
    out->Commit();
  } catch (const EFileError& e) {
    return e.what();
  }
  return {};
}

std::size_t TidyCommandLineLimit() {
  constexpr std::size_t kFallback = 128 * 1024, kCeiling = 1024 * 1024;
  const long system = ::sysconf(_SC_ARG_MAX);
  const std::size_t total = system > 0 ? static_cast<std::size_t>(system) : kFallback;
  std::size_t environment = 0;
  for (char** e = environ; e && *e; ++e) environment += std::strlen(*e) + 1 + sizeof(char*);
  const std::size_t half = total / 2;
  // The run must get some files however large the environment: a file per run still works.
  return std::clamp(half > environment ? half - environment : 0, std::size_t{4096}, kCeiling);
}

namespace {

// Copies are given this modification time before the run; a copy that still has it afterwards was
// not rewritten by the tidier.
constexpr timespec kUntouched = {1, 0};

bool StillUntouched(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_mtim.tv_sec == kUntouched.tv_sec &&
         st.st_mtim.tv_nsec == kUntouched.tv_nsec;
}

std::uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : size;
}

// A file of a run: its place in the caller's list and its copy in the scratch folder.
struct TTidyCopy {
  std::size_t Index;
  std::string Copy;
};

// Why the copy could not be made, or empty.
std::string MakeCopy(const std::string& htmlFile, const std::string& copy) {
  std::error_code ec;
  std::filesystem::copy_file(htmlFile, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return "cannot be copied for the tidier: " + ec.message();
  const timespec times[2] = {kUntouched, kUntouched};
  if (::utimensat(AT_FDCWD, copy.c_str(), times, 0) != 0)
    return std::string("cannot be prepared for the tidier: ") + std::strerror(errno);
  return {};
}

// Tidies the copies with one run. False when the run as a whole did not end well.
bool RunOnCopies(const std::vector<TTidyCopy>& copies, const std::string& reportFile,
                 std::string& notStarted) {
  std::vector<std::string> paths;
  for (const auto& c : copies) paths.push_back(c.Copy);
  std::error_code ec;
  std::filesystem::remove(reportFile, ec);
  // No poll limit: the run waits for the tidier to end, so the copies are whole when it returns.
  const TCaptureResult run = RunCapturedPolling(TidyCommandLine(paths, reportFile), {}, INT_MAX);
  const bool reported = Exists(reportFile);
  std::filesystem::remove(reportFile, ec);
  if (!run.Started) notStarted = "the tidier (" + SharedDataFolder() + "tidy) could not be started";
  return run.Started && run.Ended && run.ExitCode >= 0 && run.ExitCode <= 1 && reported;
}

// Why a copy of a run that ended well cannot replace its HTML, or empty once it has.
std::string TakeCopy(const std::string& htmlFile, const std::string& copy) {
  if (StillUntouched(copy)) return "the tidier left it as it was";
  if (SizeOf(copy) == 0 && SizeOf(htmlFile) > 0) return "the tidier wrote nothing";
  try {
    WriteFileBytes(htmlFile, ReadFileBytes(copy, std::string::npos));
  } catch (const EFileError& e) {
    return e.what();
  }
  return {};
}

std::string TidyOnItsOwn(const std::string& htmlFile, const std::string& reportFile) {
  try {
    return TidyFileAndWait(htmlFile, reportFile);
  } catch (const ETidyPath& e) {
    return e.what();
  }
}

// Tidies files [begin, end) of the list, in as few runs as the command line takes, with copies
// named after their place in the list and a report of the part's own.
void TidyPart(const std::vector<std::string>& htmlFiles, std::size_t begin, std::size_t end,
              const std::string& scratchFolder, const std::string& report,
              std::size_t commandLineLimit, std::vector<std::string>& why) {
  std::size_t base = 0;
  try {
    base = TidyCommandLine({}, report).size();
  } catch (const ETidyPath&) {
    // A scratch folder the command line cannot name: the files go one by one, by their own names.
    for (std::size_t i = begin; i < end; ++i) why[i] = TidyOnItsOwn(htmlFiles[i], report);
    return;
  }
  std::error_code ec;
  std::size_t next = begin;
  while (next < end) {
    // One run: as many files as the command line takes, at least one.
    std::vector<TTidyCopy> copies;
    std::size_t length = base;
    for (; next < end; ++next) {
      std::string copy = scratchFolder + "/" + std::to_string(next) + ".html";
      // The line's bytes, and a pointer for each of the file's two arguments.
      const std::size_t cost = TidyCommandLine({copy}, report).size() - base + 2 * sizeof(char*);
      if (!copies.empty() && length + cost > commandLineLimit) break;
      if (std::string failed = MakeCopy(htmlFiles[next], copy); !failed.empty()) {
        why[next] = std::move(failed);
        std::filesystem::remove(copy, ec);
        continue;
      }
      length += cost;
      copies.push_back({next, std::move(copy)});
    }
    if (copies.empty()) continue;
    std::string notStarted;
    if (RunOnCopies(copies, report, notStarted)) {
      for (const auto& c : copies) why[c.Index] = TakeCopy(htmlFiles[c.Index], c.Copy);
    } else if (!notStarted.empty()) {
      for (const auto& c : copies) why[c.Index] = notStarted;
    } else {
      // The run's exit code and report are the run's, not a file's: each file is tidied again
      // on its own, from the HTML as exported, to learn which of them the tidier fails on.
      for (const auto& c : copies) why[c.Index] = TidyOnItsOwn(htmlFiles[c.Index], report);
    }
    for (const auto& c : copies) std::filesystem::remove(c.Copy, ec);
  }
}

// Where each of `parts` contiguous parts of the list begins (and, last, the list's end), cut so
// that the parts hold about the same number of bytes.
std::vector<std::size_t> BalancedParts(const std::vector<std::string>& files, std::size_t parts) {
  std::vector<std::uintmax_t> upTo(files.size() + 1, 0);
  for (std::size_t i = 0; i < files.size(); ++i) upTo[i + 1] = upTo[i] + SizeOf(files[i]) + 1;
  std::vector<std::size_t> cuts = {0};
  for (std::size_t p = 1; p < parts; ++p) {
    const std::uintmax_t share = upTo.back() / parts * p;
    const auto at =
        static_cast<std::size_t>(std::lower_bound(upTo.begin(), upTo.end(), share) - upTo.begin());
    cuts.push_back(std::clamp(at, cuts.back(), files.size()));
  }
  cuts.push_back(files.size());
  return cuts;
}

}  // namespace

std::vector<std::string> TidyFilesAndWait(const std::vector<std::string>& htmlFiles,
                                          const std::string& scratchFolder, unsigned runsAtOnce,
                                          std::size_t commandLineLimit,
                                          const TTidyPartRunner& runPart) {
  std::vector<std::string> why(htmlFiles.size());
  const std::size_t parts =
      std::clamp<std::size_t>(runsAtOnce, 1, std::max<std::size_t>(htmlFiles.size(), 1));
  const std::vector<std::size_t> cuts = BalancedParts(htmlFiles, parts);
  auto tidyPart = [&](std::size_t p) {
    const auto part = [&] {
      TidyPart(htmlFiles, cuts[p], cuts[p + 1], scratchFolder,
               scratchFolder + "/err" + std::to_string(p) + ".txt", commandLineLimit, why);
    };
    if (runPart)
      runPart(part);
    else
      part();
  };
  // Each part writes only its own entries of `why`.
  std::vector<std::thread> threads;
  std::size_t onThisThread = 0;
  for (std::size_t p = 1; p < parts; ++p) {
    try {
      threads.emplace_back(tidyPart, p);
    } catch (const std::system_error&) {
      onThisThread = p;  // no more threads: this thread takes the parts from here on
      break;
    }
  }
  tidyPart(0);
  if (onThisThread > 0)
    for (std::size_t p = onThisThread; p < parts; ++p) tidyPart(p);
  for (auto& t : threads) t.join();
  return why;
}
