// Reference listings: every input in tests/syntax/input (and the bundled example) tokenized
// with the bundled scheme its extension selects must match tests/syntax/reference/<name>.tok line
// for line. scripts/update-references rewrites the references for a person to review.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileUtils.h"
#include "Highlighting.h"
#include "TokenDump.h"
#include "dcSyntax.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QUILLMARK_SOURCE_DIR;

std::vector<fs::path> Inputs() {
  std::vector<fs::path> inputs;
  for (const auto& e : fs::directory_iterator(kSource / "tests/syntax/input"))
    inputs.push_back(e.path());
  inputs.push_back(kSource / "data/examples/Example.java");
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string Listing(const fs::path& input) {
  TSyntaxParser parser;
  LoadScheme(parser, (kSource / "data" / (SchemeNameForSource(input.string()) + ".sch")).string());
  return DumpTokens(parser, ReadSourceFile(input.string()));
}

}  // namespace

TEST(TokenizerReferences, EveryInputMatchesItsReference) {
  const auto inputs = Inputs();
  ASSERT_GE(inputs.size(), 5u);
  for (const auto& input : inputs) {
    const fs::path ref = kSource / "tests/syntax/reference" / (input.filename().string() + ".tok");
    ASSERT_TRUE(fs::exists(ref)) << "no reference for " << input
                                 << " (run scripts/update-references)";
    const std::string actualText = Listing(input);
    const auto actual = SplitLines(actualText);
    const std::string expectedText = ReadFileBytes(ref.string());
    const auto expected = SplitLines(expectedText);
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
      std::string_view a = i < actual.size() ? actual[i] : "<missing>";
      std::string_view e = i < expected.size() ? expected[i] : "<missing>";
      if (a != e) {
        ADD_FAILURE() << input.filename() << " line " << i + 1 << "\n  expected: " << e
                      << "\n  actual:   " << a;
        break;
      }
    }
  }
}

// A few facts about the realistic example that must hold whatever else the references say.
TEST(TokenizerReferences, ExampleJavaIsClassifiedRight) {
  const std::string listing = Listing(kSource / "data/examples/Example.java");
  for (const char* fragment :
       {"Reserved words:\"record\"", "Reserved words:\"sealed\"", "Reserved words:\"permits\"",
        "Reserved words:\"yield\"", "Reserved words:\"var\"", "System Variable:\"@Override\"",
        "Comment:\"// ", "String:\"\\\"\\\"\\\"\"", "Float:\"", "Integer:\"0x", "αβγ", "Привет",
        "漢字"})
    EXPECT_NE(listing.find(fragment), std::string::npos) << fragment;
}

TEST(SplitLines, EveryKindOfLineEndBreaksOnce) {
  using Lines = std::vector<std::string_view>;
  const struct {
    std::string_view text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},  // old Mac files
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\r\nb\rc\nd", {"a", "", "b", "c", "d"}},
      {"// x\rint y;", {"// x", "int y;"}},  // the comment ends with its line
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}
