// Small schemes built in code for tokenizer and preparation tests. Style indexes are single
// digits so a line's styles read as a string: "11 4444" is two characters of style 1, a blank
// of style 0 ... (see StyleString).
#pragma once

#include <string>
#include <string_view>

#include "dcSyntax.h"

namespace testing_schemes {

// Styles used by JavaLike().
enum : int {
  kText = 1,
  kComment = 2,
  kString = 3,
  kKeyword = 4,
  kNumber = 5,
  kFloat = 6,
  kSymbol = 7,
  kIdent = 8,
  kHex = 9,
};

inline TLineToken LineTok(int fontID, const char* left) {
  TLineToken t;
  t.FontID = fontID;
  t.LeftDelimiter = left;
  return t;
}

inline TBlockToken BlockTok(int fontID, const char* left, const char* right) {
  TBlockToken t;
  t.FontID = fontID;
  t.LeftDelimiter = left;
  t.RightDelimiter = right;
  return t;
}

// A Java-like root block: // and /* */ comments, "..." strings with \ escapes, numbers with a 0x
// prefix, symbols, identifiers and a few keywords; one font-table entry per style.
inline TSyntaxBlock& JavaLike(TSyntaxScheme& s) {
  s.Clear();
  auto& b = s.SyntaxBlocks.emplace_back();
  b.Name = "Default";
  b.ID = 0;
  b.CaseSensitive = true;
  b.UseMetaSymbol = true;
  b.UseMetaToWrapLines = false;
  b.MetaSymbol = '\\';
  b.FIText = kText;
  b.FIIntNum = kNumber;
  b.FIFloatNum = kFloat;
  b.FIHexNum = kHex;
  b.FISymbol = kSymbol;
  b.FIIdentifier = kIdent;
  b.UseSymbols = b.UseComments = b.UseSingleLineComments = b.UseMultiLineComments = true;
  b.UseStrings = b.UseSingleLineStrings = b.UseNumbers = b.UsePrefixedNumbers = true;
  b.UseIdentifiers = b.UseKeywords = true;
  b.SingleLineCommentDelimiters.push_back(LineTok(kComment, "//"));
  b.MultiLineCommentDelimiters.push_back(BlockTok(kComment, "/*", "*/"));
  b.SingleLineStringDelimiters.push_back(BlockTok(kString, "\"", "\""));
  b.NumPrefixes.push_back(LineTok(-1, "0x"));
  TKeywordSet kw;
  kw.FontID = kKeyword;
  kw.Keywords = "class,public,static,void,int";
  b.KeywordSets.push_back(kw);
  const char* names[] = {"",        "Whitespace", "Comment",    "String",     "Reserved words",
                         "Integer", "Float",      "Delimiters", "Identifier", "Integer"};
  for (int id = 1; id <= 9; ++id) {
    auto& a = s.FontTable.Add();
    a.FontID = id;
    a.GlobalAttrID = names[id];
  }
  return b;
}

// The styles of a line as characters: '0'..'9' for 0..9, then 'a'.. for 10.., '.' for 255.
inline std::string StyleString(const std::string& styles) {
  std::string out;
  for (unsigned char c : styles)
    out += c == 255 ? '.' : c < 10 ? static_cast<char>('0' + c) : static_cast<char>('a' + c - 10);
  return out;
}

// Parses one line from a start state; returns its style string and stores the end state.
inline std::string ParseStyles(TSyntaxParser& p, std::string_view line, std::uint32_t start,
                               std::uint32_t* end = nullptr) {
  std::string styles;
  p.InitStyleString(0, line, styles);
  std::uint32_t state = p.ParseLine(line, start, styles);
  if (end) *end = state;
  return StyleString(styles);
}

}  // namespace testing_schemes
