// The subcommands of quillmark-cli. Each takes the arguments after its name and returns the
// process exit code; errors go to standard error as one line naming the file and the reason.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "CommandOptions.h"

int RunTokensCommand(const std::vector<std::string>& args);
int RunConvertCommand(const std::vector<std::string>& args);
int RunIndentCommand(const std::vector<std::string>& args);

// The options each command parses and shows in its help. Convert also takes the options of the
// formats (TExportFormat::Cli).
std::span<const TCommandOption> ConvertOptions();
std::span<const TCommandOption> TokensOptions();
std::span<const TCommandOption> IndentOptions();

// "quillmark-cli: <message>" on standard error.
void ReportError(const std::string& message);

// While one lives, ReportError on its thread appends its line to `into` instead of writing it,
// so that the messages of files converted side by side can be written in the order of the files.
class TCollectErrors {
 public:
  explicit TCollectErrors(std::string& into);
  ~TCollectErrors();
  TCollectErrors(const TCollectErrors&) = delete;
  TCollectErrors& operator=(const TCollectErrors&) = delete;

 private:
  std::string* previous_;
};

// Flushes standard output. A write that failed (a full disk, a closed pipe) is reported and makes
// a successful exit code 1; the code is returned otherwise unchanged.
int FinishStandardOutput(int exitCode);

// On SIGINT or SIGTERM: the part files of documents not yet finished are removed (the files they
// would replace stay as they were), so are the scratch files and folders added here (the first
// sixteen; a folder with the files in it), and the process exits with 128 + the signal (130, 143).
void RemoveScratchOnInterrupt();
void AddInterruptScratchFile(const std::string& path);
void AddInterruptScratchFolder(const std::string& path);

// Marks the thread it lives on as a worker that writes files: on SIGINT or SIGTERM the workers
// are stopped where they are before the part files are removed, so that none begins another.
class TInterruptWorker {
 public:
  TInterruptWorker();
  ~TInterruptWorker();
  TInterruptWorker(const TInterruptWorker&) = delete;
  TInterruptWorker& operator=(const TInterruptWorker&) = delete;

 private:
  int slot_ = -1;
};
