// What a browser shows of exporter-shaped HTML, for tests that read our HTML back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "TextUtils.h"

namespace html_text {

inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Decodes the entities tidy and the exporter write; an unknown one is kept as written.
inline std::string DecodeEntities(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t semi = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (semi == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    static const std::pair<std::string_view, std::string_view> kNamed[] = {
        {"nbsp", "\xC2\xA0"}, {"amp", "&"},   {"lt", "<"},
        {"gt", ">"},          {"quot", "\""}, {"apos", "'"}};
    std::string name(text.substr(i + 1, semi - i - 1));
    auto named = std::find_if(std::begin(kNamed), std::end(kNamed),
                              [&](const auto& e) { return e.first == name; });
    if (named != std::end(kNamed))
      out += named->second;
    else if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X'))
      ::AppendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(2), nullptr, 16)));
    else if (name.size() > 1 && name[0] == '#')
      ::AppendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(1))));
    else
      out += text.substr(i, semi - i + 1);
    i = semi + 1;
  }
  return out;
}

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text a browser shows for exporter-shaped HTML: <br> ends a line, tags show nothing,
// entities are decoded. Raw whitespace is dropped only where a browser drops it: at the start
// of a line (after <br> or <body>) and before </body> or a stray <body>. Anywhere else it is
// kept, so a line break or indentation that tidy put inside a line shows as a difference.
inline std::string RenderedText(const std::string& html) {
  const std::string lower = Lower(html);
  std::size_t begin = lower.find("<body");
  std::size_t end = lower.rfind("</body");
  if (begin == std::string::npos || end == std::string::npos) return "(no body)";
  std::string out, prevTag = "body";
  for (std::size_t i = begin; i < end;) {
    if (html[i] == '<') {
      std::size_t close = html.find('>', i);
      std::string tag = Lower(html.substr(i + 1, close - i - 1));
      prevTag = tag.substr(0, tag.find_first_of(" /"));
      if (prevTag == "br") out += '\n';
      i = close + 1;
    } else if (IsSpace(html[i])) {
      std::size_t j = i;
      while (j < end && IsSpace(html[j])) ++j;
      bool collapsed =
          prevTag == "br" || prevTag == "body" || j == end || lower.compare(j, 5, "<body") == 0;
      if (!collapsed) out += html.substr(i, j - i);
      i = j;
    } else {
      std::size_t j = i;
      while (j < end && html[j] != '<' && !IsSpace(html[j])) ++j;
      out += DecodeEntities(std::string_view(html).substr(i, j - i));
      prevTag.clear();
      i = j;
    }
  }
  return out;
}

}  // namespace html_text
