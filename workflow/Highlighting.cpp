#include "Highlighting.h"

#include "AppFolder.h"
#include "dcMemo.h"

std::string JavaSchemeFile() { return DataFolder() + "java.sch"; }
std::string HtmlSchemeFile() { return DataFolder() + "html.sch"; }

void LoadScheme(TSyntaxParser& parser, const std::string& schemeFile) {
  parser.BeginUpdate();
  try {
    parser.SyntaxScheme().LoadFromFile(schemeFile);
  } catch (...) {
    parser.EndUpdate();
    throw;
  }
  parser.SetUseGlobalOptions(true);
  parser.Reset();
  parser.EndUpdate();
}

void ExportSourceFile(TSyntaxParser& parser, const std::string& source, const std::string& output,
                      TExporterKind exporter) {
  TDCMemo memo;
  memo.LoadFromFile(source);
  const auto slash = source.rfind('/');
  memo.DocumentName = slash == std::string::npos ? source : source.substr(slash + 1);
  memo.SetParser(&parser);
  if (exporter == TExporterKind::Html)
    memo.SaveToHtmlFile(output);
  else
    memo.SaveToRtfFile(output);
}
