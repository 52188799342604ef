// A readable listing of how a parser classifies a text, one output line per source line:
//
//   3 | Reserved words:"class" Whitespace:" " Identifier:"Foo" | 00000000
//
// Each run of characters with the same style shows the style's global name (or its index when
// the style has none) and the run's text; the last column is the line state at the line's end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dcSyntax.h"

// Splits text into lines at LF, CR LF or a lone CR (old Mac files). A text ending in a line break
// has no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// The name a listing shows for a style index.
std::string StyleName(const TSyntaxParser& parser, int styleIndex);

// Classifies every line, carrying the state from line to line as an editor does.
std::string DumpTokens(TSyntaxParser& parser, std::string_view text);
