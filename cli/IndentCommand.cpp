// quillmark-cli indent: Java files re-indented by the formatter (data/astyle) with an indent
// configuration, as the desktop program indents them: the same options text, the same program.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "Commands.h"
#include "FileUtils.h"
#include "Formatter.h"
#include "OutputNames.h"

namespace {

std::string IndentUsage() {
  return "Usage: quillmark-cli indent [--config NAME|FILE] [-o OUTPUT | --in-place] FILE...\n"
         "\n"
         "Re-indents Java source files with the formatter (astyle), driven by an indent\n"
         "configuration.\n"
         "\n" +
         OptionsHelp(IndentOptions()) +
         "\n"
         "Without -o or --in-place the re-indented FILE goes to standard output. The shipped\n"
         "configurations are listed in config/java/config-files.txt of the settings folder.\n"
         "\n"
         "When the formatter is missing, refuses an option or fails, no file is changed: the\n"
         "reason is reported on one line and the exit code is 1.\n";
}

// The formatter's private copy of one file, in the system's temporary folder (TMPDIR, or /tmp
// when that is unset or unusable), removed with the object. Its name ends in ".java" because
// the formatter picks the language by extension.
class ScratchFile {
 public:
  explicit ScratchFile(const std::string& bytes) {
    std::string reason = "no temporary folder";
    for (const std::string& folder : TempFolders()) {
      std::string name = folder + "/quillmark-indent-XXXXXX.java";
      const int fd = ::mkstemps(name.data(), 5);
      if (fd < 0) {
        reason = folder + ": " + std::strerror(errno);
        continue;
      }
      int err = WriteAll(fd, bytes);
      if (::close(fd) != 0 && err == 0) err = errno;
      if (err != 0) {
        ::unlink(name.c_str());  // the destructor does not run for a throwing constructor
        throw EFileError(name + ": " + std::strerror(err));
      }
      path_ = name;
      AddInterruptScratchFile(path_);
      return;
    }
    throw EFileError("cannot create a scratch file for the formatter (" + reason + ")");
  }
  ~ScratchFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  // The formatter reads "*" and "?" in a file name as a pattern, so a folder holding one would
  // make it format other files.
  static int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      done += static_cast<std::size_t>(n);
    }
    return 0;
  }

  std::string path_;
};

// The configuration file that --config names (empty: the default configuration). Throws
// EFileError naming the file looked for when there is none.
std::string ConfigurationFile(const std::string& given) {
  std::error_code ec;
  if (!given.empty() && std::filesystem::is_regular_file(given, ec)) return given;
  const std::string name = given.empty() ? DefaultIndentConfigName() : given;
  const std::string file = IndentConfigurationFile(name);
  if (!std::filesystem::is_regular_file(file, ec))
    throw EFileError("no indent configuration '" + name + "': " + file + " does not exist");
  ReadFileBytes(file, kMaxSettingsBytes);  // the reason an unreadable one cannot be used
  return file;
}

// A file name as the formatter must see it: a leading "-" would make it an option.
std::string AsFileArgument(const std::string& file) {
  return file.starts_with('-') ? "./" + file : file;
}

// Every FILE re-indented where it is, with the formatter's backups. Files that cannot be read,
// or whose names the formatter would take for patterns, are reported and left out.
int IndentInPlace(const std::string& options, const std::vector<std::string>& files) {
  bool failed = false;
  std::vector<std::string> names;
  for (const auto& file : files) {
    if (file.find_first_of("*?") != std::string::npos) {
      ReportError(file + ": the formatter would read '*' or '?' in the name as a pattern");
      failed = true;
      continue;
    }
    try {
      ReadFileBytes(file);
      names.push_back(AsFileArgument(file));
    } catch (const EFileError& e) {
      ReportError(e.what());
      failed = true;
    }
  }
  if (names.empty()) return 1;
  const TFormatterOutcome run = RunFormatter(FormatterFileListCommandLine(options, names));
  if (!run.Ok) {
    ReportError(run.Message);
    return 1;
  }
  return failed ? 1 : 0;
}

// One FILE re-indented through a scratch copy; the result goes to OUTPUT or standard output.
int IndentOne(const std::string& options, const std::string& file, const std::string& output) {
  if (!output.empty() && SameFile(file, output)) {
    ReportError(output + ": -o names the input; use --in-place to re-indent it with a backup");
    return 1;
  }
  const ScratchFile scratch(ReadFileBytes(file));
  // The scratch copy needs no backup of its own.
  const TFormatterOutcome run =
      RunFormatter(FormatterOneFileCommandLine(options + " --suffix=none", scratch.Path()));
  if (run.TimedOut) {
    ReportError(file + ": the formatter did not finish in time; nothing was written");
    return 1;
  }
  if (!run.Ok) {
    ReportError(file + ": " + run.Message);
    return 1;
  }
  const std::string result = ReadFileBytes(scratch.Path());
  if (!output.empty()) {
    WriteFileBytes(output, result);
    std::printf("%s\n", output.c_str());
  } else {
    std::fwrite(result.data(), 1, result.size(), stdout);
  }
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  ReportError(std::string("standard output: ") + std::strerror(errno));
  return 1;
}

}  // namespace

std::span<const TCommandOption> IndentOptions() {
  static const std::vector<TCommandOption> options = {
      {"", "--config", "NAME|FILE",
       "the configuration: an existing file as it is, otherwise the name of "
       "config/java/NAME.ini in the settings folder. Without it, the \"Default Config\" of "
       "Options.ini, or \"standard\" when none is stored."},
      {"-o", "--output", "OUTPUT", "write the result to OUTPUT (one FILE)"},
      {"", "--in-place", "",
       "re-indent every FILE where it is; the formatter keeps each original beside it as "
       "FILE.orig"},
      {"-h", "--help", "", "show this help"},
  };
  return options;
}

int RunIndentCommand(const std::vector<std::string>& args) {
  std::string config;
  std::string output;
  bool inPlace = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const TCommandOption* option = FindCommandOption(IndentOptions(), a);
    const std::string name = option ? option->Long : std::string();
    if (name == "--help") {
      std::fputs(IndentUsage().c_str(), stdout);
      return 0;
    } else if (name == "--config" || name == "--output") {
      if (i + 1 >= args.size()) {
        ReportError(a + " needs a value");
        return 2;
      }
      (name == "--config" ? config : output) = args[++i];
    } else if (name == "--in-place") {
      inPlace = true;
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      ReportError(UnknownOptionMessage(a, "indent", OptionNames(IndentOptions())));
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    ReportError("indent needs at least one file (try indent --help)");
    return 2;
  }
  if (inPlace && !output.empty()) {
    ReportError("-o and --in-place exclude each other");
    return 2;
  }
  if (!inPlace && files.size() != 1) {
    ReportError("indent writes one file to standard output or -o; use --in-place for several");
    return 2;
  }
  try {
    const std::string options = FormatterOptions(ConfigurationFile(config));
    return FinishStandardOutput(inPlace ? IndentInPlace(options, files)
                                        : IndentOne(options, files.front(), output));
  } catch (const std::exception& e) {
    ReportError(e.what());
    return 1;
  }
}
