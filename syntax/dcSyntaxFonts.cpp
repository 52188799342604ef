// Resolving the font and background of every style, from the scheme, the parser's default
// attribute and, when the parser uses them, the editors' global text styles.
#include <vector>

#include "MemoEnvOptions.h"
#include "dcSyntax.h"

namespace {

// Selects which default flag of a text style BlockTextStyle checks: UseDefFont for the font,
// UseDefBack for the background.
enum class Flavour { Font, Back };

// The text style of the block an entry belongs to, walking up through parent blocks while a
// block's text style itself defers to the default.
const TAttrItem* BlockTextStyle(const TSyntaxScheme& scheme, const TAttrItem& entry, Flavour f) {
  // Blocks already passed. Meeting one again means the ParentID links form a loop, so the walk
  // returns nullptr instead of cycling forever.
  std::vector<const TSyntaxBlock*> visited;
  int id = entry.BlockID;
  for (;;) {
    const TSyntaxBlock* block = scheme.FindBlockByID(id);
    if (!block) return nullptr;
    for (auto* v : visited)
      if (v == block) return nullptr;
    visited.push_back(block);
    // A negative FIText means the block names no text style, so the walk moves to the parent.
    // Example: an entry in block 2 whose text style 5 defers its font, under block 1 whose text
    // style 3 does not. The font result is style 3.
    if (block->FIText >= 0) {
      const TAttrItem* t = scheme.FontTable.FindByFontID(block->FIText);
      if (t && !(f == Flavour::Font ? t->UseDefFont : t->UseDefBack)) return t;
    }
    id = block->ParentID;
  }
}

// Only the name and height move. The target keeps its colour and font style, which the callers
// resolve separately.
void TakeNameAndSize(TFont& target, const TFont& source) {
  target.Name = source.Name;
  target.SetHeight(source.Height());
}

}  // namespace

void TSyntaxScheme::UpdateFonts() {
  // Indices that no entry claims stay null, and the parser's style queries map null to
  // SubstituteAttr.
  StyleTable.fill(nullptr);
  const TMemoEnvOptions& global = MemoEnvOptions();
  const bool useGlobal = useGlobalOptions_;

  TFont defFont;  // name and size of the defaults
  TColor defColor;
  TColor defBack;
  if (parser_) {
    const TDefAttrItem& def = parser_->DefaultAttr();
    defFont = def.Font;
    defColor = def.Font.Color;
    defBack = def.BackColor;
    // With global options on, the editor-wide font name and size replace the parser's. Colour and
    // background stay the parser's unless a "Whitespace" style is found below.
    if (useGlobal) TakeNameAndSize(defFont, global.Font);
  } else {
    defFont.Name = "Courier New";
    defFont.SetSize(10);
    defColor = clWindowText;
    defBack = clWindow;
  }
  if (useGlobal) {
    if (const TTextStyle* ws = global.FindStyle("Whitespace")) {
      defColor = ws->Font.Color;
      // UseMemoColor means the style takes the editor's background colour instead of its own.
      defBack = ws->UseMemoColor ? global.Color : ws->Color;
    }
  }

  auto resolvePrivate = [&](TAttrItem& attr, const TTextStyle* style, TFontStyles fontStyle) {
    TakeNameAndSize(attr.UsedFont, defFont);
    attr.UsedFont.Color = style ? style->Font.Color : defColor;
    attr.UsedFont.Style = fontStyle;
    attr.UsedBack = defBack;
  };
  // The URL style is always underlined. Its colour comes from the global style named by its
  // GlobalAttrID whenever one is found, and this lookup happens whether or not global options are
  // on.
  resolvePrivate(UrlAttr, global.FindStyle(UrlAttr.GlobalAttrID), {TFontStyle::fsUnderline});
  resolvePrivate(SubstituteAttr,
                 useGlobal ? global.FindStyle(SubstituteAttr.GlobalAttrID) : nullptr, {});

  StyleTable[kUrlStyle] = &UrlAttr;
  // With no font table, every unclaimed index resolves to SubstituteAttr through the null entries.
  // Index 0 and the URL index are set explicitly.
  if (FontTable.empty()) {
    StyleTable[0] = &SubstituteAttr;
    return;
  }

  for (std::size_t i = 0; i < FontTable.size(); ++i) {
    TAttrItem& e = FontTable[i];
    // An entry whose FontID is 12 replaces the URL style set above. Among entries sharing a
    // FontID, the later one ends up in StyleTable.
    if (e.FontID >= 0 && e.FontID <= 255) StyleTable[static_cast<std::size_t>(e.FontID)] = &e;

    // The stored font is the starting point. Name and size may be replaced just below, and colour
    // and style are settled after the background.
    e.UsedFont = e.Font;
    if (e.UseDefFont) {
      const TAttrItem* t = BlockTextStyle(*this, e, Flavour::Font);
      TakeNameAndSize(e.UsedFont, t ? t->Font : defFont);
    }

    if (e.UseDefBack) {
      const TAttrItem* t = BlockTextStyle(*this, e, Flavour::Back);
      e.UsedBack = t ? t->UsedBack : defBack;
    } else {
      e.UsedBack = e.BackColor;
    }

    const TTextStyle* gs = useGlobal ? global.FindStyle(e.GlobalAttrID) : nullptr;
    if (gs) {
      e.UsedFont.Color = gs->Font.Color;
      e.UsedFont.Style = gs->Font.Style;
      defBack = gs->UseMemoColor ? global.Color : gs->Color;
    } else {
      e.UsedFont.Color = e.Font.Color;
      e.UsedFont.Style = e.Font.Style;
    }
  }
}
