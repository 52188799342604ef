/*
 * Names batch outputs, compares paths and filters file names for conversion runs. BatchOutputName
 * derives a target path from a source path, SameFile tests whether two paths denote one file, and
 * MatchesSourcePatterns checks a file name against ';'-separated shell patterns. Each function
 * stands alone.
 */
#include "OutputNames.h"

#include <fnmatch.h>

#include <filesystem>
#include <system_error>

#include "TextUtils.h"

std::string BatchOutputName(const std::string& source, const std::string& extension) {
  const auto slash = source.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = source.substr(0, nameStart);
  const std::string name = source.substr(nameStart);
  const auto dot = name.rfind('.');
  // A leading dot is no extension: ".bashrc" becomes ".bashrc.html".
  if (dot == std::string::npos || dot == 0) return source + extension;
  const std::string ext = LowerCase(name.substr(dot));
  const std::string lower = LowerCase(name);
  // The search can land before the last dot: "x.JAVA.java" matches at index 1 and gives
  // "x.html.java".
  const auto first = lower.find(ext);
  return folder + name.substr(0, first) + extension + name.substr(first + ext.size());
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // When either file is missing, equivalent fails through ec, and the paths are compared after
  // weakly_canonical resolves what exists.
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::weakly_canonical(a, ec) == std::filesystem::weakly_canonical(b, ec);
}

bool MatchesSourcePatterns(const std::string& path, std::string_view patterns) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::size_t start = 0;
  // The "<=" lets the text after the last ';' be read, and empty patterns such as those in
  // "*.java;;" are skipped.
  while (start <= patterns.size()) {
    const auto end = std::min(patterns.find(';', start), patterns.size());
    const std::string pattern = Trim(std::string(patterns.substr(start, end - start)));
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}
