// Compiling schemes and resolving their styles.
#include <gtest/gtest.h>

#include "MemoEnvOptions.h"
#include "SchemeBuilder.h"

using namespace testing_schemes;

TEST(Prepare, PlainSymbolsAreTheSymbolsNoBlockUses) {
  TSyntaxScheme s;
  auto& b = JavaLike(s);
  b.LineDirectivePrefix = "#";  // directives are off: '#' stays plain
  s.Prepare();
  // None of these starts a delimiter or is the meta symbol, so Prepare keeps each one plain.
  for (char c : std::string(";,.(){}[]+-=<>!?:&|^%~@#'"))
    EXPECT_TRUE(s.PlainSymbolChars.Contains(static_cast<std::uint8_t>(c))) << c;
  // '/' and '*' start the comment delimiters, '"' starts the string one and '\' is the meta
  // symbol, so each is left out.
  for (char c : std::string("/*\"\\"))
    EXPECT_FALSE(s.PlainSymbolChars.Contains(static_cast<std::uint8_t>(c))) << c;
  for (int c : {int{' '}, int{'a'}, int{'0'}, int{'_'}, 200, 9})
    EXPECT_FALSE(s.PlainSymbolChars.Contains(static_cast<std::uint8_t>(c))) << c;

  // With directives on, the prefix '#' starts a token, so a second Prepare must drop it from the
  // plain set.
  b.UseLineDirectives = true;
  s.Prepare();
  EXPECT_FALSE(s.PlainSymbolChars.Contains('#'));
}

TEST(Prepare, KeywordTables) {
  TSyntaxScheme s;
  auto& b = JavaLike(s);
  b.CaseSensitive = false;
  // Items are trimmed and lowered for the case-insensitive block, the empty item is dropped and a
  // quoted item keeps its inner blank.
  b.KeywordSets[0].Keywords = " While ,do,  \"two words\",Dim,,x";
  TKeywordSet off;
  off.UseToken = false;
  off.Keywords = "skipped";
  // The switched-off set compiles to nothing, so one table remains, yet it records Position 1, its
  // index in KeywordSets.
  b.KeywordSets.insert(b.KeywordSets.begin(), off);
  s.Prepare();
  ASSERT_EQ(b.CompiledKeywordSets.size(), 1u);
  const auto& t = b.CompiledKeywordSets[0];
  EXPECT_EQ(t.Position, 1);
  // Entries are keyed by first character; each bucket lists its words in source order between
  // commas, with a comma at both ends.
  EXPECT_EQ(t.Entries['w'], ",while,");
  EXPECT_EQ(t.Entries['d'], ",do,dim,");
  EXPECT_EQ(t.Entries['t'], ",two words,");
  EXPECT_EQ(t.Entries['x'], ",x,");
  EXPECT_EQ(t.Entries['W'], "");
}

TEST(Prepare, SwitchCodes) {
  TSyntaxScheme s;
  s.Clear();
  s.SyntaxBlocks.resize(3);
  s.SyntaxBlocks[0].ID = 0;
  s.SyntaxBlocks[1].ID = 5;
  s.SyntaxBlocks[1].ParentID = 0;
  s.SyntaxBlocks[1].CaseSensitive = true;
  // The 'a'/'b' pair, with both flags false, yields no switch but keeps its place, so '<' has
  // position 1 and '[' has position 2.
  s.SyntaxBlocks[1].BlockDelimiters = {
      {"a", "b", false, false}, {"<", ">", true, true}, {"[", "]", false, true}};
  s.SyntaxBlocks[2].ID = 6;
  s.SyntaxBlocks[2].ParentID = 5;
  s.SyntaxBlocks[2].BlockDelimiters = {{"{", "}", false, true}};
  s.SyntaxVersion = 3;
  s.Prepare();
  const auto& root = s.SyntaxBlocks[0];
  ASSERT_EQ(root.InnerSwitches.size(), 1u);
  EXPECT_EQ(root.InnerSwitches[0].Delimiter, "<");
  // The low byte is the delimiter's position and bits 8 to 15 hold the index of block ID 5 in
  // SyntaxBlocks (1, not 5); bit 17 is set only for the delimiter whose third flag is true, and
  // bit 16 for this case-sensitive block.
  EXPECT_EQ(root.InnerSwitches[0].Code, (1u << 17) | (1u << 16) | (1u << 8) | 1u);
  ASSERT_EQ(root.OuterSwitches.size(), 1u);
  EXPECT_EQ(root.OuterSwitches[0].Code, (1u << 16) | (1u << 8) | 2u);
  ASSERT_EQ(s.SyntaxBlocks[1].OuterSwitches.size(), 1u);
  // Switches sit on the parent block: the '{' of block ID 6 is an outer switch of block ID 5, with
  // index 2 in bits 8 to 15 and neither bit 16 nor bit 17.
  EXPECT_EQ(s.SyntaxBlocks[1].OuterSwitches[0].Code, 2u << 8);
  EXPECT_EQ(s.NestingTable, (std::vector<TBlockChain>{{{0, -1}}}));
}

namespace {

// Appends a font-table entry for style id, tied to a global text style by name and to a block by
// its ID.
TAttrItem& Style(TSyntaxScheme& s, int id, const char* global, int block = 0) {
  auto& a = s.FontTable.Add();
  a.FontID = id;
  a.GlobalAttrID = global;
  a.BlockID = block;
  return a;
}

}  // namespace

TEST(UpdateFonts, EmptyFontTableDrawsWithTheSubstitute) {
  TSyntaxParser p;  // its scheme has one block and no styles
  // With no styles, every ID, unknown or negative ones included, resolves to the SubstituteAttr
  // font.
  const TFont& f = p.GetStyleFont(0);
  EXPECT_EQ(&f, &p.SyntaxScheme().SubstituteAttr.UsedFont);
  EXPECT_EQ(f.Name, "Courier New");
  EXPECT_EQ(f.Height(), -13);
  EXPECT_EQ(&p.GetStyleFont(77), &f);
  EXPECT_TRUE(p.GetStyleFont(kUrlStyle).Style.Contains(TFontStyle::fsUnderline));
  TColor back = 0;
  EXPECT_TRUE(p.GetStyleBackColor(-5, back));
  EXPECT_EQ(back, clWindow);
}

TEST(UpdateFonts, LaterEntriesAndExplicitUrlStylesWin) {
  TSyntaxScheme s;
  s.SyntaxVersion = 3;
  Style(s, 3, "First").Font.Color = clRed;
  Style(s, 3, "Second").Font.Color = clBlue;
  Style(s, kUrlStyle, "Mine").Font.Color = clGreen;
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  // The later of the two style-3 entries wins, and an explicit URL entry also drops the built-in
  // underline.
  EXPECT_EQ(p.GetStyleFont(3).Color, clBlue);
  EXPECT_EQ(p.GetStyleFont(kUrlStyle).Color, clGreen);
  EXPECT_FALSE(p.GetStyleFont(kUrlStyle).Style.Contains(TFontStyle::fsUnderline));
}

TEST(UpdateFonts, NamesAndSizesComeFromTheBlockTextStyle) {
  TSyntaxScheme s;
  s.SyntaxBlocks[0].FIText = 1;
  s.SyntaxBlocks.emplace_back();
  s.SyntaxBlocks[1].ID = 1;
  s.SyntaxBlocks[1].ParentID = 0;  // no text style of its own: the root's is used
  s.SyntaxVersion = 3;
  auto& text = Style(s, 1, "Whitespace");
  text.UseDefFont = false;
  text.UseDefBack = false;
  text.Font.Name = "Arial";
  text.Font.SetHeight(-20);
  text.BackColor = clYellow;
  // The child's own name is ignored: name, height and background come from the text style found up
  // its block chain, while colour and bold stay its own.
  auto& child = Style(s, 2, "Comment", 1);
  child.Font.Name = "Ignored";
  child.Font.Color = clTeal;
  child.Font.Style = {TFontStyle::fsBold};
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  const TFont& f = p.GetStyleFont(2);
  EXPECT_EQ(f.Name, "Arial");
  EXPECT_EQ(f.Height(), -20);
  EXPECT_EQ(f.Color, clTeal);
  EXPECT_TRUE(f.Style.Contains(TFontStyle::fsBold));
  TColor back = 0;
  p.GetStyleBackColor(2, back);
  EXPECT_EQ(back, clYellow);

  // With the global options the colours and styles come from the global text styles.
  p.SetUseGlobalOptions(true);
  EXPECT_EQ(p.GetStyleFont(2).Color, RGB(0x80, 0x80, 0x80));
  EXPECT_TRUE(p.GetStyleFont(2).Style.Contains(TFontStyle::fsItalic));
  EXPECT_EQ(p.GetStyleFont(2).Name, "Arial");
}

TEST(UpdateFonts, ParentCyclesEndTheWalk) {
  TSyntaxScheme s;
  // Blocks 0 and 1 are each other's parents; the walk for a text style stops on the cycle rather
  // than looping.
  s.SyntaxBlocks[0].ParentID = 1;
  s.SyntaxBlocks.emplace_back();
  s.SyntaxBlocks[1].ID = 1;
  s.SyntaxBlocks[1].ParentID = 0;
  s.SyntaxVersion = 3;
  Style(s, 4, "Integer", 1);
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  EXPECT_EQ(p.GetStyleFont(4).Name, "Courier New");
}

TEST(UpdateFonts, DefaultAttrSuppliesTheDefaults) {
  TSyntaxScheme s;
  s.SyntaxVersion = 3;
  Style(s, 1, "Whitespace");
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  TAttrItem def;
  def.Font.Name = "DejaVu Sans Mono";
  def.Font.SetSize(12);
  def.BackColor = clCream;
  p.SetDefaultAttr(def);
  EXPECT_EQ(p.GetStyleFont(1).Name, "DejaVu Sans Mono");
  // Height -16 for 12 points fits a conversion at 96 pixels per inch: 12 × 96 / 72 = 16.
  EXPECT_EQ(p.GetStyleFont(1).Height(), -16);
  TColor back = 0;
  p.GetStyleBackColor(1, back);
  EXPECT_EQ(back, clCream);
  EXPECT_TRUE(p.DefaultAttr().UseDefFont);
}
