// quillmark-cli: the headless face of Quillmark. It runs the same engines as the desktop program.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "Commands.h"
#include "ExportFormats.h"

namespace {

struct TCommand {
  const char* Name;
  const char* Synopsis;     // its options, after the name
  const char* Description;  // what it does, one paragraph
  int (*Run)(const std::vector<std::string>&);
};

const TCommand kCommands[] = {
    {"convert",
     "[--to FORMAT] [-o OUTPUT] [--no-tidy] [--line-numbers]\n"
     "          [--scheme NAME|FILE] [-r] [-j N] [--quiet] FILE|FOLDER...",
     "convert source files (or the sources in folders) to highlighted documents, each output "
     "next to its source, several files at a time (see convert --help)",
     &RunConvertCommand},
    {"tokens", "[--scheme NAME|FILE] FILE",
     "print how the highlighter classifies FILE, line by line: each run of characters with its "
     "style index and name, and the line state at the end of the line",
     &RunTokensCommand},
    {"indent", "[--config NAME|FILE] [-o OUTPUT | --in-place] FILE...",
     "re-indent Java files with astyle and an indent configuration (see indent --help)",
     &RunIndentCommand},
};

const TCommandOption kGlobalOptions[] = {
    {"-h", "--help", "", "show this help"},
    {"-V", "--version", "", "show the version"},
};

std::string Usage() {
  std::string text = "Usage: quillmark-cli COMMAND [OPTIONS] FILE...\n\nCommands:\n";
  for (const TCommand& c : kCommands) {
    text += "  " + std::string(c.Name) + " " + c.Synopsis + "\n";
    text += OptionHelp("", c.Description);
  }
  return text + "\nOptions:\n" + OptionsHelp(kGlobalOptions) + "\nFormats: " + ExportFormatNames() +
         ".\n"
         "convert reads a FILE of - from standard input and, without -o, writes its document to\n"
         "standard output.\n"
         "\n"
         "Settings folder (Options.ini, config/java/): " +
         (IsInstalledLayout() ? UserDataFolder() : AppFolder() + "data/") +
         "\n"
         "Shipped data (schemes): " +
         SharedDataFolder() + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // A conversion allocates and frees page-sized buffers (metafiles, content streams, font files)
  // over and over; keeping freed memory in the heap instead of handing it back to the system and
  // faulting it in again saves a tenth of a PDF conversion. The process is short-lived.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  RemoveScratchOnInterrupt();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(Usage().c_str(), stderr);
    return 2;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "help") {
    // "help convert" is "convert --help".
    if (!args.empty())
      for (const TCommand& c : kCommands)
        if (args.front() == c.Name) return c.Run({"--help"});
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (const TCommandOption* option = FindCommandOption(kGlobalOptions, command)) {
    if (option->Long == "--version") {
      std::fputs("quillmark-cli " QUILLMARK_VERSION "\n", stdout);
    } else {
      std::fputs(Usage().c_str(), stdout);
    }
    return 0;
  }
  std::vector<std::string> names;
  for (const TCommand& c : kCommands) {
    if (command == c.Name) return c.Run(args);
    names.emplace_back(c.Name);
  }
  if (command.starts_with('-')) {
    ReportError(UnknownOptionMessage(command, "quillmark-cli", OptionNames(kGlobalOptions)));
    return 2;
  }
  std::string message = "unknown command '" + command + "'";
  if (const std::string nearest = NearestWord(command, names); !nearest.empty())
    message += "; did you mean '" + nearest + "'?";
  ReportError(message + " (try --help)");
  return 2;
}
