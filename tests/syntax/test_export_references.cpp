// Export references: every tokenizer input exported with the bundled scheme its extension selects
// and the global editor options must give exactly tests/syntax/reference/<name>.html and .rtf
// (before tidying). scripts/update-references rewrites them for a person to review.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "FileUtils.h"
#include "Highlighting.h"
#include "dcMemo.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QUILLMARK_SOURCE_DIR;

void ExpectSameBytes(const std::string& actual, const fs::path& reference) {
  ASSERT_TRUE(fs::exists(reference)) << reference << " is missing (run scripts/update-references)";
  const std::string expected = ReadFileBytes(reference.string());
  if (actual == expected) return;
  const auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(diff.first - actual.begin());
  ADD_FAILURE() << reference.filename() << " differs at byte " << at
                << ":\n  expected: " << expected.substr(at > 40 ? at - 40 : 0, 120)
                << "\n  actual:   " << actual.substr(at > 40 ? at - 40 : 0, 120);
}

}  // namespace

TEST(ExportReferences, EveryInputExportsAsItsReference) {
  int checked = 0;
  for (const auto& e : fs::directory_iterator(kSource / "tests/syntax/input")) {
    const fs::path input = e.path();
    TSyntaxParser parser;
    LoadScheme(parser,
               (kSource / "data" / (SchemeNameForSource(input.string()) + ".sch")).string());
    TDCMemo memo;
    memo.LoadFromFile(input.string());
    memo.DocumentName = input.filename().string();
    memo.SetParser(&parser);
    const fs::path ref = kSource / "tests/syntax/reference" / input.filename();
    ExpectSameBytes(memo.ExportHtml(), ref.string() + ".html");
    ExpectSameBytes(memo.ExportRtf(), ref.string() + ".rtf");
    ++checked;
  }
  EXPECT_GE(checked, 5);
}
