// The tokenizer, case by case: each row is a line, the state it starts in, the styles expected
// (one digit per character, see SchemeBuilder.h) and the state at its end.
#include <gtest/gtest.h>

#include "MemoEnvOptions.h"
#include "SchemeBuilder.h"

using namespace testing_schemes;

namespace {

struct LineCase {
  const char* text;
  std::uint32_t start;
  const char* styles;
  std::uint32_t end;
};

void ExpectLines(TSyntaxParser& p, const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    std::uint32_t end = 0;
    EXPECT_EQ(ParseStyles(p, c.text, c.start, &end), c.styles) << "line: " << c.text;
    EXPECT_EQ(end, c.end) << "line: " << c.text;
  }
}

class JavaLikeParser : public ::testing::Test {
 protected:
  void SetUp() override { JavaLike(scheme); }
  void Load() { parser.SetSyntaxScheme(scheme); }
  TSyntaxBlock& Root() { return scheme.SyntaxBlocks[0]; }
  TSyntaxScheme scheme;
  TSyntaxParser parser;
};

}  // namespace

TEST_F(JavaLikeParser, ClassifiesTokens) {
  Load();
  ExpectLines(
      parser,
      {
          {"int x;", 0, "444187", 0},
          {"a/b", 0, "878", 0},                    // a lone '/' is a symbol, not a comment
          {"classy class", 0, "888888144444", 0},  // keywords are whole identifier runs
          {"1.5e3+0x1F", 0, "6666679999", 0},
          {"0x10 0xFF 0x", 0,
           "5555199991"
           "77",
           0},                             // prefix + decimal digits stays an integer
          {"1. .5 1e", 0, "66175158", 0},  // "1." floats, ".5" is a symbol then 5, "1e" is 1 then e
          {"123abc", 0, "555888", 0},
          {"// all of it", 0, "222222222222", 0},
      });
}

TEST_F(JavaLikeParser, DigitsWithoutNumbersUseTheTextStyle) {
  Root().UseNumbers = false;
  Load();
  ExpectLines(parser, {{"123abc", 0, "111888", 0}});
}

TEST_F(JavaLikeParser, StringsAndEscapes) {
  Load();
  ExpectLines(parser, {
                          {R"("a\"b")", 0, "333333", 0},  // one backslash escapes the quote
                          {R"("a\\"b)", 0, "333338", 0},  // two backslashes do not
                          {R"(x"abc)", 0, "83333",
                           0},  // unterminated: the rest of the line, next line normal
                          {"\"", 0, "3", 0},  // a quote at the line end closes at once
                      });
}

TEST_F(JavaLikeParser, MetaSymbolWrapsAStringOntoTheNextLine) {
  Root().UseMetaToWrapLines = true;
  Load();
  ExpectLines(parser, {
                          {R"("ab\)", 0, "3333", 0x00000200},
                          {R"(cd"x)", 0x00000200, "3338", 0},
                      });
}

TEST_F(JavaLikeParser, MultiLineCommentCarriesStateAcrossLines) {
  Load();
  ExpectLines(parser, {
                          {"a /* b", 0, "812222", 0x00000100},
                          {"still", 0x00000100, "22222", 0x00000100},
                          {"c */ d", 0x00000100, "222218", 0},
                      });
  std::string styles;
  EXPECT_EQ(parser.ParseLine("", 0x00000100, styles), 0x00000100u)
      << "an empty line keeps the state";
}

TEST_F(JavaLikeParser, CommentStatePointsAtTheCompiledItem) {
  TBlockToken off = BlockTok(kComment, "(*", "*)");
  off.UseToken = false;  // not compiled: the next item is compiled position 0
  Root().MultiLineCommentDelimiters.insert(Root().MultiLineCommentDelimiters.begin(), off);
  Root().MultiLineCommentDelimiters.push_back(BlockTok(kString, "{", "}"));
  Load();
  ExpectLines(parser, {
                          {"{ x", 0, "333", 0x00000101},
                          {"*/ }", 0x00000101, "3333", 1},  // the item position stays in the state
                          {"(* x", 0, "7718", 0},
                      });
}

TEST_F(JavaLikeParser, FullLineCommentsOnlyAfterWhitespace) {
  Root().UseFullLineComments = true;
  Root().FullLineCommentDelimiters.push_back(LineTok(kComment, "%"));
  Load();
  ExpectLines(parser, {
                          {"  % x", 0, "11222", 0},
                          {"a % x", 0, "81718", 0},
                      });
}

TEST_F(JavaLikeParser, LineDirectivesAfterWhitespaceCommentsOrDirectives) {
  Root().UseLineDirectives = true;
  Root().LineDirectivePrefix = "#";
  Root().FIDirective = kHex;
  Root().UseMetaToWrapLines = true;
  Load();
  ExpectLines(parser, {
                          {"  #define X // c", 0, "1199999999992222", 0},
                          {"x #y", 0, "8178", 0},
                          {"/* c */ #z", 0, "2222222199", 0},
                          {"#a\\", 0, "999", 0x00000400},
                          {"b", 0x00000400, "9", 0},
                      });
}

TEST_F(JavaLikeParser, LetterDelimitersNeedAWordBoundary) {
  Root().SingleLineCommentDelimiters.push_back(LineTok(kComment, "rem"));
  Load();
  ExpectLines(parser, {
                          {"remark x", 0, "88888818", 0},
                          {"rem x", 0, "22222", 1},  // the second comment item
                      });
}

TEST_F(JavaLikeParser, ReportsTokensJoiningMultiLinePieces) {
  Load();
  std::vector<std::pair<int, std::string>> tokens;
  parser.OnGetToken = [&](TSyntaxParser&, int id, const std::string& text) {
    tokens.emplace_back(id, text);
  };
  ParseStyles(parser, "a /* b */ class", 0);
  std::vector<std::pair<int, std::string>> expected = {
      {10, "a"}, {0, " "}, {2, "/* b */"}, {0, " "}, {11, "class"}};
  EXPECT_EQ(tokens, expected);
}

TEST_F(JavaLikeParser, OddStatesAndSchemesNeverStall) {
  Root().NumPrefixes.push_back(LineTok(-1, ""));  // an empty delimiter never matches
  Root().MultiLineCommentDelimiters.push_back(BlockTok(kComment, "<<", ""));
  Load();
  ExpectLines(parser,
              {
                  // an unknown nesting entry means the root; an unknown scan state means state 0
                  {"a 1", 0xFFFFFFFF, "815", 0x00FF00FF},
                  {"<< x", 0, "2222", 0x00000101},  // an empty closing delimiter is never found
              });
}

namespace {

// Root (style 1) > A (style 3) entered through "<<"/">>" outside it, A > B (style 5) through
// "<"/">" outside it; Tag (style 6) entered through "["/"]" that belong to it.
void NestedBlocks(TSyntaxScheme& s) {
  s.Clear();
  auto add = [&](const char* name, int id, int parent, int text) -> TSyntaxBlock& {
    auto& b = s.SyntaxBlocks.emplace_back();
    b.Name = name;
    b.ID = id;
    b.ParentID = parent;
    b.FIText = text;
    return b;
  };
  add("Root", 0, -1, 1);
  add("A", 1, 0, 3).BlockDelimiters.push_back({"<<", ">>", false, true});
  add("B", 2, 1, 5).BlockDelimiters.push_back({"<", ">", false, true});
  add("Tag", 3, 0, 6).BlockDelimiters.push_back({"[", "]", true, true});
  for (int id : {1, 3, 5, 6}) s.FontTable.Add().FontID = id;
  s.SyntaxVersion = 3;
}

}  // namespace

TEST(NestedBlocks, OpeningDelimitersEndingTogetherEnterEveryLevel) {
  TSyntaxScheme s;
  NestedBlocks(s);
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  // "<<" enters A; at the same position B's "<" (the second '<') enters B; '>' leaves B.
  ExpectLines(p, {
                     {"x<<y>z", 0, "111533", 0x01000000},
                     {"q>>w", 0x01000000, "3111", 0x003F0000},
                 });
  ASSERT_EQ(p.SyntaxScheme().NestingTable.size(), 3u);
  EXPECT_EQ(p.SyntaxScheme().NestingTable[2], (TBlockChain{{2, 0}, {1, 0}, {0, -1}}));
}

TEST(NestedBlocks, DelimitersThatBelongToTheBlockAreStyledByIt) {
  TSyntaxScheme s;
  NestedBlocks(s);
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  ExpectLines(p, {
                     {"a[b]c", 0, "16661", 0x003F0000},
                     {"a[b", 0, "166", 0x01800000},  // part of block: bit 23
                     {"b]c", 0x01800000, "661", 0x003F0000},
                 });
}

TEST(NestedBlocks, SelfNestingBlocksAreBounded) {
  TSyntaxScheme s;
  s.Clear();
  s.SyntaxBlocks.resize(2);
  s.SyntaxBlocks[0].ID = 0;
  s.SyntaxBlocks[0].ParentID = 0;  // its own child: every "(" nests one level deeper
  s.SyntaxBlocks[0].BlockDelimiters.push_back({"(", ")", true, true});
  s.SyntaxBlocks[1].ID = 1;
  s.SyntaxBlocks[1].ParentID = 0;  // an outer switch that matches nowhere
  s.SyntaxBlocks[1].BlockDelimiters.push_back({"", "", false, true});
  s.SyntaxVersion = 3;
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  std::string line(5000, '(');
  std::string styles;
  p.InitStyleString(0, line, styles);
  std::uint32_t end = p.ParseLine(line, 0, styles);
  EXPECT_EQ(p.SyntaxScheme().NestingTable.size(), 256u);
  EXPECT_EQ(end >> 24, 255u);
}

TEST(ParserFonts, UpdatesAreBatchedAndGlobalChangesBroadcast) {
  TSyntaxScheme s;
  JavaLike(s);
  TSyntaxParser p;
  p.SetSyntaxScheme(s);
  int notified = 0;
  p.AddChangeListener([&] { ++notified; });

  p.BeginUpdate();
  p.SetUseGlobalOptions(true);
  p.Reset();
  EXPECT_EQ(notified, 0);
  p.EndUpdate();
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(p.GetStyleFont(kComment).Color, RGB(0x80, 0x80, 0x80));
  EXPECT_TRUE(p.GetStyleFont(kComment).Style.Contains(TFontStyle::fsItalic));

  TSyntaxParser other;  // not using the global options: left alone
  int otherNotified = 0;
  other.AddChangeListener([&] { ++otherNotified; });

  MemoEnvOptions().FindStyle("comment")->Font.Color = clRed;
  MemoEnvOptionsChanged();
  EXPECT_EQ(p.GetStyleFont(kComment).Color, clRed);
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(otherNotified, 0);
  MemoEnvOptions().RestoreDefaults();
}
