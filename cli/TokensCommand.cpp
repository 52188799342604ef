/*
 * Runs the tokens subcommand. It parses the arguments, picks a scheme from --scheme or else
 * SchemeFileForSource(file), and loads it into a syntax parser. It then reads the source and
 * writes DumpTokens' text to standard output. Usage mistakes return 2 and scheme or source
 * failures return 1. The last exit code comes from FinishStandardOutput, so a failed write still
 * turns into an error.
 */
#include <cstdio>
#include <exception>

#include "Commands.h"
#include "FileUtils.h"
#include "Highlighting.h"
#include "TokenDump.h"
#include "dcSyntax.h"

std::span<const TCommandOption> TokensOptions() {
  // Static, so the span handed back keeps pointing at live storage after the function returns.
  static const std::vector<TCommandOption> options = {
      {"", "--scheme", "NAME|FILE",
       "the scheme: a bundled one by name (java, c, cpp, csharp, javascript, python, xml, sql, "
       "html) or a scheme file. Without it, the bundled scheme of FILE's extension."},
      {"-h", "--help", "", "show this help"},
  };
  return options;
}

int RunTokensCommand(const std::vector<std::string>& args) {
  std::string scheme;
  std::string file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const TCommandOption* option = FindCommandOption(TokensOptions(), a);
    if (option && option->Long == "--scheme") {
      // --scheme takes the next argument as its value; as the last argument it has none and is a
      // usage error.
      if (++i == args.size()) {
        ReportError("--scheme needs a scheme name or file");
        return 2;
      }
      scheme = SchemeFileForArgument(args[i]);
    } else if (option && option->Long == "--help") {
      std::fputs(("Usage: quillmark-cli tokens [--scheme NAME|FILE] FILE\n"
                  "\n"
                  "Prints how the highlighter classifies FILE, line by line: each run of\n"
                  "characters with its style index and name, and the line state at the end of\n"
                  "the line.\n"
                  "\n" +
                  OptionsHelp(TokensOptions()))
                     .c_str(),
                 stdout);
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      ReportError(UnknownOptionMessage(a, "tokens", OptionNames(TokensOptions())));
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
    // The bytes are thrown away; only the EFileError message matters, which would otherwise reach
    // the user behind LoadScheme's "cannot read syntax scheme" prefix.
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
  // The tokens are written in one block, and FinishStandardOutput turns the 0 into 1 if that write
  // or the flush failed.
  return FinishStandardOutput(0);
}
