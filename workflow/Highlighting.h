// The highlighting setup shared by the desktop program and the command-line tool: the bundled
// schemes loaded into a parser the way the main window loads them, and source files exported
// through an editor core that uses the global editor options.
#pragma once

#include <string>

#include "dcSyntax.h"

// data/java.sch and data/html.sch.
std::string JavaSchemeFile();
std::string HtmlSchemeFile();

// Loads a scheme file into the parser and switches it to the global editor options, with the
// fonts resolved once. Throws on a missing or malformed scheme (the parser keeps its old one).
void LoadScheme(TSyntaxParser& parser, const std::string& schemeFile);

// The two exporters of highlighted code.
enum class TExporterKind { Html, Rtf };

// Reads a source file (UTF-8, or Windows-1252 when it is not valid UTF-8), highlights it with the
// parser and writes the export to `output`, whole or not at all. Throws EFileError naming the
// file that could not be read or written.
void ExportSourceFile(TSyntaxParser& parser, const std::string& source, const std::string& output,
                      TExporterKind exporter);
