// The highlighting setup shared by the desktop program and the command-line tool: the bundled
// schemes loaded into a parser the way the main window loads them, and source files exported
// through an editor core that uses the global editor options.
#pragma once

#include <string>

#include "dcSyntax.h"

// data/java.sch and data/html.sch.
std::string JavaSchemeFile();
std::string HtmlSchemeFile();

// The bundled scheme a source file is highlighted with, chosen by its extension (compared
// without regard to case): "c", "cpp", "csharp", "javascript", "python", "xml", "sql", "html",
// and "java" for every other file.
std::string SchemeNameForSource(const std::string& sourcePath);
// SharedDataFolder() + name + ".sch".
std::string BundledSchemeFile(const std::string& name);
// BundledSchemeFile(SchemeNameForSource(sourcePath)).
std::string SchemeFileForSource(const std::string& sourcePath);
// What a --scheme option names: a bare name (no "/" and not ending in ".sch") is a bundled
// scheme, anything else a scheme file's path, taken as given.
std::string SchemeFileForArgument(const std::string& argument);

// Loads a scheme file into the parser and switches it to the global editor options, with the
// fonts resolved once. Throws on a missing or malformed scheme (the parser keeps its old one).
void LoadScheme(TSyntaxParser& parser, const std::string& schemeFile);

// The two exporters of highlighted code.
enum class TExporterKind { Html, Rtf };

// Reads a source file (UTF-8, or Windows-1252 when it is not valid UTF-8), highlights it with the
// parser and writes the export to `output`, whole or not at all. Throws EFileError naming the
// file that could not be read or written. With `lineNumbers` each line begins with its number.
void ExportSourceFile(TSyntaxParser& parser, const std::string& source, const std::string& output,
                      TExporterKind exporter, bool lineNumbers = false);
