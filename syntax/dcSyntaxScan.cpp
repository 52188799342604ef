// The tokenizer: one forward pass over a line, writing a style index per character.
//
// The scan state lives in a Scanner made per call, so ParseLine is deterministic for a given
// text and start state; the only thing a scan changes in the scheme is the table of interned
// nesting chains, which only grows.
#include <cstring>

#include "dcSyntax.h"

namespace {

// The line state keeps the chain position in its top 8 bits, so at most 256 distinct nesting
// chains can be interned. A push beyond that is refused.
constexpr int kMaxNestingChains = 256;  // the line state keeps 8 bits of the chain position
// Caps the number of block-switch passes that Run repeats without advancing, so mutually
// triggering switches cannot loop forever.
constexpr int kMaxRestartsAtOnePosition = 64;

// The order matters: Run allows a line directive only while every earlier token of the line is
// tkDirective or below (text and comments). It allows a full-line comment only while all earlier
// tokens are tkText.
enum TokenKind {
  tkText = 0,
  tkSingleLineComment = 1,
  tkMultiLineComment = 2,
  tkDirective = 3,
  tkFullLineComment = 4,
  tkSingleLineString = 5,
  tkMultiLineString = 6,
  tkInteger = 7,
  tkFloat = 8,
  tkHex = 9,
  tkIdentifier = 10,
  tkKeyword = 11,
  tkSymbol = 12,
};

// Values above stDirective in a start state are treated as stNormal by Run.
enum ScanState {
  stNormal = 0,
  stComment = 1,
  stString = 2,
  stMultiLineString = 3,
  stDirective = 4
};

inline bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(std::uint8_t c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Only ASCII letters are lowered. Bytes above 127 compare as they are.
inline std::uint8_t AsciiLower(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<std::uint8_t>(c + 32) : c;
}
inline bool IsSymbolChar(std::uint8_t c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 94) || c == 96 ||
         (c >= 123 && c <= 127);
}

template <typename Collection>
int ItemFontID(const std::vector<TCompiledToken>& compiled, const Collection& collection,
               int item) {
  // item is an index into the compiled list, not into the collection. Any index that fails to map
  // gives -1, which StyleOf turns into the block's text style.
  if (item < 0 || static_cast<std::size_t>(item) >= compiled.size()) return -1;
  auto pos = static_cast<std::size_t>(compiled[static_cast<std::size_t>(item)].Position);
  return pos < collection.size() ? collection[pos].FontID : -1;
}

}  // namespace

struct TSyntaxParser::Scanner {
  TSyntaxParser& parser;
  TSyntaxScheme& scheme;
  const std::uint8_t* s;
  std::size_t n;
  std::string& styles;

  int CurNesting = 0;
  int CurBlockIndex = 0;
  TSyntaxBlock* CurBlock = nullptr;
  int CurDelimiter = 0;
  bool CurPartOfBlock = false;
  bool CurCaseSensitive = false;
  int CurState = stNormal;
  int CurItem = 0;
  int CurToken = tkText;
  std::size_t CurPos = 0;
  bool DirectiveAllowed = true;
  bool DirectiveSeen = false;
  bool FullLineCommentAllowed = true;
  bool CloseStringPending = false;
  bool restartFlag = false;

  std::size_t runStart = 0;
  int stateBeforeToken = stNormal;
  std::string pending;
  std::string keyBuffer;

  Scanner(TSyntaxParser& p, std::string_view text, std::string& st)
      : parser(p),
        scheme(p.scheme_),
        s(reinterpret_cast<const std::uint8_t*>(text.data())),
        n(text.size()),
        styles(st) {}

  // ---- character access and delimiter comparison ----

  std::uint8_t Ch(std::size_t i) const { return i < n ? s[i] : 0; }

  bool Compare(const std::string& d, std::size_t p, bool caseSensitive) const {
    // The p > n test runs first, so n - p cannot wrap around.
    if (d.empty() || p > n || d.size() > n - p) return false;
    // Most delimiters fail on their first character; test it before the full comparison.
    if (caseSensitive)
      return s[p] == static_cast<std::uint8_t>(d[0]) &&
             (d.size() == 1 || std::memcmp(s + p + 1, d.data() + 1, d.size() - 1) == 0);
    for (std::size_t i = 0; i < d.size(); ++i)
      if (AsciiLower(s[p + i]) != AsciiLower(static_cast<std::uint8_t>(d[i]))) return false;
    return true;
  }

  // Rule A: a delimiter starting with an identifier character must not run into one.
  static bool RuleA(const TSyntaxBlock& b, std::uint8_t first, std::uint8_t after) {
    // Example with letters as identifier characters: delimiter rem matches in "rem x" but not at
    // the start of "remark". A delimiter starting with a non-identifier character, such as //, is
    // never rejected.
    return !b.FirstIdentChars.Contains(first) || !b.OtherIdentChars.Contains(after);
  }
  bool MatchA(const TSyntaxBlock& b, const std::string& d, bool cs) const {
    return Compare(d, CurPos, cs) && RuleA(b, s[CurPos], Ch(CurPos + d.size()));
  }
  // Rule C: a delimiter that ends just before the current position.
  bool MatchC(const TSyntaxBlock& b, const std::string& d, bool cs) const {
    // Used where the delimiter has already been consumed as the previous token: outer switches
    // (the parent scanned the delimiter) and ends of part-of-block delimiters (the child scanned
    // it). It checks that the delimiter was not glued to a preceding word.
    if (d.empty() || d.size() > CurPos) return false;
    std::size_t start = CurPos - d.size();
    if (!Compare(d, start, cs)) return false;
    std::uint8_t before = start > 0 ? s[start - 1] : 0;
    return !b.FirstIdentChars.Contains(s[start]) || !b.OtherIdentChars.Contains(before);
  }

  // First occurrence of d at or after CurPos, compared as the block compares.
  std::size_t Find(const std::string& d) const {
    // Returns an absolute position in the line, or npos. The case-sensitive path takes the library
    // substring search; the other path compares at every position in turn.
    if (d.empty() || d.size() > n - CurPos) return std::string_view::npos;
    if (CurBlock->CompareCaseSensitive) {
      std::string_view rest(reinterpret_cast<const char*>(s) + CurPos, n - CurPos);
      auto q = rest.find(d);
      return q == std::string_view::npos ? q : CurPos + q;
    }
    for (std::size_t q = CurPos; q + d.size() <= n; ++q)
      if (Compare(d, q, false)) return q;
    return std::string_view::npos;
  }

  // An occurrence glued to identifier characters does not close a comment or string.
  bool AcceptClose(const std::string& r, std::size_t q) const {
    const auto& b = *CurBlock;
    // Only a delimiter starting with an identifier character is checked. Example: a closing end is
    // rejected inside "blend" or "ending".
    if (!b.FirstIdentChars.Contains(static_cast<std::uint8_t>(r[0]))) return true;
    std::uint8_t before = q > 0 ? s[q - 1] : 0;
    return !b.OtherIdentChars.Contains(Ch(q + r.size())) && !b.OtherIdentChars.Contains(before);
  }

  // ---- nesting ----

  void MakeCurrent(int index) {
    CurNesting = index;
    // Element 0 of a chain is the innermost block. A block position out of range falls back to
    // block 0 instead of indexing past SyntaxBlocks.
    const TBlockInfo& link = scheme.NestingTable[static_cast<std::size_t>(index)][0];
    CurBlockIndex = link.BlockIndex;
    if (CurBlockIndex < 0 || static_cast<std::size_t>(CurBlockIndex) >= scheme.SyntaxBlocks.size())
      CurBlockIndex = 0;
    CurBlock = &scheme.SyntaxBlocks[static_cast<std::size_t>(CurBlockIndex)];
    CurDelimiter = link.DelimiterIndex;
    // Entering or leaving a block always restarts in normal scanning. The case flag and the
    // part-of-block flag are derived here, and Enter and Run may overwrite them.
    CurState = stNormal;
    CurCaseSensitive = CurBlock->CaseSensitive;
    CurPartOfBlock = CurDelimiter >= 0 && static_cast<std::size_t>(CurDelimiter) <
                                              CurBlock->BlockDelimiters.size()
                         ? CurBlock->BlockDelimiters[static_cast<std::size_t>(CurDelimiter)]
                               .DelimitersArePartOfBlock
                         : false;
  }

  const TBlockChain& Chain() const {
    return scheme.NestingTable[static_cast<std::size_t>(CurNesting)];
  }

  // Chains are interned. Reaching the same nesting again reuses the existing position, so two
  // lines with the same nesting and state produce the same line state number.
  bool Push(int blockIndex, int delimiterIndex) {
    const TBlockChain& cur = Chain();
    const TBlockInfo link{blockIndex, delimiterIndex};
    auto& table = scheme.NestingTable;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const TBlockChain& e = table[i];
      if (e.size() == cur.size() + 1 && e[0] == link &&
          std::equal(cur.begin(), cur.end(), e.begin() + 1)) {
        MakeCurrent(static_cast<int>(i));
        return true;
      }
    }
    // When the table is full, the push is refused and the scanner stays in the current block.
    if (table.size() >= kMaxNestingChains) return false;
    // The new chain is copied before push_back because cur refers into the table, which push_back
    // may reallocate.
    TBlockChain chain;
    chain.reserve(cur.size() + 1);
    chain.push_back(link);
    chain.insert(chain.end(), cur.begin(), cur.end());
    table.push_back(std::move(chain));
    MakeCurrent(static_cast<int>(table.size() - 1));
    return true;
  }

  void Pop() {
    const TBlockChain& cur = Chain();
    const auto& table = scheme.NestingTable;
    // The chain without its innermost link is looked up. If none is found, for example after
    // Prepare rebuilt the table, scanning falls back to the root chain at position 0.
    int found = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const TBlockChain& e = table[i];
      if (e.size() + 1 == cur.size() && std::equal(e.begin(), e.end(), cur.begin() + 1)) {
        found = static_cast<int>(i);
        break;
      }
    }
    MakeCurrent(found);
  }

  bool Enter(std::uint32_t code) {
    if (!Push(static_cast<int>((code >> 8) & 255), static_cast<int>(code & 255))) return false;
    // The switch code's flags replace the ones MakeCurrent derived, in the bit layout Prepare
    // packed: bit 17, bit 16, bits 8..15 block, bits 0..7 item.
    CurPartOfBlock = (code >> 17) & 1;
    CurCaseSensitive = (code >> 16) & 1;
    CurDelimiter = static_cast<int>(code & 255);
    return true;
  }

  bool BlockEndTest() {
    if (CurNesting == 0) return false;  // the root chain: nothing to leave
    const auto& delims = CurBlock->BlockDelimiters;
    if (CurDelimiter < 0 || static_cast<std::size_t>(CurDelimiter) >= delims.size()) return false;
    const std::string& r = delims[static_cast<std::size_t>(CurDelimiter)].RightDelimiter;
    if (r.empty()) return false;
    bool ended;
    // With part-of-block delimiters, the child has just scanned its right delimiter, so the test
    // looks behind CurPos. Otherwise the test looks ahead, and the block is left before the parent
    // scans the delimiter. That look-ahead comparison uses the case setting of block 0.
    if (CurPartOfBlock) {
      ended = MatchC(*CurBlock, r, CurBlock->CompareCaseSensitive);
    } else {
      ended = Compare(r, CurPos, scheme.SyntaxBlocks[0].CaseSensitive) &&
              RuleA(*CurBlock, s[CurPos], Ch(CurPos + r.size()));
    }
    if (ended) Pop();
    return ended;
  }

  // Block ends and switches at the current position; true asks for another pass here.
  bool BlockChecks() {
    // On a repeat pass the end test already ran in the pass that asked for the repeat, so it is
    // skipped once.
    if (!restartFlag) BlockEndTest();
    restartFlag = false;
    TSyntaxBlock& b = *CurBlock;
    bool switched = false;
    bool askRestart = false;
    // Only the first matching outer switch is taken. After entering, the new block is tested for
    // an immediate end. If it does not end, another pass is requested so the new block's own
    // switches are checked at this position.
    for (const auto& sw : b.OuterSwitches) {
      if (!MatchC(b, sw.Delimiter, b.CompareCaseSensitive)) continue;
      if (Enter(sw.Code)) {
        switched = true;
        if (!BlockEndTest()) askRestart = true;
      }
      break;
    }
    // This loop walks the switch list of the block that was current when BlockChecks began, even
    // if an outer switch has just changed CurBlock.
    for (const auto& sw : b.InnerSwitches) {
      if (!Compare(sw.Delimiter, CurPos, CurCaseSensitive)) continue;
      if (!RuleA(b, s[CurPos], Ch(CurPos + sw.Delimiter.size()))) continue;
      if (Enter(sw.Code)) switched = true;
      break;
    }
    // A repeat is also requested when no switch was taken but a block ended here, so the block now
    // current gets its own checks at the same position.
    if (askRestart || (!switched && BlockEndTest())) {
      restartFlag = true;
      return true;
    }
    return false;
  }

  // ---- scanners ----

  bool ScanComment() {
    const auto& b = *CurBlock;
    const bool cs = b.CompareCaseSensitive;
    // The first matching delimiter wins, tried in this order: multi-line, full-line, single-line.
    // A single-line or full-line comment takes the rest of the line. A multi-line comment records
    // its compiled item so ScanInComment can find the matching right delimiter.
    if (b.UseMultiLineComments) {
      for (std::size_t i = 0; i < b.CompiledMultiLineComments.size(); ++i) {
        const auto& d = b.CompiledMultiLineComments[i].Delimiter;
        if (!MatchA(b, d, cs)) continue;
        CurPos += d.size();
        CurToken = tkMultiLineComment;
        CurState = stComment;
        CurItem = static_cast<int>(i);
        return true;
      }
    }
    // A full-line comment is recognised only while the line has held nothing but whitespace so
    // far.
    if (b.UseFullLineComments && FullLineCommentAllowed) {
      for (std::size_t i = 0; i < b.CompiledFullLineComments.size(); ++i) {
        if (!MatchA(b, b.CompiledFullLineComments[i].Delimiter, cs)) continue;
        CurPos = n;
        CurToken = tkFullLineComment;
        CurItem = static_cast<int>(i);
        return true;
      }
    }
    if (b.UseSingleLineComments) {
      for (std::size_t i = 0; i < b.CompiledSingleLineComments.size(); ++i) {
        if (!MatchA(b, b.CompiledSingleLineComments[i].Delimiter, cs)) continue;
        CurPos = n;
        CurToken = tkSingleLineComment;
        CurState = stNormal;
        CurItem = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  bool ScanString() {
    const auto& b = *CurBlock;
    const bool cs = b.CompareCaseSensitive;
    if (b.UseMultiLineStrings) {
      for (std::size_t i = 0; i < b.CompiledMultiLineStrings.size(); ++i) {
        const auto& d = b.CompiledMultiLineStrings[i].Delimiter;
        if (!MatchA(b, d, cs)) continue;
        CurPos += d.size();
        CurToken = tkMultiLineString;
        CurState = stMultiLineString;
        CurItem = static_cast<int>(i);
        return true;
      }
    }
    if (b.UseSingleLineStrings) {
      for (std::size_t i = 0; i < b.CompiledSingleLineStrings.size(); ++i) {
        const auto& d = b.CompiledSingleLineStrings[i].Delimiter;
        if (!Compare(d, CurPos, cs)) continue;
        // Rule B: a delimiter ending in a non-identifier character may follow a word.
        if (b.FirstIdentChars.Contains(s[CurPos]) &&
            b.OtherIdentChars.Contains(static_cast<std::uint8_t>(d.back())) &&
            b.OtherIdentChars.Contains(Ch(CurPos + d.size())))
          continue;
        CurPos += d.size();
        CurToken = tkSingleLineString;
        // When the opening delimiter ends the line, the state stays normal and the string does not
        // carry into the next line.
        if (CurPos < n) CurState = stString;
        CurItem = static_cast<int>(i);
        return true;
      }
    }
    return false;
  }

  bool ScanDigits() {
    std::size_t start = CurPos;
    while (CurPos < n && IsDigit(s[CurPos])) ++CurPos;
    if (CurPos == start) return false;
    CurToken = tkInteger;
    return true;
  }

  bool ScanNumber() {
    // Examples: 3.14e+2 is a float. 5. is a float. In 12e the e is not followed by digits, so the
    // scan returns to before the e and 12 stays an integer.
    if (!ScanDigits()) return false;
    bool floating = false;
    if (Ch(CurPos) == '.') {
      ++CurPos;
      while (CurPos < n && IsDigit(s[CurPos])) ++CurPos;
      floating = true;
    }
    if (Ch(CurPos) == 'e' || Ch(CurPos) == 'E') {
      std::size_t atE = CurPos++;
      if (Ch(CurPos) == '+' || Ch(CurPos) == '-') ++CurPos;
      if (CurPos < n && IsDigit(s[CurPos])) {
        while (CurPos < n && IsDigit(s[CurPos])) ++CurPos;
        floating = true;
      } else {
        CurPos = atE;
      }
    }
    CurToken = floating ? tkFloat : tkInteger;
    return true;
  }

  bool ScanHexRun() {
    std::size_t start = CurPos;
    while (CurPos < n && IsHexDigit(s[CurPos])) ++CurPos;
    if (CurPos == start) return false;
    CurToken = tkHex;
    return true;
  }

  // Returns true when a prefix matched (with or without a number after it).
  bool ScanPrefixedNumber() {
    const auto& b = *CurBlock;
    for (std::size_t i = 0; i < b.CompiledNumPrefixes.size(); ++i) {
      const auto& d = b.CompiledNumPrefixes[i].Delimiter;
      if (!Compare(d, CurPos, b.CompareCaseSensitive)) continue;
      CurPos += d.size();
      bool found;
      // Example with prefix 0x: in 0x1F the digit 1 is read as a number and the hex run F turns it
      // into tkHex. In 0x12 no hex letter follows, so it stays tkInteger. 0xFF fails the decimal
      // scan and is read as a hex run. A prefix followed by neither counts as a matched symbol,
      // and the prefix stays consumed.
      if (ScanNumber()) {
        found = true;
        if (CurToken == tkInteger) ScanHexRun();
      } else {
        found = ScanHexRun();
      }
      if (found) {
        CurState = stNormal;
        CurItem = static_cast<int>(i);
      } else {
        CurToken = tkSymbol;
      }
      return true;
    }
    return false;
  }

  bool ScanNumSuffix() {
    const auto& b = *CurBlock;
    for (std::size_t i = 0; i < b.CompiledNumSuffixes.size(); ++i) {
      const auto& d = b.CompiledNumSuffixes[i].Delimiter;
      if (!Compare(d, CurPos, b.CompareCaseSensitive)) continue;
      CurPos += d.size();
      CurItem = static_cast<int>(i);
      return true;
    }
    return false;
  }

  void ScanSuffixes() {
    // Only the first suffix is read unless UseMultipleNumSuffixes is set. With suffixes U and L,
    // "10UL" then takes both.
    if (ScanNumSuffix() && CurBlock->UseMultipleNumSuffixes)
      while (ScanNumSuffix()) {
      }
  }

  bool ScanAffixedNumber() {
    const auto& b = *CurBlock;
    const std::size_t start = CurPos;
    // In composed mode any prefix from NumPrefixes may combine with any chain of suffixes.
    // Otherwise each NumPrefixesSuffixes item pairs its own left and right delimiter around a hex
    // run, and on a failed pair CurPos rewinds before the next item is tried.
    const bool composed = b.UsePrefixedSuffixedNumbers && b.UsePSNumComposition;
    if (b.UsePrefixedSuffixedNumbers) {
      if (!b.UsePSNumComposition) {
        for (std::size_t i = 0; i < b.NumPrefixesSuffixes.size(); ++i) {
          const auto& item = b.NumPrefixesSuffixes[i];
          if (!Compare(item.LeftDelimiter, CurPos, b.CompareCaseSensitive)) continue;
          CurPos += item.LeftDelimiter.size();
          if (ScanHexRun() && Compare(item.RightDelimiter, CurPos, b.CompareCaseSensitive)) {
            CurPos += item.RightDelimiter.size();
            CurState = stNormal;
            CurItem = static_cast<int>(i);
            return true;
          }
          CurPos = start;
        }
      } else if (ScanPrefixedNumber()) {
        ScanSuffixes();
        return true;
      }
    }
    // In composed mode, a plain prefix was already tried above and is not tried again here.
    if (!composed && b.UsePrefixedNumbers && ScanPrefixedNumber()) return true;
    if (b.UseSuffixedNumbers && CurPos < n && IsDigit(s[CurPos])) {
      ScanNumber();
      const std::size_t afterNumber = CurPos;
      ScanSuffixes();
      // A number with no suffix is not claimed here. The position rewinds so ScanNormal's plain
      // ScanNumber can read it.
      if (CurPos != afterNumber) return true;
    }
    CurPos = start;
    return false;
  }

  bool ScanLineDirective() {
    const auto& b = *CurBlock;
    // An empty prefix never matches, because Compare rejects empty delimiters.
    if (!Compare(b.LineDirectivePrefix, CurPos, b.CompareCaseSensitive)) return false;
    CurPos += b.LineDirectivePrefix.size();
    // DirectiveSeen lets a multi-line comment that closes later on this line return to directive
    // scanning.
    DirectiveSeen = true;
    CurToken = tkDirective;
    if (CurPos < n) CurState = stDirective;
    return true;
  }

  bool IdentRun() {
    const auto& b = *CurBlock;
    if (CurPos >= n || !b.FirstIdentChars.Contains(s[CurPos])) return false;
    ++CurPos;
    while (CurPos < n && b.OtherIdentChars.Contains(s[CurPos])) ++CurPos;
    return true;
  }

  // The first keyword set holding the word, or -1.
  int KeywordSetOf(std::size_t start, std::size_t end) {
    const auto& b = *CurBlock;
    // Every set's bucket for the first character is checked before the comma-wrapped key is built,
    // so most words cost no string search.
    if (b.CompiledKeywordSets.empty() || end <= start) return -1;
    std::uint8_t first = b.CaseSensitive ? s[start] : AsciiLower(s[start]);
    bool any = false;
    for (const auto& set : b.CompiledKeywordSets)
      if (!set.Entries[first].empty()) {
        any = true;
        break;
      }
    if (!any) return -1;
    // Example: the word If in a case-insensitive block becomes ",if,", which is found inside
    // ",if,in,". The first set that holds the word wins.
    keyBuffer.assign(1, ',');
    keyBuffer.append(reinterpret_cast<const char*>(s) + start, end - start);
    keyBuffer += ',';
    if (!b.CaseSensitive)
      for (auto& c : keyBuffer) c = static_cast<char>(AsciiLower(static_cast<std::uint8_t>(c)));
    for (std::size_t k = 0; k < b.CompiledKeywordSets.size(); ++k) {
      const std::string& entry = b.CompiledKeywordSets[k].Entries[first];
      if (entry.size() >= keyBuffer.size() && entry.find(keyBuffer) != std::string::npos)
        return static_cast<int>(k);
    }
    return -1;
  }

  bool ScanIdentifier() {
    const auto& b = *CurBlock;
    const bool cs = b.CompareCaseSensitive;
    const std::size_t start = CurPos;
    bool found = false;
    if (b.UsePrefixedSuffixedIdentifiers) {
      // Tried in this order: prefix and suffix pairs, then prefixes, then a plain identifier with
      // an optional suffix. Each failed try rewinds to start.
      for (std::size_t i = 0; i < b.IdentPrefixesSuffixes.size() && !found; ++i) {
        const auto& item = b.IdentPrefixesSuffixes[i];
        if (!Compare(item.LeftDelimiter, CurPos, cs)) continue;
        CurPos += item.LeftDelimiter.size();
        if (IdentRun() && Compare(item.RightDelimiter, CurPos, cs)) {
          CurPos += item.RightDelimiter.size();
          CurItem = static_cast<int>(i);
          found = true;
        } else {
          CurPos = start;
        }
      }
    }
    if (!found && b.UsePrefixedIdentifiers) {
      for (std::size_t i = 0; i < b.CompiledIdentPrefixes.size() && !found; ++i) {
        const auto& d = b.CompiledIdentPrefixes[i].Delimiter;
        if (!Compare(d, CurPos, cs)) continue;
        CurPos += d.size();
        if (IdentRun()) {
          CurItem = static_cast<int>(i);
          found = true;
        } else {
          CurToken = tkSymbol;
        }
      }
    }
    if (!found) {
      found = IdentRun();
      if (found && b.UseSuffixedIdentifiers) {
        for (std::size_t i = 0; i < b.CompiledIdentSuffixes.size(); ++i) {
          const auto& d = b.CompiledIdentSuffixes[i].Delimiter;
          if (!Compare(d, CurPos, cs)) continue;
          CurPos += d.size();
          CurItem = static_cast<int>(i);
          break;
        }
      }
    }
    if (!found) {
      CurPos = start;
      return false;
    }
    // The whole span is looked up as a keyword, including any prefix or suffix.
    int set = b.UseKeywords ? KeywordSetOf(start, CurPos) : -1;
    if (set >= 0) {
      CurToken = tkKeyword;
      CurItem = set;
    } else {
      CurToken = tkIdentifier;
    }
    CurState = stNormal;
    return true;
  }

  void ScanNormal() {
    const auto& b = *CurBlock;
    std::uint8_t c = s[CurPos];
    // Bytes 1..32 form one whitespace run. Byte 0 is not whitespace here.
    if (c >= 1 && c <= 32) {
      while (CurPos < n && s[CurPos] >= 1 && s[CurPos] <= 32) ++CurPos;
      CurToken = tkText;
      return;
    }
    // A run of characters that no block uses becomes one symbol token, ahead of any other scanner.
    if (scheme.PlainSymbolChars.Contains(c)) {
      while (CurPos < n && scheme.PlainSymbolChars.Contains(s[CurPos])) ++CurPos;
      CurToken = tkSymbol;
      return;
    }
    if (b.UseComments && ScanComment()) return;
    if (b.UseStrings && ScanString()) return;
    if (b.UseNumbers) {
      if (ScanAffixedNumber() || ScanNumber()) return;
    } else if (ScanDigits()) {
      CurToken = tkInteger;
      return;
    }
    if (b.UseLineDirectives && DirectiveAllowed && ScanLineDirective()) return;
    if (ScanIdentifier()) return;
    // A byte no scanner claims is consumed alone. It is a symbol if it is ASCII punctuation, and
    // otherwise keeps the tkText that Run set.
    ++CurPos;
    if (IsSymbolChar(c)) CurToken = tkSymbol;
  }

  void ScanInComment() {
    CurToken = tkMultiLineComment;
    const auto& b = *CurBlock;
    const std::string* r = nullptr;
    if (CurItem >= 0 && static_cast<std::size_t>(CurItem) < b.CompiledMultiLineComments.size()) {
      auto pos = static_cast<std::size_t>(
          b.CompiledMultiLineComments[static_cast<std::size_t>(CurItem)].Position);
      if (pos < b.MultiLineCommentDelimiters.size())
        r = &b.MultiLineCommentDelimiters[pos].RightDelimiter;
    }
    // Without a closing delimiter, or when the first occurrence is glued to a word, the rest of
    // the line stays comment. The state then carries into the next line.
    std::size_t q = r ? Find(*r) : std::string_view::npos;
    if (q == std::string_view::npos || !AcceptClose(*r, q)) {
      CurPos = n;
      return;
    }
    CurPos = q + r->size();
    // A comment that closes inside a directive hands the rest of the line back to the directive.
    CurState = (DirectiveSeen && CurPos < n) ? stDirective : stNormal;
  }

  void ScanInString() {
    const bool single = CurState == stString;
    CurToken = single ? tkSingleLineString : tkMultiLineString;
    const auto& b = *CurBlock;
    const auto& compiled = single ? b.CompiledSingleLineStrings : b.CompiledMultiLineStrings;
    const auto& collection = single ? b.SingleLineStringDelimiters : b.MultiLineStringDelimiters;
    const std::string* r = nullptr;
    if (CurItem >= 0 && static_cast<std::size_t>(CurItem) < compiled.size()) {
      auto pos = static_cast<std::size_t>(compiled[static_cast<std::size_t>(CurItem)].Position);
      if (pos < collection.size()) r = &collection[pos].RightDelimiter;
    }
    std::size_t q = r ? Find(*r) : std::string_view::npos;
    if (q == std::string_view::npos || !AcceptClose(*r, q)) {
      CurPos = n;
      // At the end of the line a single-line string is closed, unless the line ends with the meta
      // symbol and wrapping with it is enabled. ParseLine rejects empty text, so s[n - 1] exists.
      if (single)
        CloseStringPending = !(b.UseMetaSymbol && b.UseMetaToWrapLines &&
                               s[n - 1] == static_cast<std::uint8_t>(b.MetaSymbol));
      return;
    }
    const auto meta = static_cast<std::uint8_t>(b.MetaSymbol);
    if (b.UseMetaSymbol && q > CurPos && s[q - 1] == meta) {
      // This counts the meta symbols directly before the delimiter, going down to one byte before
      // CurPos.
      std::size_t lowest = CurPos > 0 ? CurPos - 1 : 0;
      std::size_t count = 0;
      for (std::size_t j = q - 1;; --j) {
        if (s[j] != meta) break;
        ++count;
        if (j == lowest) break;
      }
      // An even count means the meta symbols escape each other and the delimiter closes the
      // string. Example: in "a\"b" the scan starts at a, finds the quote at 3 with one backslash
      // before it, moves to 4, and closes at the quote at 5.
      if (count % 2 == 0) {
        CurPos = q + r->size();
        CurState = stNormal;
      } else {
        CurPos = q + 1;  // the escaped delimiter's first character stays in the string
        if (CurPos >= n) CurState = stNormal;
      }
      return;
    }
    CurPos = q + r->size();
    CurState = stNormal;
  }

  void ScanInDirective() {
    const auto& b = *CurBlock;
    // A directive advances one byte per token so that a comment starting anywhere inside it is
    // still recognised.
    if (b.UseComments && ScanComment()) return;
    CurToken = tkDirective;
    ++CurPos;
    // The directive carries into the next line only when the line ends with the meta symbol and
    // wrapping with it is enabled.
    if (CurPos == n)
      CurState = (b.UseMetaSymbol && b.UseMetaToWrapLines &&
                  s[n - 1] == static_cast<std::uint8_t>(b.MetaSymbol))
                     ? stDirective
                     : stNormal;
  }

  void ScanToken() {
    switch (CurState) {
      case stComment: ScanInComment(); break;
      case stString:
      case stMultiLineString: ScanInString(); break;
      case stDirective: ScanInDirective(); break;
      default: ScanNormal(); break;
    }
  }

  // ---- styles and reports ----

  std::uint8_t StyleOf(int kind) const {
    const auto& b = *CurBlock;
    int v;
    switch (kind) {
      case tkSingleLineComment:
        v = ItemFontID(b.CompiledSingleLineComments, b.SingleLineCommentDelimiters, CurItem);
        break;
      case tkMultiLineComment:
        v = ItemFontID(b.CompiledMultiLineComments, b.MultiLineCommentDelimiters, CurItem);
        break;
      case tkDirective: v = b.UseLineDirectives ? b.FIDirective : b.FIText; break;
      case tkFullLineComment:
        v = ItemFontID(b.CompiledFullLineComments, b.FullLineCommentDelimiters, CurItem);
        break;
      case tkSingleLineString:
        v = ItemFontID(b.CompiledSingleLineStrings, b.SingleLineStringDelimiters, CurItem);
        break;
      case tkMultiLineString:
        v = ItemFontID(b.CompiledMultiLineStrings, b.MultiLineStringDelimiters, CurItem);
        break;
      case tkInteger: v = b.UseNumbers ? b.FIIntNum : b.FIText; break;
      case tkFloat: v = b.UseNumbers ? b.FIFloatNum : b.FIText; break;
      case tkHex: v = b.UseNumbers ? b.FIHexNum : b.FIText; break;
      case tkIdentifier: v = b.UseIdentifiers ? b.FIIdentifier : b.FIText; break;
      case tkKeyword: {
        v = -1;
        if (CurItem >= 0 && static_cast<std::size_t>(CurItem) < b.CompiledKeywordSets.size()) {
          auto pos = static_cast<std::size_t>(
              b.CompiledKeywordSets[static_cast<std::size_t>(CurItem)].Position);
          if (pos < b.KeywordSets.size()) v = b.KeywordSets[pos].FontID;
        }
        break;
      }
      case tkSymbol: v = b.UseSymbols ? b.FISymbol : b.FIText; break;
      default: v = b.FIText; break;
    }
    // Font IDs keep only their low 8 bits, so -1 becomes 255 and falls back to FIText. An FIText
    // of -1 likewise stays 255.
    auto style = static_cast<std::uint8_t>(v & 255);
    return style == 255 ? static_cast<std::uint8_t>(b.FIText & 255) : style;
  }

  void Fill(std::size_t from, std::size_t to, std::uint8_t style) {
    // The styles buffer may be shorter than the text. Characters beyond its end get no style.
    if (to > styles.size()) to = styles.size();
    if (from < to) std::memset(styles.data() + from, style, to - from);
  }

  void Report() {
    if (!parser.OnGetToken) return;
    std::string_view token(reinterpret_cast<const char*>(s) + runStart, CurPos - runStart);
    // Pieces scanned in a carried state are joined. A string such as "a\"b" scanned in three
    // rounds is reported once, as a whole, when the state returns to normal.
    if (stateBeforeToken != stNormal)
      pending.append(token);
    else
      pending.assign(token);
    if (CurState == stNormal) parser.OnGetToken(parser, CurToken, pending);
    stateBeforeToken = CurState;
  }

  // ---- the line ----

  std::uint32_t Run(std::uint32_t startState) {
    // Line state layout: bits 24..31 nesting chain, 23 part-of-block, 22 case, 16..21 delimiter
    // item (6 bits), 8..15 scan state, 0..7 item. A chain number past the table's end starts from
    // the root.
    int nesting = static_cast<int>(startState >> 24);
    if (static_cast<std::size_t>(nesting) >= scheme.NestingTable.size()) nesting = 0;
    MakeCurrent(nesting);
    CurPartOfBlock = (startState >> 23) & 1;
    CurCaseSensitive = (startState >> 22) & 1;
    CurDelimiter = static_cast<int>((startState >> 16) & 63);
    CurState = static_cast<int>((startState >> 8) & 255);
    if (CurState > stDirective) CurState = stNormal;
    CurItem = static_cast<int>(startState & 255);
    stateBeforeToken = CurState;

    std::size_t restartPos = 0;
    int restarts = 0;
    for (;;) {
      // Reset each round, so a byte that no scanner names is styled as text.
      if (CurPos < n) CurToken = tkText;
      if (CurState == stNormal && BlockChecks()) {
        if (restartPos != CurPos) {
          restartPos = CurPos;
          restarts = 0;
        }
        // A pass that asks for a repeat scans nothing. After 64 repeats at one position the scan
        // goes ahead anyway.
        if (++restarts <= kMaxRestartsAtOnePosition) continue;
      }
      // Set when a single-line string reached the line end. The state is cleared here, after
      // CurPos has reached n, so the returned state is normal.
      if (CloseStringPending) {
        CloseStringPending = false;
        CurState = stNormal;
      }
      if (CurPos >= n) break;
      const std::size_t before = CurPos;
      const int stateBefore = CurState;
      ScanToken();
      if (CurPos == before && CurState == stateBefore) ++CurPos;  // never stall on odd schemes
      DirectiveAllowed = DirectiveAllowed && CurToken <= tkDirective;
      FullLineCommentAllowed = FullLineCommentAllowed && CurToken == tkText;
      // The style comes from the block current after the token was scanned.
      Fill(runStart, CurPos, StyleOf(CurToken));
      Report();
      runStart = CurPos;
    }
    return (static_cast<std::uint32_t>(CurNesting) << 24) |
           (static_cast<std::uint32_t>(CurPartOfBlock) << 23) |
           (static_cast<std::uint32_t>(CurCaseSensitive) << 22) |
           ((static_cast<std::uint32_t>(CurDelimiter) & 63u) << 16) |
           ((static_cast<std::uint32_t>(CurState) & 255u) << 8) |
           (static_cast<std::uint32_t>(CurItem) & 255u);
  }
};

std::uint32_t TSyntaxParser::ParseLine(std::string_view text, std::uint32_t startState,
                                       std::string& styles) {
  // An empty line passes its start state through unchanged, so an open comment or string continues
  // past blank lines.
  if (styles.empty() || text.empty() || scheme_.SyntaxBlocks.empty()) return startState;
  // Each call builds its own Scanner. Apart from new interned chains, a scan leaves the parser and
  // scheme as it found them.
  Scanner scanner(*this, text, styles);
  return scanner.Run(startState);
}
