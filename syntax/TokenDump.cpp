/*
 * Turns a text and a parser into a readable listing. The text is split into lines, and each line
 * is styled by the parser with the state carried over from the line before. Runs of equal style
 * bytes are then printed with their style's name and an escaped copy of their text. StyleName
 * looks up a style index in the scheme's StyleTable and falls back to SubstituteAttr.
 */
#include "TokenDump.h"

#include <cstdio>

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The loop stops at the end of the text, so a final line break adds no empty line and an empty
  // text yields no lines at all.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF is one break; a lone CR (old Mac files) is a break of its own.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string StyleName(const TSyntaxParser& parser, int styleIndex) {
  const auto& scheme = parser.SyntaxScheme();
  // Only indexes 0..255 fit StyleTable; anything outside that range, or an empty slot, falls back
  // to SubstituteAttr.
  const TAttrItem* attr = styleIndex >= 0 && styleIndex <= 255
                              ? scheme.StyleTable[static_cast<std::size_t>(styleIndex)]
                              : nullptr;
  if (!attr) attr = &scheme.SubstituteAttr;
  // A style with no global name is shown by its number, so index 7 lists as "7".
  return attr->GlobalAttrID.empty() ? std::to_string(styleIndex) : attr->GlobalAttrID;
}

namespace {

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    // A quote or backslash gets a backslash in front, and control bytes become \xNN, so a tab
    // prints as \x09. Bytes of 128 and above pass through unchanged, which keeps UTF-8 text
    // readable.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c == 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

std::string DumpTokens(TSyntaxParser& parser, std::string_view text) {
  std::string out;
  std::string styles;
  std::uint32_t state = 0;
  int lineNo = 0;
  for (std::string_view line : SplitLines(text)) {
    ++lineNo;
    // InitStyleString runs before ParseLine so that styles holds one byte per character of this
    // line.
    parser.InitStyleString(lineNo - 1, line, styles);
    parser.SetLinePos(lineNo - 1);
    state = parser.ParseLine(line, state, styles);
    out += std::to_string(lineNo);
    out += " |";
    std::size_t i = 0;
    while (i < line.size()) {
      std::size_t j = i + 1;
      while (j < line.size() && styles[j] == styles[i]) ++j;
      out += ' ';
      out += StyleName(parser, static_cast<unsigned char>(styles[i]));
      out += ':';
      AppendQuoted(out, line.substr(i, j - i));
      i = j;
    }
    char buf[16];
    // This is the line's end state, which the next iteration passes to ParseLine as its start
    // state.
    std::snprintf(buf, sizeof buf, " | %08X\n", state);
    out += buf;
  }
  return out;
}
