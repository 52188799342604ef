// Page-format exports shared by the desktop program and the command-line tool: highlighted code
// goes through the RTF exporter into a rich-text control, and a document engine lays the
// control's text out into pages of its format.
#pragma once

#include <string>
#include <vector>

#include "RichEdit.h"
#include "dcSyntax.h"
#include "gtCstDocEng.h"

// What data/Options.ini says about page exports, read at every export. Missing file, section,
// key or a value that is not a number give the defaults.
struct TDocumentExportOptions {
  bool ShowSetupDialog = false;  // "Show Setup Dialog"
  bool OpenAfterExport = false;  // "Open After Export"
  int PageWidth = 750;           // "PDF Page Width": the text rectangle's right edge, pixels
  int PageHeight = 800;          // "PDF Page Height": its bottom edge
  bool LineNumbers = false;      // each line begins with its number (quillmark-cli --line-numbers)
  // What was wrong with the stored values and how it was mended, one line each.
  std::vector<std::string> Warnings;
};
// The page edges are kept within kMinPageEdge..kMaxPageEdge: 0 or a negative value gave an empty
// page, a huge one a page that holds a fraction of the text. A value outside is replaced by the
// nearest bound, with a warning naming the key.
constexpr int kMinPageEdge = 50;
constexpr int kMaxPageEdge = 20000;
TDocumentExportOptions ReadDocumentExportOptions();

// The text rectangle's fixed left and top edges, pixels.
constexpr double kExportTextLeft = 25;
constexpr double kExportTextTop = 25;

// Ends a document that failed half-way as aborted, which removes the files it had begun and
// leaves the engine ready for the next document. Nothing happens when no document is open.
void AbortDocument(TgtCustomDocumentEngine& engine) noexcept;

// Renders the control's whole text into the engine as one document named `fileName` (the
// engine replaces its extension): the engine's preferences from the options, BeginDoc, the rich
// text from (25, 25) to the options' width and height on a white page, EndDoc. The engine's
// measurement unit must be pixels. Returns the files the engine wrote, none when its setup dialog
// was cancelled; on any error the files it had begun are removed and the error is rethrown.
std::vector<std::string> RenderDocument(TRichEdit& control, TgtCustomDocumentEngine& engine,
                                        const std::string& fileName,
                                        const TDocumentExportOptions& options);

// Highlights a source file, exports it as RTF into a rich-text control of its own and renders
// that as RenderDocument does.
std::vector<std::string> ExportSourceToEngine(TSyntaxParser& parser, const std::string& source,
                                              TgtCustomDocumentEngine& engine,
                                              const std::string& fileName,
                                              const TDocumentExportOptions& options);
