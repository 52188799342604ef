#include "DocumentExport.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "AppFolder.h"
#include "IniFiles.h"
#include "dcMemo.h"

TDocumentExportOptions ReadDocumentExportOptions() {
  TDocumentExportOptions o;
  const std::string ini = DataFolder() + "Options.ini";
  if (!std::filesystem::exists(ini)) return o;
  TIniFile options(ini);
  o.ShowSetupDialog = options.ReadBool("General", "Show Setup Dialog", false);
  o.OpenAfterExport = options.ReadBool("General", "Open After Export", false);
  auto edge = [&](const char* key, int fallback) {
    const int v = options.ReadInteger("General", key, fallback);
    const int kept = std::clamp(v, kMinPageEdge, kMaxPageEdge);
    if (kept != v)
      o.Warnings.push_back(ini + ": \"" + key + "\" is " + std::to_string(v) + ", outside " +
                           std::to_string(kMinPageEdge) + " to " + std::to_string(kMaxPageEdge) +
                           "; " + std::to_string(kept) + " is used");
    return kept;
  };
  o.PageWidth = edge("PDF Page Width", 750);
  o.PageHeight = edge("PDF Page Height", 800);
  return o;
}

void AbortDocument(TgtCustomDocumentEngine& engine) noexcept {
  if (!engine.DocumentOpen()) return;
  engine.AbortRequested = true;
  try {
    engine.EndDoc();  // a failing end removes the files too
  } catch (...) {
  }
  engine.AbortRequested = false;
}

std::vector<std::string> RenderDocument(TRichEdit& control, TgtCustomDocumentEngine& engine,
                                        const std::string& fileName,
                                        const TDocumentExportOptions& options) {
  engine.Preferences.ShowSetupDialog = options.ShowSetupDialog;
  engine.Preferences.OpenAfterCreate = options.OpenAfterExport;
  engine.SetFileName(fileName);
  // The text only moves forward, so each page can be written as soon as it is full instead of
  // every page being held until the end: the same bytes, with memory that follows a page. The
  // engine's own setting (the setup dialog may show it) comes back afterwards, after an abandoned
  // document's end too.
  struct TRestore {
    TgtCustomDocumentEngine& Engine;
    bool Value;
    ~TRestore() { Engine.Preferences.ProcessAfterEachPage = Value; }
  } restore{engine, engine.Preferences.ProcessAfterEachPage};
  try {
    engine.BeginDoc();
    // BeginDoc leaves the document closed only when the setup dialog was cancelled.
    if (!engine.DocumentOpen()) return {};
    engine.Preferences.ProcessAfterEachPage = true;
    engine.RenderRichText(control, 0, kExportTextLeft, kExportTextTop, options.PageWidth,
                          options.PageHeight, -1, clWhite);
    engine.EndDoc();
  } catch (...) {
    // A document left open would make the engine refuse every later one.
    AbortDocument(engine);
    throw;
  }
  return engine.LastOutputFiles();
}

std::vector<std::string> ExportSourceToEngine(TSyntaxParser& parser, const std::string& source,
                                              TgtCustomDocumentEngine& engine,
                                              const std::string& fileName,
                                              const TDocumentExportOptions& options) {
  // The editor is gone before its RTF is read, and the RTF before the pages are laid out: a long
  // source is held about twice at any moment, not four times.
  std::string rtf;
  {
    TDCMemo memo;
    memo.LoadFromFile(source);
    const auto slash = source.rfind('/');
    memo.DocumentName = slash == std::string::npos ? source : source.substr(slash + 1);
    memo.SetParser(&parser);
    memo.ExportLineNumbers = options.LineNumbers;
    rtf = memo.ExportRtf();
  }
  TRichEdit control;
  control.LoadFromBytes(rtf);
  std::string().swap(rtf);
  return RenderDocument(control, engine, fileName, options);
}
