// The tidier's command lines, and TidyFiles when the tidier is missing or fails. Runs with the
// real tidy are in test_tidier_reader.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppFolder.h"
#include "CaptureDOS.h"
#include "FileUtils.h"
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

fs::path Scratch(const std::string& name) {
  auto dir =
      fs::temp_directory_path() / ("quillmark_tidier_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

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
  AppFolderOverride app(Scratch("none").string());  // no tidier there: it must not be needed
  EXPECT_TRUE(TidyFiles({}, "/nonexistent/err.txt"));
  fs::remove_all(AppFolder());
}

// Without a tidier there is no report; the answer comes at once, not after the wait bound, and
// the HTML stays as it was. A report left from an earlier run does not count.
TEST(TidyFiles, MissingTidierLeavesTheHtmlAlone) {
  auto dir = Scratch("missing");
  fs::create_directories(dir / "data");
  AppFolderOverride app(dir.string());
  const std::string html = (dir / "page.html").string(), report = (dir / "err.txt").string();
  WriteFileBytes(html, "<p>untouched");
  WriteFileBytes(report, "stale");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(TidyFiles({html}, report));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(ReadFileBytes(html), "<p>untouched");
  EXPECT_FALSE(fs::exists(report));
  fs::remove_all(dir);
}

TEST(TidyFiles, TidierEndingWithoutReportCountsAsFailed) {
  auto dir = Scratch("silent");
  fs::create_directories(dir / "data");
  const std::string tidy = (dir / "data" / "tidy").string();
  WriteFileBytes(tidy, "#!/bin/sh\nexit 0\n");
  ::chmod(tidy.c_str(), 0755);
  AppFolderOverride app(dir.string());
  const std::string html = (dir / "page.html").string();
  WriteFileBytes(html, "<p>untouched");
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(TidyFiles({html}, (dir / "err.txt").string()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(ReadFileBytes(html), "<p>untouched");
  fs::remove_all(dir);
}

// A stand-in tidier that writes its report after printing its arguments: the report is found
// and deleted, and the tidier saw exactly the arguments meant.
TEST(TidyFiles, ReportIsFoundAndDeleted) {
  auto dir = Scratch("fake");
  fs::create_directories(dir / "data");
  const std::string tidy = (dir / "data" / "tidy").string();
  const std::string seen = (dir / "args.txt").string();
  WriteFileBytes(tidy, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + seen + "'\n: > \"$4\"\n");
  ::chmod(tidy.c_str(), 0755);
  AppFolderOverride app(dir.string());
  const std::string report = (dir / "my err.txt").string();
  EXPECT_TRUE(TidyFiles({"/x/a b.html", "/x/c.html"}, report));
  EXPECT_FALSE(fs::exists(report));
  EXPECT_EQ(ReadFileBytes(seen), "-config\n" + dir.string() + "/data/tdy_config.txt\n-f\n" +
                                     report + "\n-im\n/x/a b.html\n-im\n/x/c.html\n");
  fs::remove_all(dir);
}

}  // namespace
