// The scheme object tree: construction, copying, identifiers and the version upgrade.
#include <algorithm>
#include <array>
#include <utility>

#include "dcSyntax.h"

// Copies only the stored settings listed here, so UsedFont keeps the value its constructor gave
// it.
TAttrItem::TAttrItem() : UsedFont(Font) {}

void TAttrItem::AssignStored(const TAttrItem& source) {
  FontID = source.FontID;
  GlobalAttrID = source.GlobalAttrID;
  BlockID = source.BlockID;
  Font = source.Font;
  BackColor = source.BackColor;
  UseDefFont = source.UseDefFont;
  UseDefBack = source.UseDefBack;
}

// The self-check is needed because clearing items_ first would destroy the source's entries before
// they are copied. Each copy gets a fresh FontID from Add, which AssignStored then overwrites with
// the source's FontID, so the copied IDs match the source.
TFontList& TFontList::operator=(const TFontList& other) {
  if (this == &other) return *this;
  items_.clear();
  for (const auto& item : other.items_) Add().AssignStored(*item);
  return *this;
}

// Hands out the lowest unused FontID in 1..255 other than kUrlStyle. For example, with entries 1
// and 2 present, the new item gets 3, unless 3 is kUrlStyle, in which case it gets 4. IDs outside
// 0..255 are not marked as used.
TAttrItem& TFontList::Add() {
  // The new entry is in the table with FontID 0 while the search runs, so 0 is never handed out.
  auto& item = *items_.emplace_back(std::make_unique<TAttrItem>());
  item.FontID = 0;
  std::array<bool, 256> used{};
  for (const auto& e : items_)
    if (e->FontID >= 0 && e->FontID <= 255) used[static_cast<std::size_t>(e->FontID)] = true;
  // If every ID in 1..255 is taken or reserved, the new item keeps -1.
  item.FontID = -1;
  for (int id = 1; id <= 255; ++id) {
    // kUrlStyle is skipped because the scheme's UrlAttr is given that FontID.
    if (id != kUrlStyle && !used[static_cast<std::size_t>(id)]) {
      item.FontID = id;
      break;
    }
  }
  return item;
}

const TAttrItem* TFontList::FindByFontID(int fontID) const {
  for (const auto& e : items_)
    if (e->FontID == fontID) return e.get();
  return nullptr;
}

// Reuses the const search. The const_cast only removes the constness that was added here, because
// *this is non-const in this overload.
TAttrItem* TFontList::FindByFontID(int fontID) {
  return const_cast<TAttrItem*>(std::as_const(*this).FindByFontID(fontID));
}

// Copies the block's settings field by field. A setting missing from this list is dropped by
// TSyntaxScheme::Assign.
void TSyntaxBlock::AssignStored(const TSyntaxBlock& s) {
  Name = s.Name;
  ID = s.ID;
  ParentID = s.ParentID;
  CaseSensitive = s.CaseSensitive;
  UseMetaSymbol = s.UseMetaSymbol;
  UseMetaToWrapLines = s.UseMetaToWrapLines;
  MetaSymbol = s.MetaSymbol;
  FIText = s.FIText;
  FIIntNum = s.FIIntNum;
  FIFloatNum = s.FIFloatNum;
  FIHexNum = s.FIHexNum;
  FIDirective = s.FIDirective;
  FISymbol = s.FISymbol;
  FIIdentifier = s.FIIdentifier;
  UseSymbols = s.UseSymbols;
  UseLineDirectives = s.UseLineDirectives;
  UseComments = s.UseComments;
  UseSingleLineComments = s.UseSingleLineComments;
  UseMultiLineComments = s.UseMultiLineComments;
  UseFullLineComments = s.UseFullLineComments;
  UseStrings = s.UseStrings;
  UseSingleLineStrings = s.UseSingleLineStrings;
  UseMultiLineStrings = s.UseMultiLineStrings;
  UseNumbers = s.UseNumbers;
  UsePrefixedNumbers = s.UsePrefixedNumbers;
  UseSuffixedNumbers = s.UseSuffixedNumbers;
  UseMultipleNumSuffixes = s.UseMultipleNumSuffixes;
  UsePrefixedSuffixedNumbers = s.UsePrefixedSuffixedNumbers;
  UsePSNumComposition = s.UsePSNumComposition;
  UseIdentifiers = s.UseIdentifiers;
  UsePrefixedIdentifiers = s.UsePrefixedIdentifiers;
  UseSuffixedIdentifiers = s.UseSuffixedIdentifiers;
  UsePrefixedSuffixedIdentifiers = s.UsePrefixedSuffixedIdentifiers;
  UseKeywords = s.UseKeywords;
  BlockDelimiters = s.BlockDelimiters;
  LineDirectivePrefix = s.LineDirectivePrefix;
  SingleLineCommentDelimiters = s.SingleLineCommentDelimiters;
  MultiLineCommentDelimiters = s.MultiLineCommentDelimiters;
  FullLineCommentDelimiters = s.FullLineCommentDelimiters;
  SingleLineStringDelimiters = s.SingleLineStringDelimiters;
  MultiLineStringDelimiters = s.MultiLineStringDelimiters;
  NumPrefixes = s.NumPrefixes;
  NumSuffixes = s.NumSuffixes;
  NumPrefixesSuffixes = s.NumPrefixesSuffixes;
  IdentPrefixes = s.IdentPrefixes;
  IdentSuffixes = s.IdentSuffixes;
  IdentPrefixesSuffixes = s.IdentPrefixesSuffixes;
  KeywordSets = s.KeywordSets;
  FirstIdentChars = s.FirstIdentChars;
  OtherIdentChars = s.OtherIdentChars;
}

namespace {

TSyntaxBlock DefaultBlock() {
  TSyntaxBlock block;
  block.Name = "Default";
  block.ID = 0;
  return block;
}

// Private attributes belong to block 0 and use their own font and background instead of the
// defaults.
void InitPrivateAttr(TAttrItem& attr, int fontID, const char* globalAttrID) {
  attr.FontID = fontID;
  attr.GlobalAttrID = globalAttrID;
  attr.BlockID = 0;
  attr.UseDefFont = false;
  attr.UseDefBack = false;
}

// Calls f(FontID&) for every item of the twelve token lists of a block.
template <typename F>
void ForEachTokenFontID(TSyntaxBlock& b, F f) {
  auto each = [&](auto& list) {
    for (auto& item : list) f(item.FontID);
  };
  each(b.SingleLineCommentDelimiters);
  each(b.MultiLineCommentDelimiters);
  each(b.FullLineCommentDelimiters);
  each(b.SingleLineStringDelimiters);
  each(b.MultiLineStringDelimiters);
  each(b.NumPrefixes);
  each(b.NumSuffixes);
  each(b.NumPrefixesSuffixes);
  each(b.IdentPrefixes);
  each(b.IdentSuffixes);
  each(b.IdentPrefixesSuffixes);
  each(b.KeywordSets);
}

}  // namespace

// A new scheme starts with a single "Default" block with ID 0. The URL attribute uses kUrlStyle
// and the whitespace substitute has no FontID (-1). The nesting table starts with one row holding
// block 0 with parent -1.
TSyntaxScheme::TSyntaxScheme(TSyntaxParser* owner) : parser_(owner) {
  SyntaxBlocks.push_back(DefaultBlock());
  InitPrivateAttr(UrlAttr, kUrlStyle, "Url");
  InitPrivateAttr(SubstituteAttr, -1, "Whitespace");
  NestingTable.push_back({TBlockInfo{0, -1}});
}

// Leaves no blocks at all, not even the Default block, and resets the version to 1 so that a
// loaded scheme is upgraded.
void TSyntaxScheme::Clear() {
  Name.clear();
  SyntaxVersion = 1;
  SyntaxBlocks.clear();
  FontTable.Clear();
  StyleTable.fill(nullptr);  // it pointed into the font table
}

// StyleTable is nulled before FontTable is replaced, so it never points into the old entries. Even
// on self-assignment, the parser reset or Prepare still runs.
void TSyntaxScheme::Assign(const TSyntaxScheme& source) {
  if (&source != this) {
    SyntaxVersion = source.SyntaxVersion;
    Name = source.Name;
    StyleTable.fill(nullptr);
    FontTable = source.FontTable;
    SyntaxBlocks.clear();
    for (const auto& b : source.SyntaxBlocks) SyntaxBlocks.emplace_back().AssignStored(b);
  }
  if (parser_)
    parser_->Reset();
  else
    Prepare();
}

// Returns the lowest ID in 0..255 that no block uses. For example, blocks 0, 1 and 3 give 2.
// Negative IDs such as -1 are ignored. When all 256 IDs are taken, it returns 0, which is already
// in use.
int TSyntaxScheme::NewBlockID() const {
  std::array<bool, 256> used{};
  for (const auto& b : SyntaxBlocks)
    if (b.ID >= 0 && b.ID <= 255) used[static_cast<std::size_t>(b.ID)] = true;
  for (int id = 0; id <= 255; ++id)
    if (!used[static_cast<std::size_t>(id)]) return id;
  return 0;
}

// Returns the first block with a matching ID, or nullptr if none matches.
const TSyntaxBlock* TSyntaxScheme::FindBlockByID(int id) const {
  for (const auto& b : SyntaxBlocks)
    if (b.ID == id) return &b;
  return nullptr;
}

// Upgrades schemes older than version 2. It gives IDs to blocks that lack one, makes every block
// after the first a child of the first, and tags each font entry with the block that uses it.
// Version 2 schemes only have their number raised.
void TSyntaxScheme::UpgradeVersion() {
  if (SyntaxVersion < 2) {
    for (auto& b : SyntaxBlocks)
      if (b.ID == -1) b.ID = NewBlockID();
    if (!SyntaxBlocks.empty()) {
      SyntaxBlocks[0].ParentID = -1;
      for (std::size_t i = 1; i < SyntaxBlocks.size(); ++i)
        SyntaxBlocks[i].ParentID = SyntaxBlocks[0].ID;
    }
    for (auto& b : SyntaxBlocks) {
      auto claim = [&](int fontID) {
        // A negative font index means the token uses no font entry.
        if (fontID < 0) return;
        // When several blocks share one font entry, the block that comes last in SyntaxBlocks
        // keeps it.
        if (auto* entry = FontTable.FindByFontID(fontID)) entry->BlockID = b.ID;
      };
      for (int fi : {b.FIText, b.FIIntNum, b.FIFloatNum, b.FIHexNum, b.FIDirective, b.FISymbol,
                     b.FIIdentifier})
        claim(fi);
      ForEachTokenFontID(b, [&](int& fontID) { claim(fontID); });
    }
  }
  // Set even when no upgrade step ran.
  SyntaxVersion = 3;
}
