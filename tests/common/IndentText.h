// Comparing a text before and after the formatter: what it may change is blanks only.
#pragma once

#include <string>

// The text without its blanks, tabs and line ends.
inline std::string NonBlank(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  return out;
}

// Every line's indentation taken away: badly indented input for the formatter.
inline std::string Flattened(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = c == '\n';
    out += c;
  }
  return out;
}
