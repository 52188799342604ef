#include "Tidier.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>
#include <thread>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "FileUtils.h"
#include "PendingOutput.h"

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
