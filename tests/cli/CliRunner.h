// Runs quillmark-cli (built beside the test executables) and collects what it says.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "ScratchFolder.h"

extern char** environ;

namespace cli_test {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts a program with its output going to files in `scratch` and its input read from `input`
// (when given); Wait collects the result.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::filesystem::path& scratch, int id = 0,
          const std::filesystem::path& input = {})
      : outFile_(scratch / ("out" + std::to_string(id))),
        errFile_(scratch / ("err" + std::to_string(id))) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  Result Wait() {
    Result r;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
      r.exitCode = WEXITSTATUS(status);
    r.out = Slurp(outFile_);
    r.err = Slurp(errFile_);
    return r;
  }

 private:
  pid_t pid_ = -1;
  std::filesystem::path outFile_, errFile_;
};

// The document's dates are the clock's; the rest of a PDF is the same in every run.
inline std::string WithoutDates(const std::string& pdf) {
  static const std::regex date("/(CreationDate|ModDate) <[0-9A-F]*>");
  return std::regex_replace(pdf, date, "/$1 <>");
}

inline std::string CliPath() { return AppFolder() + "quillmark-cli"; }

// The real Java file most tests convert.
inline const std::filesystem::path kFixture =
    std::filesystem::path(QUILLMARK_SOURCE_DIR) / "tests/fixtures/java/LedgerService.java";

inline Result RunCli(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
  std::vector<std::string> argv = {CliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Process(argv, scratch).Wait();
}

// RunCli with standard input read from a file.
inline Result RunCliWithInput(const std::vector<std::string>& args,
                              const std::filesystem::path& scratch,
                              const std::filesystem::path& input) {
  std::vector<std::string> argv = {CliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Process(argv, scratch, 0, input).Wait();
}

}  // namespace cli_test
