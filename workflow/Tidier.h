// Running the HTML tidier (data/tidy) over exported HTML files, as the desktop program's HTML
// conversion and batch run and the command-line tool do. The tidier rewrites each file in place
// and writes a report file, which is only waited for, never read.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// How long to wait for the report when the tidier is still running after the runner's poll
// limit, and how often to look. A tidier that ended has written its report already (or never
// will), and one that could not start writes none: then the report is looked for once.
inline constexpr int kTidyReportWaitMs = 15000;
inline constexpr int kTidyReportPollMs = 10;

// A path that cannot be put on the tidier's command line (see TidyCommandLine).
class ETidyPath : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// DataFolder() + "err.txt": the desktop program's report file. The command-line tool passes a
// report path of its own per run so that runs at the same time do not see each other's report.
std::string DefaultTidyReport();

// The tidier's command line:
//   "{D}tidy" -config "{D}tdy_config.txt" -f "{report}" -im "{file 1}" -im "{file 2}" ...
// with {D} = SharedDataFolder(). With one file this is the single-file line. Throws ETidyPath for a
// path with a double quote, or ending in a backslash (it would escape the closing quote): such a
// path would split into other arguments than the one meant.
std::string TidyCommandLine(const std::vector<std::string>& htmlFiles,
                            const std::string& reportFile);

// Tidies the files in place with one tidier run and waits for its report, processing messages
// while waiting, then deletes the report. Returns whether the report appeared; false means the
// tidier is missing or failed, and the files are as it left them (unchanged when it never ran).
// No files: nothing is run, true. Throws ETidyPath as TidyCommandLine.
bool TidyFiles(const std::vector<std::string>& htmlFiles, const std::string& reportFile);

// The command-line tool's tidying of one file: the tidier writes a part file beside it (-o), is
// waited for however long it takes, and the part file replaces the HTML only when the tidier
// ended well (exit code 0 or 1, warnings) and wrote something; otherwise the HTML is left as
// exported. Returns an empty string on success, else why it failed ("the tidier ended with exit
// code 2"). Throws ETidyPath as TidyCommandLine.
std::string TidyFileAndWait(const std::string& htmlFile, const std::string& reportFile);

// The longest command line a several-files tidier run is given, in bytes: half of what the system
// takes for arguments and environment together, less the environment, and never above 1 MB.
std::size_t TidyCommandLineLimit();

// The command-line tool's tidying of many files: each file is copied into `scratchFolder` and the
// copies are tidied in place with the several-files command line (-im per file). The list is cut
// into `runsAtOnce` parts of about the same size, tidied side by side (the tidier uses one
// processor), each in as few runs as `commandLineLimit` allows. A copy replaces its HTML only
// when its run ended well (exit code 0 or 1, the report written) and the tidier rewrote that
// copy; a run that failed is done again one file at a time (TidyFileAndWait), so each file is
// told apart. Returns, in the order of `htmlFiles`, an empty string for a file tidied, else why
// it was left as exported. The copies and reports are removed from `scratchFolder` on return.
// `runPart`, when given, is called on each part's thread with the work of the part, to run it
// (the command-line tool marks the thread for its interrupt handler meanwhile).
using TTidyPartRunner = std::function<void(const std::function<void()>& part)>;
std::vector<std::string> TidyFilesAndWait(const std::vector<std::string>& htmlFiles,
                                          const std::string& scratchFolder, unsigned runsAtOnce = 1,
                                          std::size_t commandLineLimit = TidyCommandLineLimit(),
                                          const TTidyPartRunner& runPart = {});
