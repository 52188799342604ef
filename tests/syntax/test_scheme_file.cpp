// Scheme files: what a load keeps, upgrades and skips, and what a save writes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileUtils.h"
#include "MessageHook.h"
#include "ObjectText.h"
#include "TokenDump.h"
#include "dcSyntax.h"

namespace {

// Puts a body of property lines inside a root object of type TSchemeHolder closed by "end", so
// each test writes only the properties it cares about. The root name "Holder" is not the
// "SyntaxSchemeHolder" the bundled files use, and a load here does not depend on it.
std::string Wrap(const std::string& body) {
  return "object Holder: TSchemeHolder\n" + body + "end\n";
}

// The second argument is the file name a load reports on failure (see the message checked below);
// "test.sch" is never opened.
void Load(TSyntaxScheme& s, const std::string& body) { s.LoadFromText(Wrap(body), "test.sch"); }

}  // namespace

// One body gives an explicitly empty block list and the other gives no list at all. Both must end
// with the single "Default" block with ID 0, and SyntaxVersion reads 3 although neither body sets
// it.
TEST(SchemeFile, EmptyOrMissingBlockListKeepsTheDefaultBlock) {
  for (const char* body : {"  P.SyntaxBlocks = <>\n", "  P.Name = 'x'\n"}) {
    TSyntaxScheme s;
    Load(s, body);
    ASSERT_EQ(s.SyntaxBlocks.size(), 1u) << body;
    EXPECT_EQ(s.SyntaxBlocks[0].Name, "Default");
    EXPECT_EQ(s.SyntaxBlocks[0].ID, 0);
    EXPECT_EQ(s.SyntaxVersion, 3);
  }
}

// No SyntaxVersion property is given, so this body is treated as old and upgraded on load.
TEST(SchemeFile, OldFilesAreUpgraded) {
  TSyntaxScheme s;
  Load(s,
       "  P.SyntaxBlocks = <\n"
       "    item\n      Name = 'Main'\n      FIText = 1\n    end\n"
       "    item\n      Name = 'Used'\n      ID = 1\n      ParentID = 7\n"
       "      UseComments = True\n      UseSingleLineComments = True\n"
       "      SingleLineCommentDelimiters = <\n        item\n          FontID = 3\n"
       "          UseToken = False\n          LeftDelimiter = '--'\n        end>\n    end\n"
       "    item\n      Name = 'Third'\n      FIText = 9\n    end>\n"
       "  P.FontTable = <\n"
       "    item\n      FontID = 1\n    end\n"
       "    item\n      FontID = 3\n    end>\n");
  // 'Main' has no ID and gets 0; 'Used' keeps its stored 1; 'Third' has no ID and gets 2, the
  // lowest number still free after 0 and 1.
  ASSERT_EQ(s.SyntaxBlocks.size(), 3u);
  // Blocks without an ID get the lowest free ones, in list order.
  EXPECT_EQ(s.SyntaxBlocks[0].ID, 0);
  EXPECT_EQ(s.SyntaxBlocks[1].ID, 1);
  EXPECT_EQ(s.SyntaxBlocks[2].ID, 2);
  // Every block but the first becomes a child of the first.
  EXPECT_EQ(s.SyntaxBlocks[0].ParentID, -1);
  // The stored ParentID of 7 is not kept; after the upgrade every block but the first has the
  // first as its parent.
  EXPECT_EQ(s.SyntaxBlocks[1].ParentID, 0);
  EXPECT_EQ(s.SyntaxBlocks[2].ParentID, 0);
  // Styles referenced by a block belong to it (switched-off items count; missing entries don't).
  EXPECT_EQ(s.FontTable.FindByFontID(1)->BlockID, 0);
  // Style 3 goes to block 1 through a comment delimiter whose UseToken is False. 'Third' names
  // style 9, which has no FontTable entry, so nothing is created or assigned for it.
  EXPECT_EQ(s.FontTable.FindByFontID(3)->BlockID, 1);
  EXPECT_EQ(s.SyntaxVersion, 3);
}

// At version 2 IDs and parents stay as read, yet the scheme still reports 3 afterwards.
TEST(SchemeFile, VersionTwoIsNotUpgradedButReportsThree) {
  TSyntaxScheme s;
  Load(s,
       "  P.SyntaxBlocks = <\n    item\n      Name = 'A'\n    end\n"
       "    item\n      Name = 'B'\n      ParentID = 5\n    end>\n"
       "  P.SyntaxVersion = 2\n");
  // There was no ID in the file and no upgrade ran, so the ID keeps its unset value of -1.
  EXPECT_EQ(s.SyntaxBlocks[0].ID, -1);
  EXPECT_EQ(s.SyntaxBlocks[1].ParentID, 5);
  EXPECT_EQ(s.SyntaxVersion, 3);
}

// Each bad line drops only its own property; the properties around it still load.
TEST(SchemeFile, BadPropertiesAreSkipped) {
  TSyntaxScheme s;
  Load(s,
       "  P.Unknown = 5\n"
       "  P.Name = 12\n"  // wrong kind
       "  P.SyntaxBlocks = <\n    item\n      Name = 'Main'\n      Bogus = True\n"
       "      ID = 'x'\n      CaseSensitive = Maybe\n      FIText = 4\n"
       "      MetaSymbol = 'ab'\n    end>\n"
       "  P.FontTable = <\n    item\n      Font.Style = [fsBold, fsWobbly]\n"
       "      Font.Color = clNoSuchColour\n      Font.Name = 'Arial'\n    end>\n"
       "  P.SyntaxVersion = 3\n");
  // "P.Name = 12" gives a number where a string is wanted, so Name keeps its empty default.
  EXPECT_EQ(s.Name, "");
  ASSERT_EQ(s.SyntaxBlocks.size(), 1u);
  EXPECT_EQ(s.SyntaxBlocks[0].Name, "Main");
  // ID = 'x' is skipped. At version 3 nothing renumbers blocks, so the ID stays -1.
  EXPECT_EQ(s.SyntaxBlocks[0].ID, -1);
  EXPECT_FALSE(s.SyntaxBlocks[0].CaseSensitive);
  EXPECT_EQ(s.SyntaxBlocks[0].FIText, 4);
  // 'ab' is two characters and so does not fit MetaSymbol; it stays 0.
  EXPECT_EQ(s.SyntaxBlocks[0].MetaSymbol, 0);
  ASSERT_EQ(s.FontTable.size(), 1u);
  // The whole style set is dropped because fsWobbly is unknown, fsBold included. The unknown
  // colour is skipped too, yet Font.Name on the next line still loads.
  EXPECT_TRUE(s.FontTable[0].Font.Style.Empty());
  EXPECT_EQ(s.FontTable[0].Font.Name, "Arial");
}

// A parse error throws EObjectTextError but leaves the earlier content in place, and the user is
// told exactly once through the message hook.
TEST(SchemeFile, SyntaxErrorLeavesTheSchemeAndTellsTheUser) {
  TSyntaxScheme s;
  Load(s, "  P.Name = 'Kept'\n");
  std::vector<std::string> messages;
  // Messages are captured rather than shown. The previous handler is put back before any assertion
  // runs, so later tests get it even when these checks fail.
  auto previous =
      SetMessageHandler([&](TMsgDlgType, const std::string& text) { messages.push_back(text); });
  EXPECT_THROW(s.LoadFromText(Wrap("  P.Name = 'unterminated\n"), "/x/bad.sch"), EObjectTextError);
  SetMessageHandler(previous);
  EXPECT_EQ(s.Name, "Kept");
  ASSERT_EQ(messages.size(), 1u);
  // The path quoted in the message is the name given to LoadFromText, not a file that was read.
  EXPECT_EQ(messages[0], "Can't read syntax scheme from file \"/x/bad.sch\".");
}

TEST(SchemeFile, MissingFileChangesNothing) {
  TSyntaxScheme s;
  Load(s, "  P.Name = 'Kept'\n");
  // A file that cannot be opened throws a different exception type, ESchemeFileError, and the
  // scheme keeps what it had.
  EXPECT_THROW(s.LoadFromFile("/nonexistent/scheme.sch"), ESchemeFileError);
  EXPECT_EQ(s.Name, "Kept");
}

// Thirteen entries have no FontID, and a fourteenth, placed last, stores 0.
TEST(SchemeFile, FontIDsAreAllocatedAroundTheUrlStyle) {
  TSyntaxScheme s;
  std::string body = "  P.FontTable = <\n";
  for (int i = 0; i < 13; ++i) body += "    item\n      GlobalAttrID = 'S'\n    end\n";
  body += "    item\n      FontID = 0\n    end>\n  P.SyntaxVersion = 3\n";
  Load(s, body);
  ASSERT_EQ(s.FontTable.size(), 14u);
  // The first eleven entries get 1 to 11 in list order. The twelfth entry then skips 12 and gets
  // 13, and the thirteenth gets 14.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(s.FontTable[static_cast<std::size_t>(i)].FontID, i + 1);
  EXPECT_EQ(s.FontTable[11].FontID, 13);  // 12 is never handed out
  EXPECT_EQ(s.FontTable[12].FontID, 14);
  EXPECT_EQ(s.FontTable[13].FontID, 0);  // stored explicitly
}

// Clear empties the scheme, so the single block added here is the only one saved. Values that
// their switch turns off are left out of the text.
TEST(SchemeFile, SaveHonoursDefaultsAndStoredFlags) {
  TSyntaxScheme s;
  s.Clear();
  auto& b = s.SyntaxBlocks.emplace_back();
  b.Name = "Main";
  b.ID = 0;
  b.LineDirectivePrefix = "#";  // UseLineDirectives is off: not written
  b.UseMetaSymbol = false;
  b.MetaSymbol = '\\';  // not written either
  b.OtherIdentChars = TCharSet();
  b.OtherIdentChars.Include('-');
  s.SyntaxVersion = 3;
  // OtherIdentChars was changed from its default, so it is written. Its '-' comes out escaped as
  // \- inside the quotes.
  const std::string text = s.SaveToText();
  EXPECT_EQ(text.find("LineDirectivePrefix"), std::string::npos);
  EXPECT_EQ(text.find("MetaSymbol"), std::string::npos);
  EXPECT_EQ(text.find("FirstIdentChars"), std::string::npos) << "the default set is not written";
  EXPECT_NE(text.find("OtherIdentChars = '\\-'"), std::string::npos) << text;
  // An empty list is still written, as "<>", while a property at its default value is not.
  EXPECT_NE(text.find("BlockDelimiters = <>"), std::string::npos);
  EXPECT_NE(text.find("P.SyntaxVersion = 3"), std::string::npos);

  // Read back, the prefix is still there when written by hand, and the flags bring it out.
  TSyntaxScheme t;
  t.LoadFromText(text, "saved");
  // The prefix was not written, so the reloaded block has an empty prefix. It only reappears in
  // the output once the flag is on and the prefix is set again.
  EXPECT_EQ(t.SyntaxBlocks[0].LineDirectivePrefix, "");
  t.SyntaxBlocks[0].UseLineDirectives = true;
  t.SyntaxBlocks[0].LineDirectivePrefix = "#";
  EXPECT_NE(t.SaveToText().find("LineDirectivePrefix = '#'"), std::string::npos);
}

// The reader keeps a prefix even when UseLineDirectives is off, although the writer would leave
// such a prefix out.
TEST(SchemeFile, LineDirectivePrefixIsReadEvenWhenSwitchedOff) {
  TSyntaxScheme s;
  Load(s, "  P.SyntaxBlocks = <\n    item\n      LineDirectivePrefix = '#'\n    end>\n");
  EXPECT_EQ(s.SyntaxBlocks[0].LineDirectivePrefix, "#");
  EXPECT_FALSE(s.SyntaxBlocks[0].UseLineDirectives);
}

// Each parameter is a file name under the source tree's data folder.
class BundledScheme : public ::testing::TestWithParam<const char*> {};

// The shipped file is exactly what the writer makes of it (apart from the root object's name),
// so none of its properties was misspelt or given a value of the wrong kind: the reader would
// have skipped such a property without a word, and the writer would leave it out.
TEST_P(BundledScheme, IsInTheWritersOwnForm) {
  const std::string path = std::string(QUILLMARK_SOURCE_DIR) + "/data/" + GetParam();
  TSyntaxScheme scheme;
  scheme.LoadFromFile(path);
  const std::string file = ReadFileBytes(path);
  const std::string saved = scheme.SaveToText();
  // The first line differs only in the root object's name, so it is checked against a fixed string
  // and the comparison below starts at the second line.
  ASSERT_EQ(file.substr(0, file.find('\n')), "object SyntaxSchemeHolder: TSchemeHolder");
  const auto fileLines = SplitLines(file);
  const auto savedLines = SplitLines(saved);
  // The loop runs to the longer of the two listings, and a line one side lacks shows as
  // "<missing>". It stops at the first difference so that one failure is reported per file.
  for (std::size_t i = 1; i < std::max(fileLines.size(), savedLines.size()); ++i) {
    const std::string_view f = i < fileLines.size() ? fileLines[i] : "<missing>";
    const std::string_view w = i < savedLines.size() ? savedLines[i] : "<missing>";
    if (f != w) {
      ADD_FAILURE() << GetParam() << " line " << i + 1 << "\n  file:   " << f
                    << "\n  writer: " << w;
      break;
    }
  }
}

// Every style ID a block names must exist in the font table: its seven block styles, every comment
// and string delimiter, and every keyword set.
TEST_P(BundledScheme, EveryStyleItNamesIsInItsFontTable) {
  TSyntaxScheme scheme;
  scheme.LoadFromFile(std::string(QUILLMARK_SOURCE_DIR) + "/data/" + GetParam());
  ASSERT_GT(scheme.SyntaxBlocks.size(), 0u);
  ASSERT_GT(scheme.FontTable.size(), 0u);
  auto expectStyle = [&](const TSyntaxBlock& b, int fontID, const char* what) {
    // A negative ID means no style is named, so it is not looked up.
    if (fontID >= 0) {
      EXPECT_NE(scheme.FontTable.FindByFontID(fontID), nullptr)
          << b.Name << " " << what << " " << fontID;
    }
  };
  // Generic over the list type; it works for any list whose items carry a FontID.
  auto expectItems = [&](const TSyntaxBlock& b, const auto& list, const char* what) {
    for (const auto& item : list) expectStyle(b, item.FontID, what);
  };
  for (const auto& b : scheme.SyntaxBlocks) {
    for (int fi : {b.FIText, b.FIIntNum, b.FIFloatNum, b.FIHexNum, b.FIDirective, b.FISymbol,
                   b.FIIdentifier})
      expectStyle(b, fi, "block style");
    expectItems(b, b.SingleLineCommentDelimiters, "comment");
    expectItems(b, b.MultiLineCommentDelimiters, "comment");
    expectItems(b, b.FullLineCommentDelimiters, "comment");
    expectItems(b, b.SingleLineStringDelimiters, "string");
    expectItems(b, b.MultiLineStringDelimiters, "string");
    expectItems(b, b.KeywordSets, "keyword set");
  }
}

// Both BundledScheme tests run once for each of these nine files.
INSTANTIATE_TEST_SUITE_P(Data, BundledScheme,
                         ::testing::Values("java.sch", "html.sch", "c.sch", "cpp.sch", "csharp.sch",
                                           "javascript.sch", "python.sch", "xml.sch", "sql.sch"));
