// Scheme files: the object text read into a scheme and written back from one.
//
// Reading is forgiving about single properties (an unknown name or a value of the wrong kind
// skips that property) and strict about the text itself (a syntax error aborts the load).
#include <fstream>
#include <sstream>
#include <variant>

#include "FileUtils.h"
#include "MessageHook.h"
#include "ObjectText.h"
#include "TextUtils.h"
#include "dcSyntax.h"

namespace {

// ---- property descriptors of a block, in the order they are written ----

using BlockMember = std::variant<std::string TSyntaxBlock::*, int TSyntaxBlock::*,
                                 bool TSyntaxBlock::*, char TSyntaxBlock::*,
                                 TDelimitersList TSyntaxBlock::*, TLineTokenList TSyntaxBlock::*,
                                 TBlockTokenList TSyntaxBlock::*, TKeywordSetList TSyntaxBlock::*>;

// Tells WriteBlock when to write a property. Always writes it every time. Differs writes it only
// when it differs from a default-constructed TSyntaxBlock. Flag writes it only when the bool
// member named by flag is true.
enum class Stored { Always, Differs, Flag };

// One entry serves both directions. Reading matches the entry's name without regard to case, and
// writing picks the value kind from the member's type.
struct BlockProperty {
  const char* name;
  BlockMember member;
  Stored stored;
  // Read only for Stored::Flag entries; the other entries leave it null.
  bool TSyntaxBlock::*flag = nullptr;  // with Stored::Flag
};

// Built once, on the first call. Its order is the order in which WriteBlock writes properties.
// Reading does not consult the flags, so a Flag property present in a file is read even when its
// flag is false. FirstIdentChars and OtherIdentChars are not in this table and are handled
// separately on both sides.
const std::vector<BlockProperty>& BlockProperties() {
  using B = TSyntaxBlock;
  static const std::vector<BlockProperty> props = {
      {"Name", &B::Name, Stored::Always},
      {"ID", &B::ID, Stored::Differs},
      {"ParentID", &B::ParentID, Stored::Differs},
      {"CaseSensitive", &B::CaseSensitive, Stored::Differs},
      {"UseMetaSymbol", &B::UseMetaSymbol, Stored::Differs},
      {"UseMetaToWrapLines", &B::UseMetaToWrapLines, Stored::Flag, &B::UseMetaSymbol},
      {"MetaSymbol", &B::MetaSymbol, Stored::Flag, &B::UseMetaSymbol},
      {"FIText", &B::FIText, Stored::Differs},
      {"FIIntNum", &B::FIIntNum, Stored::Differs},
      {"FIFloatNum", &B::FIFloatNum, Stored::Differs},
      {"FIHexNum", &B::FIHexNum, Stored::Differs},
      {"FIDirective", &B::FIDirective, Stored::Differs},
      {"FISymbol", &B::FISymbol, Stored::Differs},
      {"FIIdentifier", &B::FIIdentifier, Stored::Differs},
      {"UseSymbols", &B::UseSymbols, Stored::Differs},
      {"UseLineDirectives", &B::UseLineDirectives, Stored::Differs},
      {"UseComments", &B::UseComments, Stored::Differs},
      {"UseSingleLineComments", &B::UseSingleLineComments, Stored::Differs},
      {"UseMultiLineComments", &B::UseMultiLineComments, Stored::Differs},
      {"UseFullLineComments", &B::UseFullLineComments, Stored::Differs},
      {"UseStrings", &B::UseStrings, Stored::Differs},
      {"UseSingleLineStrings", &B::UseSingleLineStrings, Stored::Differs},
      {"UseMultiLineStrings", &B::UseMultiLineStrings, Stored::Differs},
      {"UseNumbers", &B::UseNumbers, Stored::Differs},
      {"UsePrefixedNumbers", &B::UsePrefixedNumbers, Stored::Differs},
      {"UseSuffixedNumbers", &B::UseSuffixedNumbers, Stored::Differs},
      {"UseMultipleNumSuffixes", &B::UseMultipleNumSuffixes, Stored::Flag, &B::UseSuffixedNumbers},
      {"UsePrefixedSuffixedNumbers", &B::UsePrefixedSuffixedNumbers, Stored::Differs},
      {"UsePSNumComposition", &B::UsePSNumComposition, Stored::Flag,
       &B::UsePrefixedSuffixedNumbers},
      {"UseIdentifiers", &B::UseIdentifiers, Stored::Differs},
      {"UsePrefixedIdentifiers", &B::UsePrefixedIdentifiers, Stored::Differs},
      {"UseSuffixedIdentifiers", &B::UseSuffixedIdentifiers, Stored::Differs},
      {"UsePrefixedSuffixedIdentifiers", &B::UsePrefixedSuffixedIdentifiers, Stored::Differs},
      {"UseKeywords", &B::UseKeywords, Stored::Differs},
      {"BlockDelimiters", &B::BlockDelimiters, Stored::Always},
      {"LineDirectivePrefix", &B::LineDirectivePrefix, Stored::Flag, &B::UseLineDirectives},
      {"SingleLineCommentDelimiters", &B::SingleLineCommentDelimiters, Stored::Flag,
       &B::UseSingleLineComments},
      {"MultiLineCommentDelimiters", &B::MultiLineCommentDelimiters, Stored::Flag,
       &B::UseMultiLineComments},
      {"FullLineCommentDelimiters", &B::FullLineCommentDelimiters, Stored::Flag,
       &B::UseFullLineComments},
      {"SingleLineStringDelimiters", &B::SingleLineStringDelimiters, Stored::Flag,
       &B::UseSingleLineStrings},
      {"MultiLineStringDelimiters", &B::MultiLineStringDelimiters, Stored::Flag,
       &B::UseMultiLineStrings},
      {"NumPrefixes", &B::NumPrefixes, Stored::Flag, &B::UsePrefixedNumbers},
      {"NumSuffixes", &B::NumSuffixes, Stored::Flag, &B::UseSuffixedNumbers},
      {"NumPrefixesSuffixes", &B::NumPrefixesSuffixes, Stored::Flag,
       &B::UsePrefixedSuffixedNumbers},
      {"IdentPrefixes", &B::IdentPrefixes, Stored::Flag, &B::UsePrefixedIdentifiers},
      {"IdentSuffixes", &B::IdentSuffixes, Stored::Flag, &B::UseSuffixedIdentifiers},
      {"IdentPrefixesSuffixes", &B::IdentPrefixesSuffixes, Stored::Flag,
       &B::UsePrefixedSuffixedIdentifiers},
      {"KeywordSets", &B::KeywordSets, Stored::Flag, &B::UseKeywords},
  };
  return props;
}

// ---- reading values; false means "wrong kind": the property is skipped ----

bool ReadInt(const TOTValue& v, int& out) {
  // Integers in the object text are wider than int, so a value outside the 32-bit range, such as
  // 3000000000, counts as the wrong kind instead of being truncated. Like every reader here, it
  // writes out only on success, so a skipped property leaves its target unchanged.
  if (v.kind != TOTValue::Kind::Integer || v.Int < INT32_MIN || v.Int > INT32_MAX) return false;
  out = static_cast<int>(v.Int);
  return true;
}

bool ReadBool(const TOTValue& v, bool& out) {
  // Booleans are identifiers compared without regard to case, so true and TRUE both read. Any
  // other identifier, or a quoted "True", is the wrong kind.
  if (v.kind != TOTValue::Kind::Ident) return false;
  if (SameText(v.Str, "True"))
    out = true;
  else if (SameText(v.Str, "False"))
    out = false;
  else
    return false;
  return true;
}

bool ReadString(const TOTValue& v, std::string& out) {
  // Only a quoted string qualifies; an identifier or a number is not converted.
  if (v.kind != TOTValue::Kind::String) return false;
  out = v.Str;
  return true;
}

bool ReadChar(const TOTValue& v, char& out) {
  // A char is either a one-character string or an integer 0..255 taken as the byte itself. An
  // empty or longer string, or 256, is the wrong kind.
  if (v.kind == TOTValue::Kind::String && v.Str.size() == 1) {
    out = v.Str[0];
    return true;
  }
  if (v.kind == TOTValue::Kind::Integer && v.Int >= 0 && v.Int <= 255) {
    out = static_cast<char>(v.Int);
    return true;
  }
  return false;
}

bool ReadColor(const TOTValue& v, TColor& out) {
  // An identifier must be known to IdentToColor; an unknown one is the wrong kind and does not
  // fall through to the integer path.
  if (v.kind == TOTValue::Kind::Ident) {
    auto c = IdentToColor(v.Str);
    if (!c) return false;
    out = *c;
    return true;
  }
  return ReadInt(v, out);
}

// Applies an item's assignments through f(path, value); f returns false to skip.
template <typename F>
void ForEachProperty(const TOTItem& item, F f) {
  // Assignments are applied in file order, so when a name appears twice the later value is the one
  // that stays.
  for (const auto& p : item.Properties) f(p.Path, p.Value);
}

bool ReadLineToken(TLineToken& t, const std::string& path, const TOTValue& v) {
  // Line tokens and block tokens share these three fields; any other name is the wrong kind for
  // them.
  if (SameText(path, "FontID")) return ReadInt(v, t.FontID);
  if (SameText(path, "UseToken")) return ReadBool(v, t.UseToken);
  if (SameText(path, "LeftDelimiter")) return ReadString(v, t.LeftDelimiter);
  return false;
}

// Gives ReadList one overload per item type, so the template can pick the reader from the list's
// element type.
bool ReadItem(TLineToken& t, const std::string& path, const TOTValue& v) {
  return ReadLineToken(t, path, v);
}

bool ReadItem(TBlockToken& t, const std::string& path, const TOTValue& v) {
  // TBlockToken adds only RightDelimiter and passes itself to the base-class reader for the shared
  // fields.
  if (SameText(path, "RightDelimiter")) return ReadString(v, t.RightDelimiter);
  return ReadLineToken(t, path, v);
}

bool ReadItem(TKeywordSet& t, const std::string& path, const TOTValue& v) {
  // Keyword sets have their own four fields; delimiter fields are skipped here.
  if (SameText(path, "FontID")) return ReadInt(v, t.FontID);
  if (SameText(path, "UseToken")) return ReadBool(v, t.UseToken);
  if (SameText(path, "Name")) return ReadString(v, t.Name);
  if (SameText(path, "Keywords")) return ReadString(v, t.Keywords);
  return false;
}

bool ReadItem(TDelimiters& t, const std::string& path, const TOTValue& v) {
  if (SameText(path, "LeftDelimiter")) return ReadString(v, t.LeftDelimiter);
  if (SameText(path, "RightDelimiter")) return ReadString(v, t.RightDelimiter);
  if (SameText(path, "DelimitersArePartOfBlock")) return ReadBool(v, t.DelimitersArePartOfBlock);
  if (SameText(path, "UseToken")) return ReadBool(v, t.UseToken);
  return false;
}

// A collection with items replaces the list; an empty one leaves it as it was.
template <typename List>
bool ReadList(List& list, const TOTValue& v) {
  if (v.kind != TOTValue::Kind::Collection) return false;
  if (v.Items.empty()) return true;
  // The old list is cleared only once the value is known to be a non-empty collection. Each item
  // starts as a default-constructed element, and only the properties present in the file overwrite
  // it.
  list.clear();
  for (const auto& item : v.Items) {
    auto& t = list.emplace_back();
    ForEachProperty(item, [&](const std::string& path, const TOTValue& value) {
      return ReadItem(t, path, value);
    });
  }
  return true;
}

bool ReadBlockProperty(TSyntaxBlock& b, const std::string& path, const TOTValue& v) {
  // These character sets are stored as strings and converted with StringToCharSet, the counterpart
  // of the CharSetToString output that WriteBlock writes.
  if (SameText(path, "FirstIdentChars") || SameText(path, "OtherIdentChars")) {
    std::string text;
    if (!ReadString(v, text)) return false;
    (SameText(path, "FirstIdentChars") ? b.FirstIdentChars : b.OtherIdentChars) =
        StringToCharSet(text);
    return true;
  }
  for (const auto& prop : BlockProperties()) {
    if (!SameText(path, prop.name)) continue;
    // The first entry whose name matches decides the result. std::visit dispatches on the member
    // pointer's type, so one lambda reads strings, ints, bools, chars and the four list kinds.
    return std::visit(
        [&](auto member) -> bool {
          using T = std::remove_cvref_t<decltype(b.*member)>;
          if constexpr (std::is_same_v<T, std::string>)
            return ReadString(v, b.*member);
          else if constexpr (std::is_same_v<T, int>)
            return ReadInt(v, b.*member);
          else if constexpr (std::is_same_v<T, bool>)
            return ReadBool(v, b.*member);
          else if constexpr (std::is_same_v<T, char>)
            return ReadChar(v, b.*member);
          else
            return ReadList(b.*member, v);
        },
        prop.member);
  }
  // A name found neither here nor in the table is skipped.
  return false;
}

bool ReadFontProperty(TFont& f, std::string_view name, const TOTValue& v) {
  // Charset takes a charset identifier or an integer 0..255; 300 is the wrong kind.
  if (SameText(name, "Charset")) {
    int cs = 0;
    if (v.kind == TOTValue::Kind::Ident) {
      auto c = IdentToCharset(v.Str);
      if (!c) return false;
      cs = *c;
    } else if (!ReadInt(v, cs) || cs < 0 || cs > 255) {
      return false;
    }
    f.Charset = static_cast<TFontCharset>(cs);
    return true;
  }
  if (SameText(name, "Color")) return ReadColor(v, f.Color);
  // Height and Size both set the font size, each in its own units. When both appear, the later one
  // in the file wins; the writer only ever writes Height.
  if (SameText(name, "Height")) {
    int h = 0;
    if (!ReadInt(v, h)) return false;
    f.SetHeight(h);
    return true;
  }
  if (SameText(name, "Size")) {
    int size = 0;
    // Size is further limited to the 16-bit signed range, so 40000 is skipped.
    if (!ReadInt(v, size) || size < -32768 || size > 32767) return false;
    f.SetSize(size);
    return true;
  }
  if (SameText(name, "Name")) return ReadString(v, f.Name);
  if (SameText(name, "Style")) {
    // styles is built apart and assigned only at the end, so one unknown identifier rejects the
    // whole set and the previous style stays.
    if (v.kind != TOTValue::Kind::Set) return false;
    TFontStyles styles;
    for (const auto& id : v.Idents) {
      auto s = IdentToFontStyle(id);
      if (!s) return false;
      styles.Include(*s);
    }
    f.Style = styles;
    return true;
  }
  if (SameText(name, "Pitch")) {
    // Any identifier other than these three leaves the pitch as it was.
    if (v.kind != TOTValue::Kind::Ident) return false;
    if (SameText(v.Str, "fpDefault"))
      f.Pitch = TFontPitch::fpDefault;
    else if (SameText(v.Str, "fpVariable"))
      f.Pitch = TFontPitch::fpVariable;
    else if (SameText(v.Str, "fpFixed"))
      f.Pitch = TFontPitch::fpFixed;
    else
      return false;
    return true;
  }
  return false;
}

bool ReadAttrProperty(TAttrItem& a, const std::string& path, const TOTValue& v) {
  if (SameText(path, "FontID")) return ReadInt(v, a.FontID);
  if (SameText(path, "GlobalAttrID")) return ReadString(v, a.GlobalAttrID);
  if (SameText(path, "BlockID")) return ReadInt(v, a.BlockID);
  if (SameText(path, "BackColor")) return ReadColor(v, a.BackColor);
  if (SameText(path, "UseDefFont")) return ReadBool(v, a.UseDefFont);
  if (SameText(path, "UseDefBack")) return ReadBool(v, a.UseDefBack);
  // Font fields arrive as dotted paths such as Font.Color; the prefix is cut off and the rest goes
  // to ReadFontProperty. A bare "Font." fails the length check and is skipped.
  if (path.size() > 5 && SameText(std::string_view(path).substr(0, 5), "Font."))
    return ReadFontProperty(a.Font, std::string_view(path).substr(5), v);
  return false;
}

// Top-level paths carry a P. prefix. Unknown paths, and known ones of the wrong kind, are ignored,
// so a file holding only P.Name keeps the fresh scheme's own blocks, fonts and version.
void ReadScheme(TSyntaxScheme& scheme, const TOTObject& root) {
  for (const auto& p : root.Properties) {
    const auto& v = p.Value;
    if (SameText(p.Path, "P.Name")) {
      ReadString(v, scheme.Name);
    } else if (SameText(p.Path, "P.SyntaxVersion")) {
      ReadInt(v, scheme.SyntaxVersion);
    } else if (SameText(p.Path, "P.SyntaxBlocks")) {
      // An empty or non-collection SyntaxBlocks leaves the blocks as they were. Otherwise each
      // item becomes a new default block that its properties then fill.
      if (v.kind != TOTValue::Kind::Collection || v.Items.empty()) continue;
      scheme.SyntaxBlocks.clear();
      for (const auto& item : v.Items) {
        auto& b = scheme.SyntaxBlocks.emplace_back();
        ForEachProperty(item, [&](const std::string& path, const TOTValue& value) {
          return ReadBlockProperty(b, path, value);
        });
      }
    } else if (SameText(p.Path, "P.FontTable")) {
      if (v.kind != TOTValue::Kind::Collection || v.Items.empty()) continue;
      // The font table is cleared only after a non-empty collection is seen. Each item becomes a
      // fresh entry from Add() and is filled through ReadAttrProperty.
      scheme.FontTable.Clear();
      for (const auto& item : v.Items) {
        auto& a = scheme.FontTable.Add();
        ForEachProperty(item, [&](const std::string& path, const TOTValue& value) {
          return ReadAttrProperty(a, path, value);
        });
      }
    }
  }
}

// ---- writing ----

TOTValue StrValue(const std::string& s) {
  // These small builders produce the value kinds the readers above check for: string, integer and
  // identifier.
  TOTValue v;
  v.kind = TOTValue::Kind::String;
  v.Str = s;
  return v;
}
TOTValue IntValue(std::int64_t i) {
  TOTValue v;
  v.kind = TOTValue::Kind::Integer;
  v.Int = i;
  return v;
}
TOTValue IdentValue(const std::string& s) {
  TOTValue v;
  v.kind = TOTValue::Kind::Ident;
  v.Str = s;
  return v;
}
// Written as the identifiers True and False, the form ReadBool accepts.
TOTValue BoolValue(bool b) { return IdentValue(b ? "True" : "False"); }
TOTValue ColorValue(TColor c) {
  auto name = ColorToIdent(c);
  // A colour that ColorToIdent can name is written as that identifier; any other colour is written
  // as its integer.
  return name ? IdentValue(*name) : IntValue(c);
}

// Appends at the end, so properties appear in the text in the order they are put.
void Put(std::vector<TOTProperty>& props, std::string path, TOTValue v) {
  props.push_back(TOTProperty{std::move(path), std::move(v), 0});
}

void WriteLineToken(std::vector<TOTProperty>& props, const TLineToken& t) {
  // Values the writer treats as unset (FontID -1, UseToken true, an empty delimiter) are left out.
  // On reading, the freshly constructed item then keeps its own value.
  if (t.FontID != -1) Put(props, "FontID", IntValue(t.FontID));
  if (!t.UseToken) Put(props, "UseToken", BoolValue(false));
  if (!t.LeftDelimiter.empty()) Put(props, "LeftDelimiter", StrValue(t.LeftDelimiter));
}

TOTItem WriteItem(const TLineToken& t) {
  TOTItem item;
  WriteLineToken(item.Properties, t);
  return item;
}

TOTItem WriteItem(const TBlockToken& t) {
  TOTItem item;
  WriteLineToken(item.Properties, t);
  if (!t.RightDelimiter.empty()) Put(item.Properties, "RightDelimiter", StrValue(t.RightDelimiter));
  return item;
}

// Keyword sets write their own four fields under the same skipping rules as line tokens.
TOTItem WriteItem(const TKeywordSet& t) {
  TOTItem item;
  if (t.FontID != -1) Put(item.Properties, "FontID", IntValue(t.FontID));
  if (!t.UseToken) Put(item.Properties, "UseToken", BoolValue(false));
  if (!t.Name.empty()) Put(item.Properties, "Name", StrValue(t.Name));
  if (!t.Keywords.empty()) Put(item.Properties, "Keywords", StrValue(t.Keywords));
  return item;
}

TOTItem WriteItem(const TDelimiters& t) {
  TOTItem item;
  if (!t.LeftDelimiter.empty()) Put(item.Properties, "LeftDelimiter", StrValue(t.LeftDelimiter));
  if (!t.RightDelimiter.empty()) Put(item.Properties, "RightDelimiter", StrValue(t.RightDelimiter));
  // DelimitersArePartOfBlock is written only when true, and UseToken only when false.
  if (t.DelimitersArePartOfBlock) Put(item.Properties, "DelimitersArePartOfBlock", BoolValue(true));
  if (!t.UseToken) Put(item.Properties, "UseToken", BoolValue(false));
  return item;
}

template <typename List>
TOTValue ListValue(const List& list) {
  TOTValue v;
  v.kind = TOTValue::Kind::Collection;
  // An empty list becomes an empty collection, which ReadList treats as "leave the list as it
  // was". Read back, the block therefore keeps whatever list a default-constructed block holds.
  for (const auto& t : list) v.Items.push_back(WriteItem(t));
  return v;
}

TOTItem WriteBlock(const TSyntaxBlock& b) {
  // Differs entries are compared with this one default-constructed block, created on the first
  // call.
  static const TSyntaxBlock defaults;
  TOTItem item;
  for (const auto& prop : BlockProperties()) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(b.*member)>;
          // write starts true for Always or for a Flag whose flag is set. For int and bool
          // members, a Differs entry then decides by comparing with the default block; a Differs
          // entry of another type keeps write false. Example: with UseMetaSymbol false, MetaSymbol
          // and UseMetaToWrapLines are left out, and UseMetaSymbol appears only if the default
          // block has it true.
          bool write =
              prop.stored == Stored::Always || (prop.stored == Stored::Flag && b.*(prop.flag));
          if constexpr (std::is_same_v<T, int> || std::is_same_v<T, bool>)
            if (prop.stored == Stored::Differs) write = b.*member != defaults.*member;
          if (!write) return;
          // A char is written as a one-character string, which ReadChar reads back as the same
          // byte.
          if constexpr (std::is_same_v<T, std::string>)
            Put(item.Properties, prop.name, StrValue(b.*member));
          else if constexpr (std::is_same_v<T, int>)
            Put(item.Properties, prop.name, IntValue(b.*member));
          else if constexpr (std::is_same_v<T, bool>)
            Put(item.Properties, prop.name, BoolValue(b.*member));
          else if constexpr (std::is_same_v<T, char>)
            Put(item.Properties, prop.name, StrValue(std::string(1, b.*member)));
          else
            Put(item.Properties, prop.name, ListValue(b.*member));
        },
        prop.member);
  }
  // The character sets come after all table properties and are written only when they differ from
  // the default block's sets.
  if (b.FirstIdentChars != defaults.FirstIdentChars)
    Put(item.Properties, "FirstIdentChars", StrValue(CharSetToString(b.FirstIdentChars)));
  if (b.OtherIdentChars != defaults.OtherIdentChars)
    Put(item.Properties, "OtherIdentChars", StrValue(CharSetToString(b.OtherIdentChars)));
  return item;
}

TOTItem WriteAttr(const TAttrItem& a) {
  TOTItem item;
  auto& p = item.Properties;
  // FontID, GlobalAttrID, BlockID, BackColor and the two UseDef flags are written only when they
  // differ from -1, empty, 0, clWindow and true respectively. Charset, colour, height, name and
  // style are always written.
  if (a.FontID != -1) Put(p, "FontID", IntValue(a.FontID));
  if (!a.GlobalAttrID.empty()) Put(p, "GlobalAttrID", StrValue(a.GlobalAttrID));
  if (a.BlockID != 0) Put(p, "BlockID", IntValue(a.BlockID));
  auto charset = CharsetToIdent(a.Font.Charset);
  // A charset with no identifier is written as its number, which ReadFontProperty accepts back as
  // long as it lies in 0..255.
  Put(p, "Font.Charset", charset ? IdentValue(*charset) : IntValue(a.Font.Charset));
  Put(p, "Font.Color", ColorValue(a.Font.Color));
  // The size goes out as Height only; Size is never written.
  Put(p, "Font.Height", IntValue(a.Font.Height()));
  Put(p, "Font.Name", StrValue(a.Font.Name));
  TOTValue style;
  style.kind = TOTValue::Kind::Set;
  // Styles are listed in a fixed order, so equal fonts produce the same text, and a font with no
  // style gets an empty set.
  for (auto s :
       {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
    if (a.Font.Style.Contains(s)) style.Idents.push_back(FontStyleToIdent(s));
  Put(p, "Font.Style", style);
  // fpDefault is left out; the other two pitches are written by name.
  if (a.Font.Pitch != TFontPitch::fpDefault)
    Put(p, "Font.Pitch",
        IdentValue(a.Font.Pitch == TFontPitch::fpFixed ? "fpFixed" : "fpVariable"));
  // The background and the two flags follow the font, each only when it differs from clWindow or
  // true.
  if (a.BackColor != clWindow) Put(p, "BackColor", ColorValue(a.BackColor));
  if (!a.UseDefFont) Put(p, "UseDefFont", BoolValue(false));
  if (!a.UseDefBack) Put(p, "UseDefBack", BoolValue(false));
  return item;
}

}  // namespace

void TSyntaxScheme::LoadFromText(const std::string& text, const std::string& sourceName) {
  // The text is read into a separate scheme, so a parse error, or any exception thrown while
  // reading, leaves this scheme unchanged. Clear and Assign run only after a complete read.
  TSyntaxScheme loaded;
  try {
    ReadScheme(loaded, ParseObjectText(text));
  } catch (...) {
    // An exception of any type shows the message naming sourceName and is then rethrown to the
    // caller.
    ShowMessageBox(TMsgDlgType::mtError,
                   "Can't read syntax scheme from file \"" + sourceName + "\".");
    throw;
  }
  Clear();
  // Assign copies the stored properties and re-prepares, so the lookup tables match the newly
  // loaded blocks.
  Assign(loaded);
}

void TSyntaxScheme::LoadFromFile(const std::string& fileName) {
  // Read with the settings cap: a scheme named by a user may be a device that never ends.
  std::string text;
  try {
    text = ReadFileBytes(fileName, kMaxSettingsBytes);
  } catch (const EFileError& e) {
    // A failure to read the file becomes ESchemeFileError before LoadFromText runs, so it shows no
    // message box and leaves the scheme as it was.
    throw ESchemeFileError("Cannot read file \"" + fileName + "\": " + e.what());
  }
  LoadFromText(text, fileName);
}

std::string TSyntaxScheme::SaveToText() const {
  TOTObject root;
  // The P. prefix on each path matches the paths ReadScheme recognises; the class name is not
  // checked on reading.
  root.ClassName = "TSchemeHolder";
  // Name is left out when empty. The blocks, the font table and the version are always written,
  // the first two possibly as empty collections.
  if (!Name.empty()) Put(root.Properties, "P.Name", StrValue(Name));
  TOTValue blocks;
  blocks.kind = TOTValue::Kind::Collection;
  for (const auto& b : SyntaxBlocks) blocks.Items.push_back(WriteBlock(b));
  Put(root.Properties, "P.SyntaxBlocks", std::move(blocks));
  TOTValue fonts;
  fonts.kind = TOTValue::Kind::Collection;
  for (std::size_t i = 0; i < FontTable.size(); ++i) fonts.Items.push_back(WriteAttr(FontTable[i]));
  Put(root.Properties, "P.FontTable", std::move(fonts));
  // The version is written last, after the blocks and fonts.
  Put(root.Properties, "P.SyntaxVersion", IntValue(SyntaxVersion));
  return WriteObjectText(root);
}

void TSyntaxScheme::SaveToFile(const std::string& fileName) const {
  const std::string text = SaveToText();
  // The text goes to a sibling .tmp file and is renamed onto fileName only after writing and
  // flushing without error, so a failed write never leaves partial text under fileName.
  const std::string temp = fileName + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    // Error messages name the target file, not the temporary one.
    if (!out) throw ESchemeFileError("Cannot create file \"" + fileName + "\".");
    out << text;
    out.flush();
    if (!out) {
      // The partly written temporary file is removed before the error is thrown.
      std::remove(temp.c_str());
      throw ESchemeFileError("Cannot write file \"" + fileName + "\".");
    }
  }
  // When the rename fails, the temporary file is removed and this function makes no change to
  // fileName.
  if (std::rename(temp.c_str(), fileName.c_str()) != 0) {
    std::remove(temp.c_str());
    throw ESchemeFileError("Cannot write file \"" + fileName + "\".");
  }
}
