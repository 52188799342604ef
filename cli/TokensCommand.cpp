#include <cstdio>
#include <exception>

#include "Commands.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "TokenDump.h"
#include "dcSyntax.h"

int RunTokensCommand(const std::vector<std::string>& args) {
  std::string scheme;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--scheme") {
      if (++i == args.size()) {
        ReportError("--scheme needs a scheme name or file");
        return 2;
      }
      scheme = SchemeFileForArgument(args[i]);
    } else if (a == "-h" || a == "--help") {
      std::puts("Usage: quillmark-cli tokens [--scheme NAME|FILE] FILE");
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
  if (scheme.empty()) scheme = SchemeFileForSource(file);

  TSyntaxParser parser;
  try {
    ReadFileBytes(scheme, kMaxSettingsBytes);  // a clear reason for a missing or unreadable scheme
  } catch (const EFileError& e) {
    ReportError(e.what());
    return 1;
  }
  try {
    LoadScheme(parser, scheme);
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
  return FinishStandardOutput(0);
}
