// The tidier's command lines, and TidyFiles when the tidier is missing or fails. Runs with the
// real tidy are in test_tidier_reader.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "FileUtils.h"
#include "ScratchFolder.h"
#include "Tidier.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Points AppFolder() at `folder` for the life of the object.
class AppFolderOverride {
 public:
  explicit AppFolderOverride(const std::string& folder) {
    ::setenv("QUILLMARK_APP_FOLDER", folder.c_str(), 1);
  }
  ~AppFolderOverride() { ::unsetenv("QUILLMARK_APP_FOLDER"); }
};

TEST(TidyCommandLine, OneFile) {
  AppFolderOverride app("/opt/quill mark");
  EXPECT_EQ(TidyCommandLine({"/opt/quill mark/data/tdy.html"}, DefaultTidyReport()),
            R"("/opt/quill mark/data/tidy" -config "/opt/quill mark/data/tdy_config.txt")"
            R"( -f "/opt/quill mark/data/err.txt" -im "/opt/quill mark/data/tdy.html")");
}

TEST(TidyCommandLine, SeveralFiles) {
  AppFolderOverride app("/q");
  EXPECT_EQ(TidyCommandLine({"/src/A.html", "/src/my dir/B.html", "/src/Util.html.java"},
                            "/tmp/run 7/err.txt"),
            R"("/q/data/tidy" -config "/q/data/tdy_config.txt" -f "/tmp/run 7/err.txt")"
            R"( -im "/src/A.html" -im "/src/my dir/B.html" -im "/src/Util.html.java")");
}

TEST(TidyCommandLine, ANameLikeAnOptionIsGivenAsAPath) {
  AppFolderOverride app("/q");
  EXPECT_EQ(
      TidyCommandLine({"-lead.html"}, "/r/err.txt"),
      R"("/q/data/tidy" -config "/q/data/tdy_config.txt" -f "/r/err.txt" -im "./-lead.html")");
}

TEST(TidyCommandLine, SplitsBackIntoThePathsGiven) {
  AppFolderOverride app("/a b/c\\d");
  std::vector<std::string> files = {"/x/\\a.html", "/x/tab\there.html", "/x/u\xC3\xBC.html"};
  EXPECT_EQ(SplitCommandLine(TidyCommandLine(files, "/r/e rr.txt")),
            (std::vector<std::string>{"/a b/c\\d/data/tidy", "-config",
                                      "/a b/c\\d/data/tdy_config.txt", "-f", "/r/e rr.txt", "-im",
                                      files[0], "-im", files[1], "-im", files[2]}));
}

TEST(TidyCommandLine, RefusesPathsThatWouldSplitDifferently) {
  AppFolderOverride app("/q");
  EXPECT_THROW(TidyCommandLine({"/x/say \"hi\".html"}, "/r/err.txt"), ETidyPath);
  EXPECT_THROW(TidyCommandLine({"/x/a.html"}, "/r/err\".txt"), ETidyPath);
  EXPECT_THROW(TidyCommandLine({"/x/dir\\"}, "/r/err.txt"), ETidyPath);
  AppFolderOverride quoted("/q\"uote");
  EXPECT_THROW(TidyCommandLine({"/x/a.html"}, "/r/err.txt"), ETidyPath);
  EXPECT_THROW(TidyFiles({"/x/a.html"}, "/r/err.txt"), ETidyPath);
}

TEST(TidyCommandLine, DefaultReportIsInTheDataFolder) {
  AppFolderOverride app("/q");
  EXPECT_EQ(DefaultTidyReport(), "/q/data/err.txt");
}

TEST(TidyFiles, NoFilesRunsNothing) {
  TScratchFolder dir;
  AppFolderOverride app(dir.Path());  // no tidier there: it must not be needed
  EXPECT_TRUE(TidyFiles({}, "/nonexistent/err.txt"));
}

// A data/ folder in `dir` with a stand-in tidier running `script` (none without one).
void MakeDataFolder(const TScratchFolder& dir, const std::string& script) {
  fs::create_directories(dir.File("data"));
  if (script.empty()) return;
  WriteFileBytes(dir.File("data/tidy"), "#!/bin/sh\n" + script);
  ::chmod(dir.File("data/tidy").c_str(), 0755);
}

// Without a tidier, or with one that ends without writing its report, there is no report: the
// answer comes at once, not after the wait bound, and the HTML stays as it was. A report left
// from an earlier run does not count.
TEST(TidyFiles, NoReportMeansFailedAndTheHtmlIsLeftAlone) {
  for (const char* script : {"", "exit 0\n"}) {
    TScratchFolder dir;
    MakeDataFolder(dir, script);
    AppFolderOverride app(dir.Path());
    const std::string html = dir.File("page.html"), report = dir.File("err.txt");
    WriteFileBytes(html, "<p>untouched");
    WriteFileBytes(report, "stale");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(TidyFiles({html}, report)) << script;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << script;
    EXPECT_EQ(ReadFileBytes(html), "<p>untouched");
    EXPECT_FALSE(fs::exists(report)) << script;
  }
}

// A stand-in tidier that writes its report after printing its arguments: the report is found
// and deleted, and the tidier saw exactly the arguments meant.
TEST(TidyFiles, ReportIsFoundAndDeleted) {
  TScratchFolder dir;
  const std::string seen = dir.File("args.txt");
  MakeDataFolder(dir, "printf '%s\\n' \"$@\" > '" + seen + "'\n: > \"$4\"\n");
  AppFolderOverride app(dir.Path());
  const std::string report = dir.File("my err.txt");
  EXPECT_TRUE(TidyFiles({"/x/a b.html", "/x/c.html"}, report));
  EXPECT_FALSE(fs::exists(report));
  EXPECT_EQ(ReadFileBytes(seen), "-config\n" + dir.Path() + "/data/tdy_config.txt\n-f\n" + report +
                                     "\n-im\n/x/a b.html\n-im\n/x/c.html\n");
}

}  // namespace
