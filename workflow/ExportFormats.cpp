/*
 * Holds the table of export formats and looks entries up by name, menu command, batch code or
 * stored default index. In the table each format has either an Exporter kind, which ExportSource
 * writes straight to the file through ExportSourceFile, or a CreateEngine factory, whose document
 * engine MakeEngine builds in pixel units. Cli points at an engine format's command-line option
 * hook, and FilePerPage marks the image and SVG formats. The default format index is read from
 * Options.ini in the data folder.
 */
#include "ExportFormats.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "AppFolder.h"
#include "IniFiles.h"
#include "InternalError.h"
#include "PdfCliOptions.h"
#include "RasterCliOptions.h"
#include "SheetCliOptions.h"
#include "SvgCliOptions.h"
#include "TextUtils.h"
#include "gtBMPEng.h"
#include "gtCstSpdEng.h"
#include "gtJPEGEng.h"
#include "gtLotusEng.h"
#include "gtPDFEng.h"
#include "gtPNGEng.h"
#include "gtQProEng.h"
#include "gtSVGEng.h"
#include "gtXLSEng.h"

namespace {

// One factory is instantiated per engine class, so each table entry can hold a plain function
// pointer that builds its engine only when asked.
template <class Engine>
std::unique_ptr<TgtCustomDocumentEngine> Create() {
  return std::make_unique<Engine>();
}

// Ordered by "Default Export Format". The names, codes, commands, extensions and filters are
// the ones the settings files, the batch run and the save dialogs have always used.
constexpr TExportFormat kFormats[] = {
    {.Name = "html",
     .DefaultExportFormat = 0,
     .BatchCode = 0,
     .Command = "ConvertToHTML",
     .Extension = ".html",
     .Description = "HTML Documents",
     .Patterns = "*.htm*;*.php;*.asp*;*.shtm*",
     .Exporter = TExporterKind::Html,
     .CreateEngine = nullptr,
     .Cli = nullptr},
    {.Name = "pdf",
     .DefaultExportFormat = 1,
     .BatchCode = 2,
     .Command = "ConvertToPDF",
     .Extension = ".pdf",
     .Description = "PDF Documents",
     .Patterns = "*.pdf",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtPDFEngine>,
     .Cli = &kPdfCliHook},
    {.Name = "rtf",
     .DefaultExportFormat = 2,
     .BatchCode = 1,
     .Command = "ConvertToRTF",
     .Extension = ".rtf",
     .Description = "Word Documents",
     .Patterns = "*.doc; *.rtf",
     .Exporter = TExporterKind::Rtf,
     .CreateEngine = nullptr,
     .Cli = nullptr},
    {.Name = "wk1",
     .DefaultExportFormat = 3,
     .BatchCode = 3,
     .Command = "ConvertToLotus",
     .Extension = ".wk1",
     .Description = "Lotus Documents",
     .Patterns = "*.wk1",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtLotusEngine>,
     .Cli = &kSheetCliHook},
    {.Name = "bmp",
     .DefaultExportFormat = 4,
     .BatchCode = 4,
     .Command = "ConvertToBitmap",
     .Extension = ".bmp",
     .Description = "Bitmaps",
     .Patterns = "*.bmp",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtBMPEngine>,
     .Cli = &kBmpCliHook,
     .FilePerPage = true},
    {.Name = "png",
     .DefaultExportFormat = 5,
     .BatchCode = 5,
     .Command = "ConvertToPNG",
     .Extension = ".png",
     .Description = "PNG Images",
     .Patterns = "*.png",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtPNGEngine>,
     .Cli = &kPngCliHook,
     .FilePerPage = true},
    {.Name = "jpeg",
     .DefaultExportFormat = 6,
     .BatchCode = 6,
     .Command = "ConvertToJPG",
     .Extension = ".jpg",
     .Description = "JPG Images",
     .Patterns = "*.jpg;*.jpeg",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtJPEGEngine>,
     .Cli = &kJpegCliHook,
     .FilePerPage = true},
    {.Name = "svg",
     .DefaultExportFormat = 7,
     .BatchCode = 7,
     .Command = "ConvertToSVG",
     .Extension = ".svg",
     .Description = "SVG Documents",
     .Patterns = "*.svg",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtSVGEngine>,
     .Cli = &kSvgCliHook,
     .FilePerPage = true},
    {.Name = "wb1",
     .DefaultExportFormat = 8,
     .BatchCode = 8,
     .Command = "ConvertToQuattroPro",
     .Extension = ".wb1",
     .Description = "QuattroPro Documents",
     .Patterns = "*.wb1",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtQuattroProEngine>,
     .Cli = &kSheetCliHook},
    {.Name = "xls",
     .DefaultExportFormat = 9,
     .BatchCode = 9,
     .Command = "ConvertToExcel",
     .Extension = ".xls",
     .Description = "Excel Documents",
     .Patterns = "*.xls",
     .Exporter = std::nullopt,
     .CreateEngine = &Create<TgtExcelEngine>,
     .Cli = &kXlsCliHook},
};

// Linear search over the ten entries: the first match wins, and nullptr comes back when nothing
// matches.
template <class Match>
const TExportFormat* Find(Match match) {
  const auto it = std::find_if(std::begin(kFormats), std::end(kFormats), match);
  return it == std::end(kFormats) ? nullptr : &*it;
}

}  // namespace

// For pdf this gives "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*": a description-and-patterns
// pair, then the catch-all pair, all joined by '|'.
std::string TExportFormat::SaveFilter() const {
  return std::string(Description) + " (" + Patterns + ")|" + Patterns + "|All Files (*.*)|*.*";
}

// The span views the static array, so it stays valid for the whole run.
std::span<const TExportFormat> ExportFormats() { return kFormats; }

// The name is lowered before comparing, so "PDF" finds pdf. This works only because every name in
// the table is lower case.
const TExportFormat* FindExportFormat(std::string_view name) {
  const std::string lower = LowerCase(std::string(name));
  return Find([&](const TExportFormat& f) { return lower == f.Name; });
}

// Commands are compared exactly, case included.
const TExportFormat* FindExportFormatByCommand(std::string_view command) {
  return Find([&](const TExportFormat& f) { return command == f.Command; });
}

// Batch codes differ from the default indices for pdf (2) and rtf (1), so these two lookups cannot
// stand in for each other.
const TExportFormat* FindExportFormatByBatchCode(int code) {
  return Find([&](const TExportFormat& f) { return code == f.BatchCode; });
}

const TExportFormat* FindExportFormatByDefault(int value) {
  // An index outside 0..kDefaultExportFormatCount-1 falls back to 0, html.
  if (value < 0 || value >= kDefaultExportFormatCount) value = 0;
  return Find([&](const TExportFormat& f) { return value == f.DefaultExportFormat; });
}

// Gives 0 when Options.ini or its General section is missing; the error_code overload of exists
// reports a failure as false instead of throwing. The stored value is not range-checked here;
// FindExportFormatByDefault maps one that is out of range to 0.
int DefaultExportFormatForConvert() {
  const std::string ini = DataFolder() + "Options.ini";
  std::error_code ec;
  if (!std::filesystem::exists(ini, ec)) return 0;
  TIniFile options(ini);
  if (!options.SectionExists("General")) return 0;
  return options.ReadInteger("General", "Default Export Format", 0);
}

// Joins the names in table order, with the separator only between them: ", " gives "html, pdf,
// rtf, ...".
std::string ExportFormatNames(std::string_view separator) {
  std::string names;
  for (const TExportFormat& f : kFormats) {
    if (!names.empty()) names += separator;
    names += f.Name;
  }
  return names;
}

// Asking this of a format that has only an Exporter, such as html, raises an internal error. Every
// engine is set to pixels, the unit RenderDocument requires.
std::unique_ptr<TgtCustomDocumentEngine> MakeEngine(const TExportFormat& format) {
  if (!format.CreateEngine) InternalError(std::string(format.Name) + " has no engine");
  auto engine = format.CreateEngine();
  engine->SetMeasurementUnit(TgtUnitType::muPixels);
  return engine;
}

// Only spreadsheet engines count replaced characters; any other engine gives 0.
long long ReplacedCharacters(const TgtCustomDocumentEngine& engine) {
  const auto* sheet = dynamic_cast<const TgtCustomSpreadSheetEngine*>(&engine);
  return sheet ? sheet->ReplacedCharacters() : 0;
}

// Exporter formats write fileName directly, ignore engine and return that one name. Engine formats
// need a non-null engine and return the files the engine wrote: several per document for
// FilePerPage formats, or none when the setup dialog is cancelled.
std::vector<std::string> ExportSource(const TExportFormat& format, TSyntaxParser& parser,
                                      const std::string& source, const std::string& fileName,
                                      TgtCustomDocumentEngine* engine,
                                      const TDocumentExportOptions& options) {
  if (format.Exporter) {
    ExportSourceFile(parser, source, fileName, *format.Exporter, options.LineNumbers);
    return {fileName};
  }
  if (!engine) InternalError(std::string(format.Name) + " needs its engine");
  return ExportSourceToEngine(parser, source, *engine, fileName, options);
}
