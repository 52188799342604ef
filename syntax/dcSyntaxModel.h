// The objects of a syntax scheme: blocks (sub-languages), their token lists, and the styles of
// the font table. Plain data; the operations live in TSyntaxScheme (dcSyntax.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CharSet.h"
#include "Graphics.h"

// Style index 12 always belongs to URLs unless a font-table entry claims it explicitly.
constexpr int kUrlStyle = 12;

struct TToken {
  int FontID = -1;       // style of the tokens this item produces
  bool UseToken = true;  // items switched off are not compiled
};

struct TLineToken : TToken {
  std::string LeftDelimiter;
};

struct TBlockToken : TLineToken {
  std::string RightDelimiter;
};

struct TKeywordSet : TToken {
  std::string Name;
  std::string Keywords;  // comma-separated words; a word in double quotes may hold blanks
};

using TLineTokenList = std::vector<TLineToken>;
using TBlockTokenList = std::vector<TBlockToken>;
using TKeywordSetList = std::vector<TKeywordSet>;

// How a block is entered from its parent (LeftDelimiter) and left again (RightDelimiter).
// With DelimitersArePartOfBlock the delimiters are tokenized by the child, else by the parent.
struct TDelimiters {
  std::string LeftDelimiter;
  std::string RightDelimiter;
  bool DelimitersArePartOfBlock = false;
  bool UseToken = true;
};
using TDelimitersList = std::vector<TDelimiters>;

// One style of the font table.
class TAttrItem {
 public:
  TAttrItem();

  int FontID = -1;
  std::string GlobalAttrID;  // name of a global text style, e.g. "Reserved words"
  int BlockID = 0;           // ID of the block this style belongs to
  TFont Font;
  TColor BackColor = clWindow;
  bool UseDefFont = true;  // name and size come from the block's text style or the default
  bool UseDefBack = true;  // the background likewise

  // Resolved by TSyntaxScheme::UpdateFonts.
  TFont UsedFont;
  TColor UsedBack = clWindow;

  // Copies the stored properties (not the resolved ones).
  void AssignStored(const TAttrItem& source);
};

// The styles of a scheme. Entries keep their address for as long as they are in the table, so
// style lookups can point at them.
class TFontList {
 public:
  TFontList() = default;
  TFontList(const TFontList& other) { *this = other; }
  TFontList& operator=(const TFontList& other);

  // Appends an entry whose FontID is the lowest of 1..255 that no entry uses and is not 12
  // (-1 when none is free).
  TAttrItem& Add();
  void Clear() { items_.clear(); }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  TAttrItem& operator[](std::size_t i) { return *items_[i]; }
  const TAttrItem& operator[](std::size_t i) const { return *items_[i]; }

  // The first entry with this FontID, or nullptr.
  const TAttrItem* FindByFontID(int fontID) const;
  TAttrItem* FindByFontID(int fontID);

 private:
  std::vector<std::unique_ptr<TAttrItem>> items_;
};

// Compiled forms of the token lists, built by TSyntaxScheme::Prepare.
struct TCompiledToken {
  std::string Delimiter;
  int Position;  // position of the item in its collection
};

struct TBlockSwitch {
  std::string Delimiter;
  // bit 17: DelimitersArePartOfBlock, bit 16: the child's CaseSensitive,
  // bits 8..15: the child's block position, bits 0..7: the item's position in its BlockDelimiters
  std::uint32_t Code;
};

// Keyword words by their first character: entry c is ",w1,w2," for the words starting with c.
struct TKeywordTable {
  std::array<std::string, 256> Entries;
  int Position;  // position of the set in KeywordSets
};

// One sub-language of a scheme.
class TSyntaxBlock {
 public:
  // Stored properties, in the order they are written.
  std::string Name;
  int ID = -1;
  int ParentID = -1;
  bool CaseSensitive = false;
  bool UseMetaSymbol = false;
  bool UseMetaToWrapLines = true;
  char MetaSymbol = 0;
  int FIText = -1;
  int FIIntNum = -1;
  int FIFloatNum = -1;
  int FIHexNum = -1;
  int FIDirective = -1;
  int FISymbol = -1;
  int FIIdentifier = -1;
  bool UseSymbols = false;
  bool UseLineDirectives = false;
  bool UseComments = false;
  bool UseSingleLineComments = false;
  bool UseMultiLineComments = false;
  bool UseFullLineComments = false;
  bool UseStrings = false;
  bool UseSingleLineStrings = false;
  bool UseMultiLineStrings = false;
  bool UseNumbers = false;
  bool UsePrefixedNumbers = false;
  bool UseSuffixedNumbers = false;
  bool UseMultipleNumSuffixes = false;
  bool UsePrefixedSuffixedNumbers = false;
  bool UsePSNumComposition = false;
  bool UseIdentifiers = false;
  bool UsePrefixedIdentifiers = false;
  bool UseSuffixedIdentifiers = false;
  bool UsePrefixedSuffixedIdentifiers = false;
  bool UseKeywords = false;
  TDelimitersList BlockDelimiters;
  std::string LineDirectivePrefix;
  TLineTokenList SingleLineCommentDelimiters;
  TBlockTokenList MultiLineCommentDelimiters;
  TLineTokenList FullLineCommentDelimiters;
  TBlockTokenList SingleLineStringDelimiters;
  TBlockTokenList MultiLineStringDelimiters;
  TLineTokenList NumPrefixes;
  TLineTokenList NumSuffixes;
  TBlockTokenList NumPrefixesSuffixes;
  TLineTokenList IdentPrefixes;
  TLineTokenList IdentSuffixes;
  TBlockTokenList IdentPrefixesSuffixes;
  TKeywordSetList KeywordSets;
  TCharSet FirstIdentChars = DefaultFirstIdentChars();
  TCharSet OtherIdentChars = DefaultOtherIdentChars();

  // Copies every stored property; the compiled data is left to the next Prepare.
  void AssignStored(const TSyntaxBlock& source);

  // Compiled by TSyntaxScheme::Prepare; never stored.
  std::vector<TCompiledToken> CompiledSingleLineComments;
  std::vector<TCompiledToken> CompiledMultiLineComments;
  std::vector<TCompiledToken> CompiledFullLineComments;
  std::vector<TCompiledToken> CompiledSingleLineStrings;
  std::vector<TCompiledToken> CompiledMultiLineStrings;
  std::vector<TCompiledToken> CompiledNumPrefixes;
  std::vector<TCompiledToken> CompiledNumSuffixes;
  std::vector<TCompiledToken> CompiledIdentPrefixes;
  std::vector<TCompiledToken> CompiledIdentSuffixes;
  std::vector<TKeywordTable> CompiledKeywordSets;
  std::vector<TBlockSwitch> InnerSwitches;  // children whose delimiters belong to them
  std::vector<TBlockSwitch> OuterSwitches;  // children whose delimiters belong to this block
  bool CompareCaseSensitive = false;        // the comparison routine of delimiters
};

// One link of a block-nesting chain; chains run from the innermost block outwards.
struct TBlockInfo {
  int BlockIndex;      // position of the block in SyntaxBlocks
  int DelimiterIndex;  // position of the entering item in its BlockDelimiters, -1 for the root
  bool operator==(const TBlockInfo&) const = default;
};
using TBlockChain = std::vector<TBlockInfo>;
