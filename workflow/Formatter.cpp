/*
 * Builds and runs the command lines of the external indenting formatter. IndentConfigurationFile
 * and DefaultIndentConfigName pick a configuration file. FormatterOptions turns its INI sections
 * into option text, and the two builders put that text after the quoted program path, followed by
 * each quoted file. RunFormatter hands the finished line to the polling console runner and turns
 * the runner's result into a TFormatterOutcome. The functions share no state.
 */
#include "Formatter.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "IniFiles.h"
#include "TextUtils.h"

namespace {

// The program is the first token, where quotes only toggle: a quote inside it cannot be written.
std::string QuotedProgram(const std::string& path) {
  // Every command-line builder goes through here, so a shared data folder whose path holds a quote
  // makes each builder throw std::invalid_argument before anything is run.
  if (path.find('"') != std::string::npos)
    throw std::invalid_argument(
        "the formatter cannot be started from a folder whose name holds "
        "a double quote: " +
        path);
  return '"' + path + '"';
}

std::string FormatterProgram() { return QuotedProgram(SharedDataFolder() + "astyle"); }

// What the formatter printed, on one line and bounded: its own account of what went wrong.
std::string OneLine(const std::string& output) {
  std::string line;
  // Each run of blanks becomes one space, and leading blanks are dropped: "  error:\r\n  bad\n"
  // becomes "error: bad" once the trailing space is removed below.
  for (char c : output) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line += blank ? ' ' : c;
  }
  if (!line.empty() && line.back() == ' ') line.pop_back();
  // Caps the message at 300 characters plus "...", so a long dump gives at most 303 characters.
  return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

}  // namespace

std::string IndentConfigurationFile(const std::string& name) {
  return DataFolder() + "config/java/" + name + ".ini";
}

std::string DefaultIndentConfigName() {
  const std::string ini = DataFolder() + "Options.ini";
  // With the error code, a path that cannot be checked counts as missing instead of throwing, and
  // the result falls back to "standard".
  std::error_code ec;
  std::string name;
  if (std::filesystem::exists(ini, ec)) {
    const TIniFile options(ini);
    if (options.SectionExists("General"))
      name = options.ReadString("General", "Default Config", "standard");
  }
  // Also covers a "Default Config" key that is present but empty.
  return name.empty() ? "standard" : name;
}

std::string FormatterOptions(const std::string& configurationFile) {
  const TIniFile config(configurationFile);
  std::string options;
  for (const std::string& section : config.ReadSections()) {
    const std::string name = Trim(section);
    if (name.empty() || SameText(name, "Categories")) continue;
    const std::string type = config.ReadString(name, "Editor Type", "");
    std::string value = Trim(config.ReadString(name, "Value", ""));
    if (value.empty()) value = Trim(config.ReadString(name, "Default Value", ""));
    if (value.empty()) continue;
    // The type is compared exactly, so "Boolean" takes the value branch. For a boolean, any value
    // other than "1" (such as "0") adds nothing.
    if (type != "boolean")
      options += ' ' + QuoteArgument("--" + name + "=" + value);
    else if (value == "1")
      options += ' ' + QuoteArgument("--" + name);
  }
  return options;
}

std::string FormatterOneFileCommandLine(const std::string& options, const std::string& file) {
  return FormatterProgram() + options + ' ' + QuoteArgument(file);
}

std::string FormatterFileListCommandLine(const std::string& options,
                                         const std::vector<std::string>& files) {
  std::string line = FormatterProgram() + options;
  for (const auto& file : files) line += ' ' + QuoteArgument(file);
  return line;
}

TFormatterOutcome RunFormatter(const std::string& commandLine,
                               const std::function<void(int)>& setProgress, int pollLimit) {
  // A negative pollLimit, which is the default, selects the runner's own kRunnerPollLimit.
  const TCaptureResult run = RunCapturedPolling(commandLine, setProgress,
                                                pollLimit < 0 ? kRunnerPollLimit : pollLimit, true);
  TFormatterOutcome outcome;
  // A run that never started is not a timeout; it only gets the start message.
  outcome.TimedOut = run.Started && !run.Ended;
  const std::string said = OneLine(run.Output);
  // The checks run in order: start, then finish, then exit code. Exit code 2 with no output gives
  // "The formatter failed with exit code 2.".
  if (!run.Started)
    outcome.Message = "The formatter could not be started (" + SharedDataFolder() + "astyle).";
  else if (!run.Ended)
    outcome.Message = "The formatter did not finish in time; the files may be partly indented.";
  else if (run.ExitCode != 0)
    outcome.Message =
        said.empty() ? "The formatter failed with exit code " + std::to_string(run.ExitCode) + "."
                     : "The formatter failed: " + said;
  else
    outcome.Ok = true;
  return outcome;
}
