// Runs of quillmark-cli indent against a scratch program folder (QUILLMARK_APP_FOLDER) holding a
// formatter and configurations of the test's own, with a scratch temporary folder (TMPDIR).
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CliRunner.h"

namespace cli_test {

// Sets environment variables for the life of the object, then puts the old values back.
class EnvOverride {
 public:
  explicit EnvOverride(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~EnvOverride() {
    for (const auto& [name, old] : saved_) {
      if (old)
        ::setenv(name.c_str(), old->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// A program folder of the test's own: data/astyle is a shell script the test writes, and
// data/config/java/ holds the configurations it writes.
class ScratchApp {
 public:
  ScratchApp() {
    std::filesystem::create_directories(dir_ / "app/data/config/java");
    std::filesystem::create_directories(dir_ / "tmp");
  }
  std::filesystem::path Data() const { return dir_ / "app/data"; }
  std::filesystem::path Tmp() const { return dir_ / "tmp"; }
  std::filesystem::path Work() const { return dir_.Path(); }
  std::filesystem::path Config(const std::string& name) const {
    return Data() / "config/java" / (name + ".ini");
  }
  void Formatter(const std::string& script) const {
    WriteText(Data() / "astyle", "#!/bin/sh\n" + script + "\n");
    ::chmod((Data() / "astyle").c_str(), 0755);
  }
  // Nothing left behind in the temporary folder.
  bool TmpIsEmpty() const { return std::filesystem::is_empty(Tmp()); }

  // quillmark-cli indent ARGS with this program folder and temporary folder.
  Result Indent(const std::vector<std::string>& args, const std::string& tmpdir = "") const {
    std::vector<std::string> argv = {CliPath(), "indent"};  // CliPath before the override
    argv.insert(argv.end(), args.begin(), args.end());
    EnvOverride env({{"QUILLMARK_APP_FOLDER", (dir_ / "app").string()},
                     {"TMPDIR", tmpdir.empty() ? Tmp().string() : tmpdir}});
    Process p(argv, dir_.Path());
    return p.Wait();
  }

 private:
  TempDir dir_;
};

}  // namespace cli_test
