// Where a conversion writes its output.
#pragma once

#include <string>
#include <string_view>

// The batch rule: the source's folder, then its file name with the first occurrence of its
// extension (compared without regard to case) replaced by `extension` (".html"). A name
// without an extension gets `extension` appended.
//   Foo.java -> Foo.html,  A.JAVA -> A.pdf,  Util.java.java -> Util.html.java
std::string BatchOutputName(const std::string& source, const std::string& extension);

// True when both names denote the same existing file (or the same path when neither exists).
bool SameFile(const std::string& a, const std::string& b);

// The file types the batch page and the command line's folder arguments accept.
inline constexpr std::string_view kSourcePatterns = "*.java;*.j;*.*.struts";

// True when the file name of `path` matches one of the semicolon-separated shell patterns in
// `patterns`, ignoring case ("A.JAVA" matches "*.java"). Blanks around a pattern are ignored.
bool MatchesSourcePatterns(const std::string& path, std::string_view patterns = kSourcePatterns);
