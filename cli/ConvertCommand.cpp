// quillmark-cli convert: highlighted HTML, RTF or PDF of Java files, written as the desktop
// program's batch run writes them (next to each source, HTML cleaned by the tidier, PDF laid out
// into pages by the PDF engine).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "AppFolder.h"
#include "Commands.h"
#include "DocumentExport.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "IniFiles.h"
#include "OutputNames.h"
#include "PdfOptions.h"
#include "TextUtils.h"
#include "Tidier.h"

namespace {

const char kConvertUsage[] =
    "Usage: quillmark-cli convert [--to FORMAT] [-o OUTPUT] [--no-tidy] [--scheme FILE] FILE...\n"
    "\n"
    "Converts Java source files to highlighted documents.\n"
    "\n"
    "  --to FORMAT     html, rtf or pdf. Without it, the \"Default Export Format\" of\n"
    "                  data/Options.ini decides, as the desktop program's Convert does.\n"
    "  -o OUTPUT       the output file (only with one FILE). Otherwise each output is\n"
    "                  written next to its source: Foo.java becomes Foo.html, Foo.rtf or\n"
    "                  Foo.pdf. A PDF output gets the extension .pdf in any case.\n"
    "  --no-tidy       leave the HTML as the exporter writes it (no tidier pass)\n"
    "  --scheme FILE   highlight with this scheme instead of data/java.sch\n"
    "  -h, --help      show this help\n"
    "\n"
    "PDF pages hold the text from (25, 25) to the \"PDF Page Width\" and \"PDF Page\n"
    "Height\" of data/Options.ini (750 and 800 pixels by default).\n"
    "\n"
    "A source file is never overwritten. Files that cannot be converted are reported,\n"
    "the others are still converted, and the exit code is 1.\n";

enum class Kind { Html, Rtf, Pdf };

struct Format {
  const char* name;
  const char* extension;
  Kind kind;
};

constexpr Format kFormats[] = {
    {"html", ".html", Kind::Html},
    {"rtf", ".rtf", Kind::Rtf},
    {"pdf", ".pdf", Kind::Pdf},
};

// The name the PDF engine writes for a chosen name: its extension replaced by ".pdf".
std::string PdfTargetName(const std::string& chosen) {
  const std::filesystem::path p(chosen);
  return p.has_extension() ? std::filesystem::path(p).replace_extension(".pdf").string()
                           : chosen + ".pdf";
}

// The format the desktop program's Convert command would pick.
std::string DefaultFormatName() {
  const std::string ini = DataFolder() + "Options.ini";
  if (!std::filesystem::exists(ini)) return "html";
  TIniFile options(ini);
  if (!options.SectionExists("General")) return "html";
  switch (options.ReadInteger("General", "Default Export Format", 0)) {
    case 1: return "pdf";
    case 2: return "rtf";
    case 3: return "lotus";
    case 4: return "bmp";
    case 5: return "png";
    case 6: return "jpg";
    case 7: return "svg";
    case 8: return "quattropro";
    case 9: return "excel";
    default: return "html";
  }
}

// A scratch folder of this run for the tidier's report, removed on exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmark-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args) {
  std::string to;
  std::string output;
  std::string scheme;
  bool tidy = true;
  TPdfCliOptions pdfOptions;
  bool pdfOptionGiven = false;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* option) -> const std::string* {
      if (i + 1 >= args.size()) {
        ReportError(std::string(option) + " needs a value");
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "-h" || a == "--help") {
      std::fputs(kConvertUsage, stdout);
      std::fputs("\n", stdout);
      std::fputs(kPdfOptionsHelp, stdout);
      return 0;
    } else if (a == "--to") {
      const std::string* v = value("--to");
      if (!v) return 2;
      to = LowerCase(*v);
    } else if (a == "-o" || a == "--output") {
      const std::string* v = value("-o");
      if (!v) return 2;
      output = *v;
    } else if (a == "--scheme") {
      const std::string* v = value("--scheme");
      if (!v) return 2;
      scheme = *v;
    } else if (a == "--no-tidy") {
      tidy = false;
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      try {
        if (TakePdfOption(args, i, pdfOptions)) {
          pdfOptionGiven = true;
          continue;
        }
      } catch (const std::invalid_argument& e) {
        ReportError(e.what());
        return 2;
      }
      ReportError("unknown option '" + a + "' for convert (try convert --help)");
      return 2;
    } else {
      files.push_back(a);
    }
  }
  if (files.empty()) {
    ReportError("convert needs at least one file (try convert --help)");
    return 2;
  }
  if (!output.empty() && files.size() != 1) {
    ReportError("-o takes one input file; without it outputs go next to their sources");
    return 2;
  }
  if (to.empty()) to = DefaultFormatName();
  const Format* format = nullptr;
  for (const auto& f : kFormats)
    if (to == f.name) format = &f;
  if (!format) {
    ReportError("cannot convert to '" + to + "' yet (available: html, rtf, pdf)");
    return 2;
  }
  if (pdfOptionGiven && format->kind != Kind::Pdf) {
    ReportError("PDF options need --to pdf");
    return 2;
  }
  try {
    PreparePdfOptions(pdfOptions);
  } catch (const std::invalid_argument& e) {
    ReportError(e.what());
    return 2;
  } catch (const std::exception& e) {
    ReportError(e.what());
    return 1;
  }
  const TDocumentExportOptions pageOptions = ReadDocumentExportOptions();

  TSyntaxParser parser;
  if (scheme.empty()) scheme = JavaSchemeFile();
  try {
    ReadFileBytes(scheme);
    LoadScheme(parser, scheme);
  } catch (const EFileError& e) {
    ReportError(std::string(e.what()));
    return 1;
  } catch (const std::exception& e) {
    ReportError(scheme + ": cannot read syntax scheme: " + e.what());
    return 1;
  }

  bool failed = false;
  std::vector<std::string> written;
  for (const auto& source : files) {
    const std::string chosen = output.empty() ? BatchOutputName(source, format->extension) : output;
    const std::string target = format->kind == Kind::Pdf ? PdfTargetName(chosen) : chosen;
    try {
      ReadFileBytes(source);  // the reason a source cannot be read, before anything is written
      if (SameFile(source, target)) {
        ReportError(source + ": the output would overwrite the source; name another with -o");
        failed = true;
        continue;
      }
      if (format->kind == Kind::Pdf) {
        TgtPDFEngine engine;
        engine.SetMeasurementUnit(TgtUnitType::muPixels);
        ApplyPdfOptions(pdfOptions, engine);
        TDocumentExportOptions o = pageOptions;
        // A script never waits on a dialog or a viewer.
        o.ShowSetupDialog = false;
        o.OpenAfterExport = false;
        const auto made = ExportSourceToEngine(parser, source, engine, target, o);
        written.insert(written.end(), made.begin(), made.end());
        continue;
      }
      ExportSourceFile(parser, source, target,
                       format->kind == Kind::Html ? TExportFormat::Html : TExportFormat::Rtf);
      written.push_back(target);
    } catch (const std::exception& e) {
      ReportError(e.what());
      failed = true;
    }
  }

  if (tidy && format->kind == Kind::Html && !written.empty()) {
    ScratchFolder scratch;
    bool tidied = false;
    try {
      tidied = !scratch.Path().empty() && TidyFiles(written, scratch.Path() + "/err.txt");
    } catch (const ETidyPath& e) {
      ReportError(std::string(e.what()));
    }
    if (!tidied) ReportError("warning: the HTML tidier did not run; the HTML is left untidied");
  }
  for (const auto& w : written) std::printf("%s\n", w.c_str());
  return failed ? 1 : 0;
}
