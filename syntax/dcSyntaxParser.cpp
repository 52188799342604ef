// TSyntaxParser: the life of a parser, style queries, and the process-wide parser list that
// global option changes are broadcast through. The scan itself is in dcSyntaxScan.cpp.
#include <algorithm>
#include <mutex>

#include "MemoEnvOptions.h"
#include "dcSyntax.h"

namespace {

// A function-local static is constructed on first use, so parsers created during static
// initialisation still find a ready mutex.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::vector<TSyntaxParser*>& Registry() {
  static std::vector<TSyntaxParser*> parsers;
  return parsers;
}

}  // namespace

void MemoEnvOptionsChanged() {
  std::vector<TSyntaxParser*> parsers;
  {
    std::lock_guard lock(RegistryMutex());
    // The list is copied under the lock and the callbacks run without it. A parser constructed or
    // destroyed inside a callback therefore does not block on the mutex.
    parsers = Registry();
  }
  for (auto* p : parsers) p->GlobalOptionsChanged();
}

TDefAttrItem::TDefAttrItem() {
  Font.Name = "Courier New";
  Font.SetSize(10);
  BackColor = clWindow;
}

void TSimpleParser::InitStyleString(int, std::string_view text, std::string& styles) {
  // One style byte per character, all style 0, which is the index the scheme reserves for
  // SubstituteAttr when the font table is empty.
  styles.assign(text.size(), '\0');
}

int TSimpleParser::AddChangeListener(TChangeListener listener) {
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void TSimpleParser::RemoveChangeListener(int id) {
  // Removing an id that is not registered leaves the list unchanged.
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void TSimpleParser::NotifyChanged() {
  auto copy = listeners_;  // a listener may detach itself
  // Because the loop walks a copy, a listener removed during the loop is still called in this
  // round.
  for (auto& l : copy) l.second();
}

// Binding the scheme to this parser lets the scheme's Prepare call back into RefreshFonts. Reset
// therefore compiles the scheme and resolves its fonts at once, after the parser is already
// registered for global broadcasts.
TSyntaxParser::TSyntaxParser() : scheme_(this) {
  {
    std::lock_guard lock(RegistryMutex());
    Registry().push_back(this);
  }
  Reset();
}

TSyntaxParser::~TSyntaxParser() {
  std::lock_guard lock(RegistryMutex());
  std::erase(Registry(), this);
}

void TSyntaxParser::SetSyntaxScheme(const TSyntaxScheme& scheme) {
  // Without this guard, Clear would empty the source before Assign reads it.
  if (&scheme == &scheme_) return;
  scheme_.Clear();
  scheme_.Assign(scheme);  // Assign resets through this parser
}

void TSyntaxParser::SetDefaultAttr(const TAttrItem& attr) {
  defaultAttr_.AssignStored(attr);
  // The parser's default attribute always defers name, size and background, whatever the copied
  // item had.
  defaultAttr_.UseDefFont = true;
  defaultAttr_.UseDefBack = true;
  RefreshFonts();
}

void TSyntaxParser::SetUseGlobalOptions(bool value) {
  // Setting the current value again skips the font refresh and the change notification.
  if (value == scheme_.UseGlobalOptions()) return;
  scheme_.SetUseGlobalOptions(value);
  RefreshFonts();
}

const TFont& TSyntaxParser::GetStyleFont(int styleIndex) {
  if (styleIndex >= 0 && styleIndex <= 255)
    if (const TAttrItem* a = scheme_.StyleTable[static_cast<std::size_t>(styleIndex)])
      return a->UsedFont;
  // Indices outside 0..255 and indices with no entry both get the substitute style's font.
  return scheme_.SubstituteAttr.UsedFont;
}

bool TSyntaxParser::GetStyleBackColor(int styleIndex, TColor& color) {
  const TAttrItem* a = nullptr;
  if (styleIndex >= 0 && styleIndex <= 255)
    a = scheme_.StyleTable[static_cast<std::size_t>(styleIndex)];
  // The colour is always filled, from the substitute style when no entry applies, so the result is
  // always true.
  color = a ? a->UsedBack : scheme_.SubstituteAttr.UsedBack;
  return true;
}

void TSyntaxParser::Reset() { scheme_.Prepare(); }

void TSyntaxParser::RefreshFonts() {
  // While an update is open, fonts are neither re-resolved nor announced. The refresh happens when
  // the count returns to zero.
  if (updateCount_ > 0) return;
  scheme_.UpdateFonts();
  NotifyChanged();
}

void TSyntaxParser::EndUpdate() {
  // EndUpdate never lets the count go below zero, and it still refreshes when called with no
  // update open.
  if (updateCount_ > 0) --updateCount_;
  RefreshFonts();
}

void TSyntaxParser::GlobalOptionsChanged() {
  // Parsers that ignore global options keep their fonts when the editor options change.
  if (UseGlobalOptions()) RefreshFonts();
}
