// quillmark-cli convert: highlighted documents of Java files in any registered format, written as
// the desktop program's batch run writes them (next to each source, HTML cleaned by the tidier,
// page formats laid out by their engines). The command runs in three steps: the arguments become
// a TConvertOptions, the files are converted side by side (each on its own, by one of the
// workers), and the HTML written is tidied at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "Commands.h"
#include "DocumentExport.h"
#include "ExportFormats.h"
#include "FileUtils.h"
#include "FilesInOrder.h"
#include "Highlighting.h"
#include "OutputClaims.h"
#include "OutputNames.h"
#include "ProgressLine.h"
#include "SourceArguments.h"
#include "Tidier.h"
#include "gtCstDocEngErrors.h"
#include "gtCstPDFEng.h"

namespace {

struct TConvertOptions {
  bool Help = false;
  const TExportFormat* Format = nullptr;
  std::string Output;  // -o: the one output file; empty: next to each source
  std::string Scheme;  // --scheme's file; empty: each source's by its extension
  bool Tidy = true;
  bool LineNumbers = false;
  // The format's own options, prepared; null when it has none.
  std::unique_ptr<TFormatCliOptions> FormatOptions;
  unsigned Jobs = 1;  // files converted side by side
  bool Quiet = false;
  std::vector<std::string> Files;  // folders replaced by their source files
  // Folders that gave no files: reported, and the run fails, but the other files still convert.
  std::vector<std::string> ArgumentErrors;
};

constexpr unsigned kMaxJobs = 256;

// One worker per core by default: the conversions are bound by the processor.
unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

// "a", "a or b", "a, b or c".
std::string ListWords(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i)
    text += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return text;
}

std::vector<TCommandOption> MakeConvertOptions() {
  std::vector<std::string> names, outputs;
  for (const TExportFormat& f : ExportFormats()) {
    names.push_back(f.Name);
    outputs.push_back(std::string("Foo") + f.Extension);
  }
  return {
      {"", "--to", "FORMAT",
       ListWords(names) +
           ". Without it, the \"Default Export Format\" of Options.ini decides, as the desktop "
           "program's Convert does."},
      {"-o", "--output", "OUTPUT",
       "the output file (only with one FILE). Otherwise each output is written next to its "
       "source: Foo.java becomes " +
           ListWords(outputs) + ". Page formats replace OUTPUT's extension with their own."},
      {"", "--no-tidy", "", "leave the HTML as the exporter writes it (no tidier pass)"},
      {"", "--line-numbers", "",
       "begin each line with its number, right-aligned in grey (in HTML outside the text a "
       "reader selects)"},
      {"", "--scheme", "NAME|FILE",
       "highlight every FILE with this scheme: a bundled one by name (java, c, cpp, csharp, "
       "javascript, python, xml, sql, html) or a scheme file. Without it, each FILE with the "
       "bundled scheme of its extension (java for any other)."},
      {"-r", "--recursive", "",
       "a FOLDER stands for the matching files in its subfolders too, not only its own"},
      {"-j", "--jobs", "N",
       "convert N files at a time (1 to " + std::to_string(kMaxJobs) +
           "; default: the number of processors, " + std::to_string(DefaultJobs()) +
           " here). The files written are printed in the order of the arguments."},
      {"", "--quiet", "",
       "no progress line (it is drawn on standard error only when that is a terminal)"},
      {"-h", "--help", "", "show this help"},
  };
}

std::string ConvertUsage() {
  return "Usage: quillmark-cli convert [--to FORMAT] [-o OUTPUT] [--no-tidy] [--line-numbers]\n"
         "                             [--scheme NAME|FILE] [-r] [-j N] [--quiet]\n"
         "                             [FORMAT options] FILE|FOLDER...\n"
         "\n"
         "Converts Java source files to highlighted documents.\n"
         "\n" +
         OptionsHelp(ConvertOptions()) +
         "\n"
         "Pages hold the text from (25, 25) to the \"PDF Page Width\" and \"PDF Page Height\"\n"
         "of Options.ini (750 and 800 pixels by default).\n"
         "\n"
         "A FILE of - is standard input, converted on its own; without -o its document goes\n"
         "to standard output (not for formats that write a file per page).\n"
         "\n"
         "A FOLDER stands for its files matching " +
         std::string(kSourcePatterns) +
         " (in any case), in the\n"
         "order of their paths; with -r for those of its subfolders too. A folder without\n"
         "such files is reported as an error.\n"
         "\n"
         "A source file is never overwritten. Files that cannot be converted are reported,\n"
         "the others are still converted, and the exit code is 1.\n";
}

void PrintConvertHelp() {
  std::fputs(ConvertUsage().c_str(), stdout);
  std::vector<const TFormatCliHook*> shown;
  for (const TExportFormat& f : ExportFormats()) {
    if (!f.Cli || std::find(shown.begin(), shown.end(), f.Cli) != shown.end()) continue;
    shown.push_back(f.Cli);
    std::fputs("\n", stdout);
    std::fputs(f.Cli->Help, stdout);
  }
}

// Every option convert knows: its own and those of every format.
std::vector<std::string> AllConvertOptionNames() {
  std::vector<std::string> names = OptionNames(ConvertOptions());
  for (const TExportFormat& f : ExportFormats())
    if (f.Cli)
      for (const TCliOption& o : f.Cli->Options)
        if (std::find(names.begin(), names.end(), o.Name) == names.end()) names.push_back(o.Name);
  return names;
}

// The format's own option of that name; null when it has none.
const TCliOption* FindOption(const TExportFormat& format, const std::string& name) {
  if (format.Cli)
    for (const TCliOption& o : format.Cli->Options)
      if (name == o.Name) return &o;
  return nullptr;
}

// The option of that name of whichever format has it; null when none has.
const TCliOption* FindFormatOption(const std::string& name) {
  for (const TExportFormat& f : ExportFormats())
    if (const TCliOption* o = FindOption(f, name)) return o;
  return nullptr;
}

// "--to pdf", or "--to bmp, --to png or --to jpeg": the formats an option belongs to.
std::string FormatsWithOption(const std::string& name) {
  std::vector<std::string> with;
  for (const TExportFormat& f : ExportFormats())
    if (FindOption(f, name)) with.push_back(std::string("--to ") + f.Name);
  return ListWords(with);
}

// The format for --to, or the desktop program's Convert choice without it. Throws
// std::invalid_argument for a format this program cannot write.
const TExportFormat& ChooseFormat(const std::string& to) {
  const TExportFormat* format = nullptr;
  std::string asked;
  if (to.empty()) {
    const int value = DefaultExportFormatForConvert();
    format = FindExportFormatByDefault(value);
    asked = "\"Default Export Format\" " + std::to_string(value) + " of data/Options.ini";
  } else {
    format = FindExportFormat(to);
    asked = "'" + to + "'";
  }
  if (!format) {
    std::vector<std::string> names;
    for (const TExportFormat& f : ExportFormats()) names.push_back(f.Name);
    const std::string nearest = to.empty() ? std::string() : NearestWord(to, names);
    throw std::invalid_argument("cannot convert to " + asked +
                                (nearest.empty() ? "" : "; did you mean '" + nearest + "'?") +
                                " (available: " + ExportFormatNames() + ")");
  }
  return *format;
}

// A character device, FIFO or socket: written into, never replaced.
bool IsStreamDevice(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 &&
         (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

unsigned ParseJobs(const std::string& option, const std::string& value) {
  unsigned jobs = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (r.ec != std::errc() || r.ptr != value.data() + value.size() || jobs < 1 || jobs > kMaxJobs)
    throw std::invalid_argument(option + " takes a number from 1 to " + std::to_string(kMaxJobs) +
                                ", not '" + value + "'");
  return jobs;
}

// Step 1. Throws std::invalid_argument for a command line that cannot run as given (exit code
// 2), std::runtime_error when something it names cannot be read (exit code 1).
TConvertOptions ParseConvertArguments(const std::vector<std::string>& args) {
  TConvertOptions o;
  o.Jobs = DefaultJobs();
  std::string to;
  bool recursive = false;
  std::vector<std::pair<std::string, std::string>> formatArgs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    // An empty value would silently mean "the default" (format, output name, scheme).
    auto nonEmptyValue = [&]() -> const std::string& {
      const std::string& v = value();
      if (v.empty()) throw std::invalid_argument(a + " needs a value, not an empty one");
      return v;
    };
    if (a == "--") {
      o.Files.insert(o.Files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (const TCommandOption* option = FindCommandOption(ConvertOptions(), a)) {
      const std::string& name = option->Long;
      if (name == "--help") {
        o.Help = true;
        return o;
      } else if (name == "--to") {
        to = nonEmptyValue();
      } else if (name == "--output") {
        o.Output = nonEmptyValue();
      } else if (name == "--scheme") {
        o.Scheme = SchemeFileForArgument(nonEmptyValue());
      } else if (name == "--no-tidy") {
        o.Tidy = false;
      } else if (name == "--line-numbers") {
        o.LineNumbers = true;
      } else if (name == "--recursive") {
        recursive = true;
      } else if (name == "--jobs") {
        o.Jobs = ParseJobs(a, value());
      } else if (name == "--quiet") {
        o.Quiet = true;
      }
    } else if (const TCliOption* formatOption = FindFormatOption(a)) {
      formatArgs.emplace_back(a, formatOption->TakesValue ? value() : std::string());
    } else if (a.size() > 1 && a[0] == '-') {
      throw std::invalid_argument(UnknownOptionMessage(a, "convert", AllConvertOptionNames()));
    } else {
      o.Files.push_back(a);
    }
  }
  if (o.Files.empty())
    throw std::invalid_argument("convert needs at least one file (try convert --help)");
  const bool fromStdin = std::find(o.Files.begin(), o.Files.end(), "-") != o.Files.end();
  if (fromStdin && o.Files.size() != 1)
    throw std::invalid_argument(
        "- (standard input) cannot be converted together with other files; convert it on its "
        "own");
  if (!fromStdin) {
    TSourceArguments expanded = ExpandSourceArguments(o.Files, recursive);
    o.Files = std::move(expanded.Files);
    o.ArgumentErrors = std::move(expanded.Errors);
  }
  if (!o.Output.empty() && o.Files.size() > 1 && !IsFolder(o.Output))
    throw std::invalid_argument(
        "-o takes one input file, or a folder for several; without it outputs go next to their "
        "sources");
  o.Format = &ChooseFormat(to);
  if (((fromStdin && o.Output.empty()) || o.Output == "-") && o.Format->FilePerPage)
    throw std::invalid_argument(std::string("--to ") + o.Format->Name +
                                " writes a file per page, which cannot go to standard output; "
                                "name the output with -o");
  for (const auto& [name, v] : formatArgs)
    if (!FindOption(*o.Format, name))
      throw std::invalid_argument(name + " needs " + FormatsWithOption(name));
  if (o.Format->Cli) {
    o.FormatOptions = o.Format->Cli->Create();
    for (const auto& [name, v] : formatArgs) o.FormatOptions->Set(name, v);
    o.FormatOptions->Prepare();
  }
  return o;
}

// Reports why the scheme cannot be used, after `who` when given; false then.
bool LoadConvertScheme(TSyntaxParser& parser, const std::string& scheme, const std::string& who) {
  const std::string prefix = who.empty() ? "" : who + ": ";
  try {
    ReadFileBytes(scheme, kMaxSettingsBytes);
    LoadScheme(parser, scheme);
    return true;
  } catch (const EFileError& e) {
    ReportError(prefix + e.what());
  } catch (const std::exception& e) {
    ReportError(prefix + scheme + ": cannot read syntax scheme: " + e.what());
  }
  return false;
}

// The parsers of one run, one per scheme file, each loaded when a source first needs it.
class TParsers {
 public:
  // The parser of a scheme file; null, with the reason reported after the source's name, when
  // the scheme cannot be used.
  TSyntaxParser* For(const std::string& scheme, const std::string& source) {
    if (auto it = parsers_.find(scheme); it != parsers_.end()) return it->second.get();
    auto parser = std::make_unique<TSyntaxParser>();
    if (!LoadConvertScheme(*parser, scheme, source)) return nullptr;
    return (parsers_[scheme] = std::move(parser)).get();
  }

 private:
  std::map<std::string, std::unique_ptr<TSyntaxParser>> parsers_;
};

// The PDF engine's clock, one worker at a time. The system clock sets the time zone up again at
// every reading (tzset); the C library guards that with a lock of its own, which ThreadSanitizer
// cannot see, so without this lock two workers beginning documents look like a race.
TgtPDFClockReading SerialPDFClock() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  return SystemPDFClock();
}

// Step 2: one source file, its outputs added to `written`. Reports why it failed; false then.
bool ConvertFile(const TConvertOptions& o, TSyntaxParser& parser,
                 const TDocumentExportOptions& pageOptions, const std::string& source,
                 const std::string& readFrom, std::vector<std::string>& written, TClaimTurn& turn) {
  const TExportFormat& format = *o.Format;
  // -o a folder (with or without the slash): the usual name, in that folder.
  const std::string chosen =
      o.Output.empty() ? BatchOutputName(source, format.Extension)
      : IsFolder(o.Output)
          ? (std::filesystem::path(o.Output) /
             std::filesystem::path(BatchOutputName(source, format.Extension)).filename())
                .string()
          : o.Output;
  try {
    ReadFileBytes(readFrom);  // the reason a source cannot be read, before anything is written
    // A new engine for every file: nothing of one document carries over to the next.
    std::unique_ptr<TgtCustomDocumentEngine> engine;
    std::string target = chosen;
    if (format.CreateEngine) {
      engine = MakeEngine(format);
      if (auto* pdf = dynamic_cast<TgtCustomPDFEngine*>(engine.get())) pdf->Clock = SerialPDFClock;
      if (o.FormatOptions) o.FormatOptions->Apply(*engine);
      engine->SetFileName(chosen);
      target = engine->OutputName();
    }
    if (const std::string refused = turn.Claim(source, target); !refused.empty()) {
      ReportError(refused);
      return false;
    }
    const auto made = ExportSource(format, parser, readFrom, chosen, engine.get(), pageOptions);
    written.insert(written.end(), made.begin(), made.end());
    if (const long long replaced = engine ? ReplacedCharacters(*engine) : 0; replaced > 0)
      ReportError("warning: " + source + ": " + std::to_string(replaced) +
                  (replaced == 1 ? " character" : " characters") +
                  " outside Windows-1252 written as \"?\" (" + format.Extension +
                  " files hold 8-bit text)");
    return true;
  } catch (const EFileCreateError& e) {
    // One line: the file and the system's reason (the engine's own text names neither).
    ReportError((e.FileName().empty() ? chosen : e.FileName()) +
                ": cannot create: " + (e.Reason().empty() ? "unknown reason" : e.Reason()));
    return false;
  } catch (const std::exception& e) {
    ReportError(e.what());
    return false;
  }
}

// A scratch folder of this run for the tidier's report, removed on exit.
class TRunFolder {
 public:
  TRunFolder() : path_(MakeTempFolder("quillmark-")) { AddInterruptScratchFolder(path_); }
  ~TRunFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Step 3: the HTML written, tidied with the tidier's several-files command in a scratch folder of
// this run (so that runs at the same time do not see each other's report), `jobs` runs side by
// side, waiting for the tidier however long it takes. A file the tidier failed on keeps its
// exported HTML and fails the run. Returns whether all went well.
bool TidyWritten(const std::vector<std::string>& written, unsigned jobs, TProgressLine& progress) {
  TRunFolder folder;
  if (folder.Path().empty()) {
    ReportError("warning: no scratch folder for the HTML tidier; the HTML is left untidied");
    return true;
  }
  progress.Say("tidying " + std::to_string(written.size()) +
               (written.size() == 1 ? " HTML file" : " HTML files"));
  // As many tidier runs side by side as files were converted side by side.
  // Its threads stop with the workers on an interrupt: they too write part files.
  const std::vector<std::string> why = TidyFilesAndWait(
      written, folder.Path(), jobs, TidyCommandLineLimit(), [](const std::function<void()>& part) {
        const TInterruptWorker writesFiles;
        part();
      });
  progress.Clear();
  bool ok = true;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (why[i].empty()) continue;
    ReportError(written[i] + ": not tidied: " + why[i] + "; the HTML is left as exported");
    ok = false;
  }
  return ok;
}

// Standard input, whole, into `file`. Throws EFileError when it cannot be read or is larger than
// a source file may be.
void CopyStandardInput(const std::string& file) {
  std::string bytes;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    bytes.append(buffer, n);
    if (bytes.size() > kMaxSourceBytes)
      throw EFileError("standard input: larger than a source file may be");
  }
  if (std::ferror(stdin)) throw EFileError("standard input: cannot be read");
  WriteFileBytes(file, bytes);
}

// The one document of a run from standard input, to standard output. Reports why it could not
// be written; false then.
bool SendToStandardOutput(const std::vector<std::string>& written) {
  if (written.size() != 1) {
    ReportError("standard output takes one document, and this conversion wrote " +
                std::to_string(written.size()));
    return false;
  }
  try {
    const std::string bytes = ReadFileBytes(written.front(), std::string::npos);
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
        std::fflush(stdout) == 0)
      return true;
    ReportError(std::string("standard output: ") + std::strerror(errno));
  } catch (const EFileError& e) {
    ReportError(e.what());
  }
  return false;
}

}  // namespace

std::span<const TCommandOption> ConvertOptions() {
  static const std::vector<TCommandOption> options = MakeConvertOptions();
  return options;
}

int RunConvertCommand(const std::vector<std::string>& args) {
  TConvertOptions options;
  try {
    options = ParseConvertArguments(args);
  } catch (const std::invalid_argument& e) {
    ReportError(e.what());
    return 2;
  } catch (const std::exception& e) {
    ReportError(e.what());
    return 1;
  }
  if (options.Help) {
    PrintConvertHelp();
    return 0;
  }
  for (const auto& e : options.ArgumentErrors) ReportError(e);
  if (options.Files.empty()) return 1;
  TParsers parsers;
  // A scheme named on the command line that cannot be used fails the whole run at once.
  if (!options.Scheme.empty() && !parsers.For(options.Scheme, "")) return 1;
  TDocumentExportOptions pageOptions = ReadDocumentExportOptions();
  for (const auto& w : pageOptions.Warnings) ReportError("warning: " + w);
  // A script never waits on a dialog or a viewer.
  pageOptions.ShowSetupDialog = false;
  pageOptions.OpenAfterExport = false;
  pageOptions.LineNumbers = options.LineNumbers;

  // "-": standard input goes through a copy in a folder of this run, and without -o so does the
  // document on its way to standard output.
  const bool fromStdin = options.Files.front() == "-";
  // "-o -" sends the document to standard output whatever the input.
  const bool toStdout = (fromStdin && options.Output.empty()) || options.Output == "-";
  std::optional<TRunFolder> pipeFolder;
  std::string stdinCopy;
  if (toStdout && !fromStdin) {
    pipeFolder.emplace();
    if (pipeFolder->Path().empty()) {
      ReportError("cannot create a scratch folder for standard output");
      return 1;
    }
    options.Output = pipeFolder->Path() + "/stdout" + options.Format->Extension;
    AddInterruptScratchFile(options.Output);
  }
  if (fromStdin) {
    pipeFolder.emplace();
    if (pipeFolder->Path().empty()) {
      ReportError("cannot create a scratch folder for standard input");
      return 1;
    }
    stdinCopy = pipeFolder->Path() + "/stdin";
    AddInterruptScratchFile(stdinCopy);
    try {
      CopyStandardInput(stdinCopy);
    } catch (const EFileError& e) {
      ReportError(e.what());
      return 1;
    }
    if (toStdout) {
      options.Output = pipeFolder->Path() + "/stdout" + options.Format->Extension;
      AddInterruptScratchFile(options.Output);
    }
  }

  // -o a device or FIFO (/dev/null, a pipe): the document is made in a folder of this run and
  // then written into it, never replacing it.
  std::string device;
  if (!toStdout && IsStreamDevice(options.Output)) {
    if (options.Format->FilePerPage) {
      ReportError(options.Output + ": --to " + options.Format->Name +
                  " writes a file per page, which cannot go to a device");
      return 2;
    }
    if (!pipeFolder) pipeFolder.emplace();
    if (pipeFolder->Path().empty()) {
      ReportError("cannot create a scratch folder for " + options.Output);
      return 1;
    }
    device = options.Output;
    options.Output = pipeFolder->Path() + "/device" + options.Format->Extension;
    AddInterruptScratchFile(options.Output);
  }

  // What each file came to, kept until it is its turn to be printed.
  struct TFileResult {
    std::string ReadFrom;  // the file the conversion reads: the source, or a copy of it
    std::string Errors;    // its lines for standard error
    std::vector<std::string> Written;
    bool Failed = false;
  };
  const std::vector<std::string>& files = options.Files;
  std::vector<TFileResult> results(files.size());
  // A FIFO or device (a process substitution, /dev/stdin) can be read only once: it is read into
  // a copy of this run first, here, and the copy is what the conversion reads.
  for (std::size_t i = 0; i < files.size(); ++i) {
    TFileResult& result = results[i];
    result.ReadFrom = fromStdin ? stdinCopy : files[i];
    if (fromStdin || !IsStreamDevice(files[i])) continue;
    TCollectErrors collect(result.Errors);
    if (!pipeFolder) pipeFolder.emplace();
    result.ReadFrom = pipeFolder->Path() + "/input" + std::to_string(i);
    AddInterruptScratchFile(result.ReadFrom);
    try {
      if (pipeFolder->Path().empty())
        throw EFileError(files[i] + ": no scratch folder to read it into");
      WriteFileBytes(result.ReadFrom, ReadFileBytes(files[i]));
    } catch (const EFileError& e) {
      ReportError(e.what());
      result.Failed = true;
    }
  }

  const bool tidy = options.Tidy && options.Format->Exporter == TExporterKind::Html;
  // The names written are printed as each file's turn comes, unless the tidier still has to
  // run over them or the document goes on to standard output or a device.
  const bool printAsDone = !tidy && !toStdout && device.empty();
  TOutputClaims claims(fromStdin ? std::vector<std::string>{stdinCopy} : files);
  // Each worker its own parsers: a parser keeps the state of the text it scans.
  const unsigned jobs = static_cast<unsigned>(std::min<std::size_t>(options.Jobs, files.size()));
  std::vector<TParsers> workerParsers(jobs);
  TProgressLine progress(files.size(), !options.Quiet);
  TFilesInOrder run;
  run.Work = [&](std::size_t i, unsigned worker) {
    TFileResult& result = results[i];
    TCollectErrors collect(result.Errors);
    TClaimTurn turn(claims, i);
    if (result.Failed) return;
    try {
      // Standard input gets the scheme of a name without an extension.
      TSyntaxParser* parser = workerParsers[worker].For(
          options.Scheme.empty() ? SchemeFileForSource(files[i]) : options.Scheme, files[i]);
      const std::string& source = fromStdin ? stdinCopy : files[i];
      result.Failed = !parser || !ConvertFile(options, *parser, pageOptions, source,
                                              result.ReadFrom, result.Written, turn);
    } catch (const std::exception& e) {
      ReportError(files[i] + ": " + e.what());
      result.Failed = true;
    } catch (...) {
      // Nothing may leave a worker: the other files still convert.
      ReportError(files[i] + ": the conversion failed");
      result.Failed = true;
    }
  };
  run.Finished = [&](std::size_t i) {
    TFileResult& result = results[i];
    progress.Write(result.Errors);
    if (printAsDone && !result.Written.empty()) {
      // Standard output may be the same terminal: the names go on lines of their own, and the
      // progress line is drawn again below them.
      progress.Clear();
      for (const auto& w : result.Written) std::printf("%s\n", w.c_str());
      std::fflush(stdout);
    }
  };
  run.Progress = [&](std::size_t done, std::size_t latest) {
    progress.Update(done, files[latest]);
  };
  RunFilesInOrder(files.size(), jobs, run);
  progress.Clear();

  bool failed = !options.ArgumentErrors.empty();
  std::vector<std::string> written;
  for (const TFileResult& result : results) {
    failed = failed || result.Failed;
    written.insert(written.end(), result.Written.begin(), result.Written.end());
  }
  if (tidy && !written.empty() && !TidyWritten(written, jobs, progress)) failed = true;
  if (toStdout) return !failed && SendToStandardOutput(written) ? 0 : 1;
  if (!device.empty()) {
    if (failed) return 1;
    try {
      WriteFileBytes(device, ReadFileBytes(written.front(), std::string::npos));
    } catch (const EFileError& e) {
      ReportError(e.what());
      return 1;
    }
    written = {device};
  }
  if (!printAsDone)
    for (const auto& w : written) std::printf("%s\n", w.c_str());
  return FinishStandardOutput(failed ? 1 : 0);
}
