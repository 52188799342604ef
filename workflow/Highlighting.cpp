/*
 * Maps source files and --scheme arguments to scheme files in the shared data folder, loads a
 * scheme into a parser, and exports one source file through an editor memo. Scheme names come from
 * the extension table, and BundledSchemeFile turns them into paths. LoadScheme has to run on the
 * parser before ExportSourceFile uses it, since the memo highlights with whatever scheme the
 * parser holds.
 */
#include "Highlighting.h"

#include <filesystem>
#include <string_view>

#include "AppFolder.h"
#include "TextUtils.h"
#include "dcMemo.h"

std::string JavaSchemeFile() { return BundledSchemeFile("java"); }
std::string HtmlSchemeFile() { return BundledSchemeFile("html"); }

namespace {

// Extensions in lower case. Keep in step with the "Languages" table of the README.
constexpr struct {
  // The table is searched in order and the first match wins; each extension appears once.
  std::string_view extension;
  std::string_view scheme;
} kSchemeByExtension[] = {
    {".c", "c"},       {".h", "c"},           {".cc", "cpp"},         {".cpp", "cpp"},
    {".cxx", "cpp"},   {".hpp", "cpp"},       {".hh", "cpp"},         {".hxx", "cpp"},
    {".cs", "csharp"}, {".js", "javascript"}, {".mjs", "javascript"}, {".cjs", "javascript"},
    {".py", "python"}, {".xml", "xml"},       {".xsd", "xml"},        {".xsl", "xml"},
    {".svg", "xml"},   {".sql", "sql"},       {".html", "html"},      {".htm", "html"},
};

}  // namespace

std::string SchemeNameForSource(const std::string& sourcePath) {
  // The extension of the file name only: a dot in a folder name or a leading dot (".bashrc")
  // is no extension.
  const std::string extension = LowerCase(std::filesystem::path(sourcePath).extension().string());
  // "src/Main.CPP" gives ".cpp" and so "cpp"; "src.v2/Makefile" has no extension and falls through
  // to "java".
  for (const auto& entry : kSchemeByExtension)
    if (entry.extension == extension) return std::string(entry.scheme);
  return "java";
}

std::string BundledSchemeFile(const std::string& name) {
  return SharedDataFolder() + name + ".sch";
}

std::string SchemeFileForSource(const std::string& sourcePath) {
  return BundledSchemeFile(SchemeNameForSource(sourcePath));
}

std::string SchemeFileForArgument(const std::string& argument) {
  // Only a forward slash marks a path. The ".sch" suffix is compared without regard to case:
  // "python" becomes SharedDataFolder() + "python.sch", and "my.SCH" stays as given.
  const bool path =
      argument.find('/') != std::string::npos ||
      (argument.size() >= 4 && LowerCase(argument.substr(argument.size() - 4)) == ".sch");
  // An empty argument is returned empty rather than turned into ".sch".
  return path || argument.empty() ? argument : BundledSchemeFile(argument);
}

void LoadScheme(TSyntaxParser& parser, const std::string& schemeFile) {
  parser.BeginUpdate();
  try {
    parser.SyntaxScheme().LoadFromFile(schemeFile);
  } catch (...) {
    parser.EndUpdate();
    throw;
  }
  // The parser is reset only after switching to the global options, so the reset starts from those
  // options.
  parser.SetUseGlobalOptions(true);
  parser.Reset();
  parser.EndUpdate();
}

void ExportSourceFile(TSyntaxParser& parser, const std::string& source, const std::string& output,
                      TExporterKind exporter, bool lineNumbers) {
  TDCMemo memo;
  memo.LoadFromFile(source);
  const auto slash = source.rfind('/');
  // "a/b/Foo.java" gives the document name "Foo.java".
  memo.DocumentName = slash == std::string::npos ? source : source.substr(slash + 1);
  memo.SetParser(&parser);
  memo.ExportLineNumbers = lineNumbers;
  // Any kind other than Html writes RTF.
  if (exporter == TExporterKind::Html)
    memo.SaveToHtmlFile(output);
  else
    memo.SaveToRtfFile(output);
}
