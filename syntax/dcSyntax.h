// Data-driven syntax highlighting: a scheme describes a language (dcSyntaxModel.h), Prepare
// compiles it into lookup tables, and TSyntaxParser classifies one line at a time into style
// indexes, carrying a 32-bit state from the end of one line to the start of the next.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dcSyntaxModel.h"

class TSyntaxParser;

// A scheme file could not be opened or written.
class ESchemeFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSyntaxScheme {
 public:
  explicit TSyntaxScheme(TSyntaxParser* owner = nullptr);
  TSyntaxScheme(const TSyntaxScheme&) = delete;
  TSyntaxScheme& operator=(const TSyntaxScheme&) = delete;

  // Stored properties.
  std::string Name;
  std::vector<TSyntaxBlock> SyntaxBlocks;  // [0] is the root block
  TFontList FontTable;
  int SyntaxVersion = 1;

  // Replaces this scheme by the one in the file. A file that cannot be opened throws
  // ESchemeFileError before anything changes; a syntax error shows the message box
  // "Can't read syntax scheme from file "path"." and rethrows, leaving the scheme as it was.
  void LoadFromFile(const std::string& fileName);
  // The same for text already in memory; sourceName stands in the message.
  void LoadFromText(const std::string& text, const std::string& sourceName);
  // Writes every stored property in declaration order, skipping those not stored.
  void SaveToFile(const std::string& fileName) const;
  std::string SaveToText() const;

  void Clear();  // no blocks, no styles, version 1
  // Copies the stored properties of source, then re-prepares (through the parser when owned).
  void Assign(const TSyntaxScheme& source);
  // Brings schemes written before version 2 up to date; the version becomes 3.
  void UpgradeVersion();
  // Compiles every block's lists and tables and computes PlainSymbolChars; refreshes the
  // owning parser's fonts.
  void Prepare();
  // Resolves UsedFont and UsedBack of every style and fills StyleTable.
  void UpdateFonts();

  bool UseGlobalOptions() const { return useGlobalOptions_; }
  void SetUseGlobalOptions(bool value) { useGlobalOptions_ = value; }
  TSyntaxParser* Parser() const { return parser_; }

  // Run-time members.
  TCharSet PlainSymbolChars;
  std::array<const TAttrItem*, 256> StyleTable{};
  TAttrItem UrlAttr;
  TAttrItem SubstituteAttr;
  std::vector<TBlockChain> NestingTable;  // [0] is the root chain

  // The lowest block ID of 0..255 that no block uses (0 when all are taken).
  int NewBlockID() const;
  // The first block with this ID, or nullptr.
  const TSyntaxBlock* FindBlockByID(int id) const;

 private:
  TSyntaxParser* parser_;
  bool useGlobalOptions_ = false;
};

// The fallback font and background of a parser. UseDefFont and UseDefBack stay true.
class TDefAttrItem : public TAttrItem {
 public:
  TDefAttrItem();
};

// The parser interface the editors call, line by line.
class TSimpleParser {
 public:
  virtual ~TSimpleParser() = default;

  virtual void SetLinePos(int lineIndex) { linePos_ = lineIndex; }
  virtual const TFont& GetStyleFont(int styleIndex) = 0;
  virtual bool GetStyleBackColor(int styleIndex, TColor& color) = 0;
  // Scans one line, writes a style byte per character into styles, returns the end state.
  virtual std::uint32_t ParseLine(std::string_view text, std::uint32_t startState,
                                  std::string& styles) = 0;
  // styles := as many zero bytes as text has characters.
  virtual void InitStyleString(int lineIndex, std::string_view text, std::string& styles);

  // Editors attached to the parser hear of changes that need a redraw or re-parse.
  using TChangeListener = std::function<void()>;
  int AddChangeListener(TChangeListener listener);
  void RemoveChangeListener(int id);
  void NotifyChanged();

 protected:
  int linePos_ = 0;

 private:
  std::vector<std::pair<int, TChangeListener>> listeners_;
  int nextListenerId_ = 1;
};

class TSyntaxParser : public TSimpleParser {
 public:
  TSyntaxParser();
  ~TSyntaxParser() override;
  TSyntaxParser(const TSyntaxParser&) = delete;
  TSyntaxParser& operator=(const TSyntaxParser&) = delete;

  TSyntaxScheme& SyntaxScheme() { return scheme_; }
  const TSyntaxScheme& SyntaxScheme() const { return scheme_; }
  void SetSyntaxScheme(const TSyntaxScheme& scheme);  // Clear, Assign, Reset

  const TDefAttrItem& DefaultAttr() const { return defaultAttr_; }
  void SetDefaultAttr(const TAttrItem& attr);  // copies it and refreshes the fonts

  bool UseGlobalOptions() const { return scheme_.UseGlobalOptions(); }
  void SetUseGlobalOptions(bool value);

  // Reports each completed token: its kind and its text (pieces of a multi-line construct are
  // joined until the construct ends on the line).
  std::function<void(TSyntaxParser& sender, int tokenID, const std::string& tokenStr)> OnGetToken;

  const TFont& GetStyleFont(int styleIndex) override;
  bool GetStyleBackColor(int styleIndex, TColor& color) override;
  std::uint32_t ParseLine(std::string_view text, std::uint32_t startState,
                          std::string& styles) override;

  // Re-prepares the scheme and returns the scan state to the root block.
  void Reset();
  // Unless an update is in progress: resolves the fonts and tells the attached editors.
  void RefreshFonts();
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

  // Called for every parser when the global editor options change.
  void GlobalOptionsChanged();

 private:
  struct Scanner;
  friend struct Scanner;

  TSyntaxScheme scheme_;
  TDefAttrItem defaultAttr_;
  int updateCount_ = 0;
};
