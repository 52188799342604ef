#include <cstdio>
#include <exception>

#include "AppFolder.h"
#include "Commands.h"
#include "FileUtils.h"
#include "TextUtils.h"
#include "TokenDump.h"
#include "dcSyntax.h"

namespace {

// HTML files get the HTML scheme, everything else the Java one.
std::string DefaultSchemeFor(const std::string& file) {
  auto dot = file.rfind('.');
  std::string ext = dot == std::string::npos ? "" : LowerCase(file.substr(dot));
  return DataFolder() + (ext == ".html" || ext == ".htm" ? "html.sch" : "java.sch");
}

}  // namespace

int RunTokensCommand(const std::vector<std::string>& args) {
  std::string scheme;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--scheme") {
      if (++i == args.size()) {
        ReportError("--scheme needs a file name");
        return 2;
      }
      scheme = args[i];
    } else if (a == "-h" || a == "--help") {
      std::puts("Usage: quillmark-cli tokens [--scheme FILE] FILE");
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      ReportError("unknown option '" + a + "' for tokens");
      return 2;
    } else if (file.empty()) {
      file = a;
    } else {
      ReportError("tokens takes one file");
      return 2;
    }
  }
  if (file.empty()) {
    ReportError("tokens needs a file (try --help)");
    return 2;
  }
  if (scheme.empty()) scheme = DefaultSchemeFor(file);

  TSyntaxParser parser;
  try {
    ReadFileBytes(scheme);  // a clear reason for a missing or unreadable scheme
  } catch (const EFileError& e) {
    ReportError(e.what());
    return 1;
  }
  try {
    parser.BeginUpdate();
    parser.SyntaxScheme().LoadFromFile(scheme);
    parser.SetUseGlobalOptions(true);
    parser.Reset();
    parser.EndUpdate();
  } catch (const std::exception& e) {
    ReportError(scheme + ": cannot read syntax scheme: " + e.what());
    return 1;
  }

  std::string text;
  try {
    text = ReadSourceFile(file);
  } catch (const std::exception& e) {
    ReportError(e.what());
    return 1;
  }
  std::string out = DumpTokens(parser, text);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
