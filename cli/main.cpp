// quillmark-cli: the headless face of Quillmark. It runs the same engines as the desktop program.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Commands.h"
#include "ExportFormats.h"

namespace {

std::string Usage() {
  return "Usage: quillmark-cli COMMAND [OPTIONS] FILE...\n"
         "\n"
         "Commands:\n"
         "  convert [--to " +
         ExportFormatNames("|") +
         "] [-o OUTPUT] [--no-tidy]\n"
         "          [--scheme FILE] FILE...\n"
         "                                convert Java files to highlighted documents, each\n"
         "                                output next to its source (see convert --help)\n"
         "  tokens [--scheme NAME|FILE] FILE\n"
         "                                print how the highlighter classifies FILE, line by "
         "line:\n"
         "                                each run of characters with its style index and name,\n"
         "                                and the line state at the end of the line\n"
         "  indent [--config NAME|FILE] [-o OUTPUT | --in-place] FILE...\n"
         "                                re-indent Java files with astyle and an indent\n"
         "                                configuration (see indent --help)\n"
         "\n"
         "Options:\n"
         "  -h, --help                    show this help\n"
         "\n"
         "Schemes and settings are read from the data/ folder beside the program.\n";
}

}  // namespace

void ReportError(const std::string& message) {
  std::fprintf(stderr, "quillmark-cli: %s\n", message.c_str());
}

int main(int argc, char** argv) {
  // A conversion allocates and frees page-sized buffers (metafiles, content streams, font files)
  // over and over; keeping freed memory in the heap instead of handing it back to the system and
  // faulting it in again saves a tenth of a PDF conversion. The process is short-lived.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(Usage().c_str(), stderr);
    return 2;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (command == "tokens") return RunTokensCommand(args);
  if (command == "convert") return RunConvertCommand(args);
  if (command == "indent") return RunIndentCommand(args);
  ReportError("unknown command '" + command + "' (try --help)");
  return 2;
}
