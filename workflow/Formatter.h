// Re-indenting Java files with the external formatter (data/astyle): the options text built from
// an indent configuration, the formatter's command lines, and one run with its outcome.
#pragma once

#include <functional>
#include <string>
#include <vector>

// data/config/java/<name>.ini
std::string IndentConfigurationFile(const std::string& name);

// The name of the default indent configuration: "Default Config" of data/Options.ini [General]
// when that file and section exist and the value is not empty, otherwise "standard". Here rather
// than in app/ so that the command-line tool, which does not link app/, picks the same
// configuration.
std::string DefaultIndentConfigName();

// The formatter options of a configuration file, each with a leading space: " --name=value" for
// an option whose "Editor Type" is not exactly "boolean", " --name" for a boolean whose value is
// exactly "1". The value is "Value", or "Default Value" when that is empty; an empty value adds
// nothing, and the section "Categories" (any case) is display data. A missing file gives "".
// An option holding a blank or a quote is quoted so that it still reaches the formatter as one
// argument (the runner splits command lines by the Windows rules).
std::string FormatterOptions(const std::string& configurationFile);

// "{D}astyle" {OPTIONS} "{file}": one file, re-indented in place.
std::string FormatterOneFileCommandLine(const std::string& options, const std::string& file);
// "{D}astyle" {OPTIONS} "{file 1}" "{file 2}" ...: every file in place, each backed up as
// FILE.orig by the formatter.
std::string FormatterFileListCommandLine(const std::string& options,
                                         const std::vector<std::string>& files);

// What one formatter run came to. Ok only when the formatter started, ended within the runner's
// poll limit and exited with 0; otherwise Message says what went wrong, with the formatter's own
// words where it printed any.
struct TFormatterOutcome {
  bool Ok = false;
  bool TimedOut = false;  // started but still running at the poll limit
  std::string Message;
};

// Runs a formatter command line through the hidden console runner (with the progress variant
// when setProgress is given). pollLimit is the runner's (tests pass a smaller one).
TFormatterOutcome RunFormatter(const std::string& commandLine,
                               const std::function<void(int)>& setProgress = {},
                               int pollLimit = -1);
