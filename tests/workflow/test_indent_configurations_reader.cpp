// Every shipped indent configuration run through the real formatter (data/astyle, which runs the
// system's astyle): it is accepted, it gives the brace style and the indentation its name
// promises, and the options a style leaves alone change nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "Formatter.h"
#include "IniFiles.h"
#include "RequireTool.h"
#include "TextUtils.h"

namespace fs = std::filesystem;

namespace {

const fs::path kFolder = fs::path(QUILLMARK_SOURCE_DIR) / "data/config/java";

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> ListedNames() {
  return Lines(ReadFileBytes((kFolder / "config-files.txt").string()));
}

// The text without blanks and braces: what no configuration may change (1tbs adds braces).
std::string Code(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '{' && c != '}') out += c;
  return out;
}

class ConfigurationRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillmark_configs_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `source` re-indented with `options` as the desktop program's file list runs the formatter.
  std::string Indent(const std::string& source, const std::string& options) {
    const std::string file = (dir_ / "Probe.java").string();
    WriteFileBytes(file, source);
    const TFormatterOutcome run = RunFormatter(FormatterFileListCommandLine(options, {file}));
    EXPECT_TRUE(run.Ok) << options << ": " << run.Message;
    return ReadFileBytes(file);
  }

  fs::path dir_;
};

// Every configuration is accepted and keeps the code. In a style's configurations the options
// the style leaves alone give what the style and the indent alone give.
TEST_F(ConfigurationRuns, EveryConfigurationIsAcceptedAndAddsNothingUnasked) {
  if (!RequireTool("astyle")) return;
  const std::string source =
      ReadFileBytes(std::string(QUILLMARK_SOURCE_DIR) + "/tests/fixtures/java/LedgerService.java");
  for (const auto& name : ListedNames()) {
    SCOPED_TRACE(name);
    const std::string file = (kFolder / (name + ".ini")).string();
    const std::string indented = Indent(source, FormatterOptions(file));
    EXPECT_EQ(Code(indented), Code(source));
    if (name == "standard") continue;  // it asks for padding and kept one-line blocks
    const TIniFile ini(file);
    EXPECT_EQ(indented, Indent(source, " --style=" + ini.ReadString("style", "Value", "") +
                                           " --indent=" + ini.ReadString("indent", "Value", "")));
    EXPECT_EQ(indented.find("\n\t") != std::string::npos, name.ends_with("-tabs"));
  }
}

// How the opening brace of a block sits below its header.
enum class Brace {
  Attached,       // at the end of the header line, the block one level in
  Broken,         // alone below the header at its level, the block one level in
  Indented,       // alone one level in, the block at the brace's level (whitesmith)
  IndentedBlock,  // alone one level in, the block a further level in (gnu inside methods)
};

struct StyleCase {
  const char* style;
  int width;  // columns per indent
  Brace classBrace, methodBrace, ifBrace;
  bool cuddledElse;  // "} else {" on one line
  bool addsBraces;   // a lone statement under an if gets braces
};

std::ostream& operator<<(std::ostream& out, Brace brace) {
  constexpr const char* kNames[] = {"attached", "broken", "indented", "indented block"};
  return out << kNames[static_cast<int>(brace)];
}

constexpr Brace A = Brace::Attached, B = Brace::Broken, I = Brace::Indented,
                G = Brace::IndentedBlock;

// From the formatter's documented styles: attached (java, google), broken (allman), linux braces
// that break only classes and methods (kr, linux, 1tbs), stroustrup's broken methods and
// closing headers, whitesmith's indented braces and gnu's indented blocks.
constexpr StyleCase kStyles[] = {
    {"java", 4, A, A, A, true, false},        {"google", 2, A, A, A, true, false},
    {"allman", 4, B, B, B, false, false},     {"kr", 4, B, B, A, true, false},
    {"linux", 8, B, B, A, true, false},       {"1tbs", 4, B, B, A, true, true},
    {"stroustrup", 4, A, B, A, false, false}, {"whitesmith", 4, I, I, I, false, false},
    {"gnu", 2, B, B, G, false, false},
};

// Flush left, so that every blank at a line's start comes from the formatter.
const char kProbe[] =
    "public class Probe extends Base {\n"
    "int sum(int[] values) {\n"
    "int total = 0;\n"
    "for (int v : values) {\n"
    "if (v > 0) {\n"
    "total += v;\n"
    "} else {\n"
    "total -= v;\n"
    "}\n"
    "if (v == 0)\n"
    "break;\n"
    "}\n"
    "return total;\n"
    "}\n"
    "}\n";

// The indentation level of a line: tabs only, or spaces in whole indents; -1 for anything else.
int Level(const std::string& line, bool tabs, int width) {
  const std::size_t n = line.find_first_not_of(tabs ? '\t' : ' ');
  const std::size_t blanks = n == std::string::npos ? line.size() : n;
  if (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t')) return -1;
  if (tabs) return static_cast<int>(blanks);
  return blanks % static_cast<std::size_t>(width) == 0 ? static_cast<int>(blanks) / width : -1;
}

// Where the brace of the first header line holding `marker` sits, as a Brace value; a text
// naming the mismatch when it fits none.
std::string BraceOf(const std::vector<std::string>& lines, const std::string& marker, bool tabs,
                    int width, Brace& brace) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i].find(marker) == std::string::npos) ++i;
  if (i + 2 >= lines.size()) return "no header '" + marker + "'";
  const int header = Level(lines[i], tabs, width);
  const int next = Level(lines[i + 1], tabs, width);
  const int after = Level(lines[i + 2], tabs, width);
  if (lines[i].ends_with("{") && next == header + 1) {
    brace = Brace::Attached;
  } else if (Trim(lines[i + 1]) != "{") {
    return "'" + lines[i + 1] + "' after '" + lines[i] + "'";
  } else if (next == header && after == header + 1) {
    brace = Brace::Broken;
  } else if (next == header + 1 && after == header + 1) {
    brace = Brace::Indented;
  } else if (next == header + 1 && after == header + 2) {
    brace = Brace::IndentedBlock;
  } else {
    return "levels " + std::to_string(header) + ", " + std::to_string(next) + ", " +
           std::to_string(after) + " at '" + marker + "'";
  }
  return "";
}

bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (Trim(line) == text) return true;
  return false;
}

// Whether the first line holding `marker` opens a block, on that line or the next.
bool BracedAfter(const std::vector<std::string>& lines, const std::string& marker) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(marker) != std::string::npos)
      return lines[i].ends_with("{") || (i + 1 < lines.size() && Trim(lines[i + 1]) == "{");
  return false;
}

TEST_F(ConfigurationRuns, EachStyleGivesTheBracesAndIndentationItNames) {
  if (!RequireTool("astyle")) return;
  for (const StyleCase& c : kStyles) {
    for (const bool tabs : {false, true}) {
      const std::string name = std::string(c.style) + (tabs ? "-tabs" : "-spaces");
      SCOPED_TRACE(name);
      const std::string file = (kFolder / (name + ".ini")).string();
      const std::string options = FormatterOptions(file);
      const std::vector<std::string> lines = Lines(Indent(kProbe, options));
      const struct {
        const char* marker;
        Brace expected;
      } headers[] = {
          {"class Probe", c.classBrace}, {"int sum(", c.methodBrace}, {"if (v > 0)", c.ifBrace}};
      for (const auto& h : headers) {
        Brace found{};
        const std::string mismatch = BraceOf(lines, h.marker, tabs, c.width, found);
        EXPECT_EQ(mismatch, "") << h.marker;
        EXPECT_EQ(found, h.expected) << h.marker;
      }
      EXPECT_EQ(HasLine(lines, "} else {"), c.cuddledElse);
      EXPECT_EQ(BracedAfter(lines, "if (v == 0)"), c.addsBraces);
      for (const auto& line : lines) EXPECT_NE(Level(line, tabs, c.width), -1) << line;
    }
  }
}

}  // namespace
