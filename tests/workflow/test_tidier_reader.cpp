// TidyFiles with the real tidier (data/tidy, the system's tidy and data/tdy_config.txt) over the
// exporter's HTML: the result validates, declares UTF-8, and shows exactly the source text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "FileUtils.h"
#include "HtmlText.h"
#include "RequireTool.h"
#include "ScratchFolder.h"
#include "Tidier.h"

namespace fs = std::filesystem;

namespace {
using namespace html_text;

const std::string kInput = std::string(QUILLMARK_SOURCE_DIR) + "/tests/workflow/input/";

// The source as the exporter shows it: every blank a no-break space, no final line break.
std::string ShownSource(const std::string& source) {
  std::string out;
  for (char c : source) out += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST(TidyFilesWithTidy, TheFixtureShowsItsSource) {
  EXPECT_EQ(RenderedText(ReadFileBytes(kInput + "sample.html")),
            ShownSource(ReadFileBytes(kInput + "sample.java")));
  // The checker catches what it is there for.
  EXPECT_NE(RenderedText("<body>a\n  b</body>"), RenderedText("<body>ab</body>"));
}

TEST(TidyFilesWithTidy, TidiesEveryFileInOneRunKeepingTheText) {
  if (!RequireTool("tidy")) return;
  TScratchFolder dir;
  const std::string html = ReadFileBytes(kInput + "sample.html");
  const std::string files[] = {dir.File("one.html"), dir.File("two with blanks.html")};
  for (const auto& f : files) WriteFileBytes(f, html);
  const std::string report = dir.File("err.txt");

  ASSERT_TRUE(TidyFiles({files[0], files[1]}, report));
  EXPECT_FALSE(fs::exists(report));
  const std::string shown = ShownSource(ReadFileBytes(kInput + "sample.java"));
  for (const auto& f : files) {
    const std::string tidied = ReadFileBytes(f);
    EXPECT_NE(tidied, html) << f;
    EXPECT_EQ(tidied.rfind("<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">", 0),
              0u)
        << f;
    EXPECT_NE(tidied.find("<meta charset=\"utf-8\">"), std::string::npos) << f;
    EXPECT_EQ(RenderedText(tidied), shown) << f;
    // tidy finds nothing to warn about in its own result (exit code 0).
    int status = std::system(("tidy -e -q '" + f + "' >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << f;
  }
}

// The exporter writes a single body tag carrying the editor's background, so tidy has no
// second body to discard and the colour survives into the tidied page.
TEST(TidyFilesWithTidy, TheBackgroundColourSurvivesTidying) {
  const std::string raw = ReadFileBytes(kInput + "sample.html");
  std::size_t bodies = 0;
  for (std::size_t at = raw.find("<Body"); at != std::string::npos; at = raw.find("<Body", at + 1))
    ++bodies;
  EXPECT_EQ(bodies, 1u);

  if (!RequireTool("tidy")) return;
  TScratchFolder dir;
  const std::string file = dir.File("page.html");
  WriteFileBytes(file, raw);
  const std::string check = dir.File("check.txt");
  std::system(("tidy -e -q '" + file + "' >'" + check + "' 2>&1").c_str());
  EXPECT_EQ(ReadFileBytes(check).find("discarding unexpected <body>"), std::string::npos);
  ASSERT_TRUE(TidyFiles({file}, dir.File("err.txt")));
  EXPECT_NE(ReadFileBytes(file).find("<body bgcolor=\"#FFFFFF\">"), std::string::npos);
}

}  // namespace
