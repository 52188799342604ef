// Compiling a scheme into the lists, switch tables and keyword tables the tokenizer scans.
#include "TextUtils.h"
#include "dcSyntax.h"

namespace {

// Only enabled items are compiled, and each keeps its position in the source list. Example: items
// [A disabled, B, C] give [B at 1, C at 2]. The tokenizer maps a compiled index back through
// Position to find the item's FontID and right delimiter.
template <typename List>
std::vector<TCompiledToken> CompileTokens(const List& list) {
  std::vector<TCompiledToken> out;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].UseToken) out.push_back({list[i].LeftDelimiter, static_cast<int>(i)});
  return out;
}

// Collects every character of the enabled left delimiters, so those characters are not treated as
// plain symbols.
template <typename List>
void AddLeft(TCharSet& used, const List& list) {
  for (const auto& item : list)
    if (item.UseToken) used.IncludeAll(item.LeftDelimiter);
}

template <typename List>
void AddBoth(TCharSet& used, const List& list) {
  for (const auto& item : list)
    if (item.UseToken) {
      used.IncludeAll(item.LeftDelimiter);
      used.IncludeAll(item.RightDelimiter);
    }
}

// Splits a word list the way comma texts are split: commas and anything up to the blank
// separate words; a word in double quotes keeps its blanks (a doubled quote stands for one).
std::vector<std::string> SplitKeywords(std::string_view text) {
  // Example: the text  if, "end if" ,then  gives if, end if and then. A blank also separates
  // unquoted words, so "a b" yields two words. Empty words, such as those between two commas or an
  // empty pair of quotes, are dropped.
  std::vector<std::string> words;
  std::size_t i = 0;
  auto blank = [&](std::size_t k) {
    return k < text.size() && static_cast<unsigned char>(text[k]) <= ' ';
  };
  while (blank(i)) ++i;
  while (i < text.size()) {
    std::string word;
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          // A doubled quote inside a quoted word adds one quote character to the word and does not
          // end it.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word += text[i++];
      }
    } else {
      while (i < text.size() && static_cast<unsigned char>(text[i]) > ' ' && text[i] != ',')
        word += text[i++];
    }
    if (!word.empty()) words.push_back(std::move(word));
    while (blank(i)) ++i;
    if (i < text.size() && text[i] == ',') {
      ++i;
      while (blank(i)) ++i;
    }
  }
  return words;
}

TKeywordTable CompileKeywords(const TKeywordSet& set, bool caseSensitive, int position) {
  TKeywordTable table;
  table.Position = position;
  // For a case-insensitive block the words are stored lowered, matching the lowered lookup key the
  // tokenizer builds.
  std::string text = caseSensitive ? set.Keywords : LowerCase(set.Keywords);
  for (auto& w : SplitKeywords(text)) {
    // SplitKeywords never returns an empty word, so w[0] exists. Example: the words if and in both
    // land in entry 'i' as ",if,in,". Surrounding every word with commas lets the tokenizer search
    // for ",i," without matching inside ",if,".
    auto& entry = table.Entries[static_cast<unsigned char>(w[0])];
    if (entry.empty()) entry = ",";
    entry += w;
    entry += ',';
  }
  return table;
}

TCharSet SymbolChars() {
  TCharSet s;
  // The printable ASCII punctuation ranges with the underscore (95) left out, plus 127. The
  // tokenizer's IsSymbolChar tests the same ranges.
  s.IncludeRange(33, 47);
  s.IncludeRange(58, 64);
  s.IncludeRange(91, 94);
  s.Include(96);
  s.IncludeRange(123, 127);
  return s;
}

}  // namespace

void TSyntaxScheme::Prepare() {
  UpgradeVersion();
  // The table restarts with the single root chain at position 0: block 0 entered by no delimiter
  // (-1). A line state whose nesting field is 0 therefore means the root block.
  NestingTable.clear();
  NestingTable.push_back({TBlockInfo{0, -1}});

  // The character set is shared by all blocks, not reset per block. A character used by any
  // block's identifiers, meta symbol or delimiters is excluded from PlainSymbolChars for every
  // block.
  TCharSet used;
  for (auto& b : SyntaxBlocks) {
    b.InnerSwitches.clear();
    b.OuterSwitches.clear();

    used |= b.FirstIdentChars;
    used |= b.OtherIdentChars;
    if (b.UseMetaSymbol) used.Include(static_cast<std::uint8_t>(b.MetaSymbol));
    AddBoth(used, b.BlockDelimiters);
    if (b.UseComments) {
      if (b.UseSingleLineComments) AddLeft(used, b.SingleLineCommentDelimiters);
      if (b.UseMultiLineComments) AddBoth(used, b.MultiLineCommentDelimiters);
      if (b.UseFullLineComments) AddLeft(used, b.FullLineCommentDelimiters);
    }
    if (b.UseStrings) {
      if (b.UseSingleLineStrings) AddBoth(used, b.SingleLineStringDelimiters);
      if (b.UseMultiLineStrings) AddBoth(used, b.MultiLineStringDelimiters);
    }
    if (b.UseNumbers) {
      if (b.UsePrefixedNumbers) AddLeft(used, b.NumPrefixes);
      if (b.UseSuffixedNumbers) AddLeft(used, b.NumSuffixes);
      if (b.UsePrefixedSuffixedNumbers) AddBoth(used, b.NumPrefixesSuffixes);
    }
    if (b.UsePrefixedIdentifiers) AddLeft(used, b.IdentPrefixes);
    if (b.UseSuffixedIdentifiers) AddLeft(used, b.IdentSuffixes);
    if (b.UsePrefixedSuffixedIdentifiers) AddBoth(used, b.IdentPrefixesSuffixes);
    if (b.UseLineDirectives) used.IncludeAll(b.LineDirectivePrefix);

    // The switch tables of block b hold the enabled entry delimiters of every block whose ParentID
    // equals b's ID. The switch code records everything the tokenizer needs to enter the child.
    for (std::size_t c = 0; c < SyntaxBlocks.size(); ++c) {
      const auto& child = SyntaxBlocks[c];
      if (child.ParentID != b.ID) continue;
      for (std::size_t d = 0; d < child.BlockDelimiters.size(); ++d) {
        const auto& item = child.BlockDelimiters[d];
        if (!item.UseToken) continue;
        // Example: child at position 3, entry item 1, delimiters part of the block, case-sensitive
        // gives 2^17 + 2^16 + 3*256 + 1 = 197377. Positions above 255 keep only their low 8 bits.
        std::uint32_t code = (item.DelimitersArePartOfBlock ? 1u << 17 : 0u) |
                             (child.CaseSensitive ? 1u << 16 : 0u) |
                             ((static_cast<std::uint32_t>(c) & 255u) << 8) |
                             (static_cast<std::uint32_t>(d) & 255u);
        (item.DelimitersArePartOfBlock ? b.InnerSwitches : b.OuterSwitches)
            .push_back({item.LeftDelimiter, code});
      }
    }

    b.CompiledSingleLineComments = CompileTokens(b.SingleLineCommentDelimiters);
    b.CompiledMultiLineComments = CompileTokens(b.MultiLineCommentDelimiters);
    b.CompiledFullLineComments = CompileTokens(b.FullLineCommentDelimiters);
    b.CompiledSingleLineStrings = CompileTokens(b.SingleLineStringDelimiters);
    b.CompiledMultiLineStrings = CompileTokens(b.MultiLineStringDelimiters);
    b.CompiledNumPrefixes = CompileTokens(b.NumPrefixes);
    b.CompiledNumSuffixes = CompileTokens(b.NumSuffixes);
    b.CompiledIdentPrefixes = CompileTokens(b.IdentPrefixes);
    b.CompiledIdentSuffixes = CompileTokens(b.IdentSuffixes);

    b.CompiledKeywordSets.clear();
    for (std::size_t k = 0; k < b.KeywordSets.size(); ++k)
      if (b.KeywordSets[k].UseToken)
        b.CompiledKeywordSets.push_back(
            CompileKeywords(b.KeywordSets[k], b.CaseSensitive, static_cast<int>(k)));

    // Delimiter, comment and string comparisons in the tokenizer follow the block's own case
    // setting.
    b.CompareCaseSensitive = b.CaseSensitive;
  }

  // What remains are punctuation characters that no block gives a meaning to. The tokenizer groups
  // runs of them into one symbol token before trying any other scanner.
  PlainSymbolChars = SymbolChars() - used;
  // Every successful compile also re-resolves fonts and notifies listeners, when the scheme
  // belongs to a parser.
  if (parser_) parser_->RefreshFonts();
}
