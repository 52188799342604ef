// The format registry: one entry per export format that has a writer, with every name the
// settings, the desktop program and quillmark-cli know it by, and what writes it (the HTML or
// RTF exporter, or a document engine the entry makes). Whatever offers formats walks this list:
// the Convert To commands that are enabled, the Convert command's choice, save-dialog filters,
// quillmark-cli's --to values, its help and its format options. A format is added here together
// with its engine (CONTRIBUTING.md, "Add a page format").
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentExport.h"
#include "Highlighting.h"
#include "dcSyntax.h"
#include "gtCstDocEng.h"

// ---- format options on quillmark-cli's command line ----

// One option a format takes on the command line ("--embed-fonts subset").
struct TCliOption {
  const char* Name;  // "--embed-fonts"
  bool TakesValue;   // false: a switch
};

// The values of a format's command-line options, gathered for one run.
class TFormatCliOptions {
 public:
  virtual ~TFormatCliOptions() = default;
  // One option of the format's list, with its value ("" for a switch). Throws
  // std::invalid_argument with a one-line message for a value it does not take.
  virtual void Set(const std::string& name, const std::string& value) = 0;
  // Called once after the last Set, before anything is written: checks that the options go
  // together (std::invalid_argument) and reads what they point to, such as a password file
  // (std::runtime_error).
  virtual void Prepare() {}
  // Gives a newly made engine of the format the options.
  virtual void Apply(TgtCustomDocumentEngine& engine) const = 0;
};

// What an entry tells quillmark-cli about its options. Formats that share options (the raster
// formats) may share one hook.
struct TFormatCliHook {
  std::span<const TCliOption> Options;
  const char* Help;  // the lines convert --help shows for them, each ending in "\n"
  std::unique_ptr<TFormatCliOptions> (*Create)();
};

// ---- the registry ----

struct TExportFormat {
  const char* Name;         // "pdf": quillmark-cli's --to value, the key of the program's engines
  int DefaultExportFormat;  // its value of "Default Export Format" in data/Options.ini
  int BatchCode;            // its code in the batch run of the Multiple Files page
  const char* Command;      // "ConvertToPDF": the component name of its Convert To command
  const char* Extension;    // ".pdf": what the batch run puts in place of the source's extension
  const char* Description;  // "PDF Documents": the save dialog's name for these files
  const char* Patterns;     // "*.pdf": the save dialog's file patterns, ';'-separated
  // The exporter that writes the format (HTML, RTF); unset when a document engine does.
  std::optional<TExporterKind> Exporter;
  // Makes a new engine of the format; null for the exporters' formats.
  std::unique_ptr<TgtCustomDocumentEngine> (*CreateEngine)();
  // quillmark-cli options of the format; null when it has none.
  const TFormatCliHook* Cli;
  // True when the format writes a file per page (Foo1.svg, Foo2.svg, ...) rather than one
  // document, so it cannot go to standard output.
  bool FilePerPage = false;

  // "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*"
  std::string SaveFilter() const;
};

// Every registered format, in the order of "Default Export Format".
std::span<const TExportFormat> ExportFormats();

// Lookups; null when no registered format matches. Names match without regard to case.
const TExportFormat* FindExportFormat(std::string_view name);
const TExportFormat* FindExportFormatByCommand(std::string_view command);
const TExportFormat* FindExportFormatByBatchCode(int code);

// "Default Export Format" numbers ten formats, 0 to 9, whether or not they are registered.
inline constexpr int kDefaultExportFormatCount = 10;

// The format a "Default Export Format" value picks: HTML for 0 and for any value outside 0..9,
// null for a value that names a format without a writer.
const TExportFormat* FindExportFormatByDefault(int value);

// The value the Convert command goes by: "Default Export Format" when data/Options.ini exists
// and has a [General] section, 0 (HTML) otherwise.
int DefaultExportFormatForConvert();

// The registered names joined for messages and help: "html, rtf, pdf".
std::string ExportFormatNames(std::string_view separator = ", ");

// A new engine of the format that measures in pixels, the unit every export draws in. The
// format must have an engine.
std::unique_ptr<TgtCustomDocumentEngine> MakeEngine(const TExportFormat& format);

// Characters of the last documents that the engine's format could not hold and wrote as "?"
// (the spreadsheet formats keep 8-bit Windows-1252 text); 0 for engines that keep every one.
long long ReplacedCharacters(const TgtCustomDocumentEngine& engine);

// Writes one source file in the format under `fileName`: through the format's exporter, or laid
// out by `engine` (of the format, measuring in pixels; a page engine replaces the name's
// extension with its own) with the page options. Returns the files written, none when the
// engine's setup dialog was cancelled. Throws what the exporter or the engine throws; a failed
// document leaves no files behind.
std::vector<std::string> ExportSource(const TExportFormat& format, TSyntaxParser& parser,
                                      const std::string& source, const std::string& fileName,
                                      TgtCustomDocumentEngine* engine,
                                      const TDocumentExportOptions& options);
