// quillmark-cli convert over many files: folders as arguments, files converted side by side with
// the same bytes and the same printed order as one after another, failures kept to their file,
// the progress line only on a terminal, and the tidier's several-files runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "CliRunner.h"
#include "FileUtils.h"
#include "ProgressLine.h"
#include "Tidier.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// A few sources of different lengths, so that the workers finish out of order.
void WriteSources(const std::string& folder) {
  fs::create_directories(folder);
  const std::string fixture = ReadFileBytes(kFixture.string());
  std::string big;
  for (int i = 0; i < 6; ++i) big += fixture;
  WriteFileBytes(folder + "/A.java", big);
  WriteFileBytes(folder + "/B.java", "class B {\n  int b = 1; // one\n}\n");
  WriteFileBytes(folder + "/C.java", fixture);
  WriteFileBytes(folder + "/D.java", "/* D */\nclass D {}\n");
  WriteFileBytes(folder + "/E.java", fixture + fixture);
}

// Every file in the folder, by name, with its bytes.
std::map<std::string, std::string> Contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    files[e.path().filename().string()] = WithoutDates(Slurp(e.path()));
  return files;
}

std::string Lines(const std::string& prefix, const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += prefix + n + "\n";
  return text;
}

}  // namespace

TEST(BatchCli, TwoJobsWriteWhatOneJobWritesInTheSameOrder) {
  TScratchFolder dir;
  for (const char* format : {"html", "pdf", "svg", "xls"}) {
    for (const char* jobs : {"1", "2"}) WriteSources(dir.File(jobs));
    Result r[2];
    for (int j = 0; j < 2; ++j)
      r[j] = RunCli(
          {"convert", "--to", format, "--jobs", j == 0 ? "1" : "2", dir.File(j == 0 ? "1" : "2")},
          dir.Path());
    for (int j = 0; j < 2; ++j) EXPECT_EQ(r[j].exitCode, 0) << format << "\n" << r[j].err;
    EXPECT_FALSE(r[0].out.empty()) << format;
    // The messages too (the spreadsheets' warnings) come in the order of the files.
    const auto asOne = [&](const std::string& text) {
      return std::regex_replace(text, std::regex(dir.File("2/")), dir.File("1/"));
    };
    EXPECT_EQ(asOne(r[1].out), r[0].out) << format;
    EXPECT_EQ(asOne(r[1].err), r[0].err) << format;
    EXPECT_EQ(Contents(dir.File("2")), Contents(dir.File("1"))) << format;
    fs::remove_all(dir.File("1"));
    fs::remove_all(dir.File("2"));
  }
}

TEST(BatchCli, AFailingFileInTheMiddleLeavesTheOthersConverted) {
  TScratchFolder dir;
  WriteSources(dir.Path());
  const auto f = [&](const char* name) { return dir.File(name); };
  for (const char* jobs : {"1", "2"}) {
    const Result r = RunCli({"convert", "--to", "rtf", "-j", jobs, f("A.java"), f("B.java"),
                             f("Missing.java"), f("C.java"), f("D.java"), f("E.java")},
                            dir.Path());
    EXPECT_EQ(r.exitCode, 1) << jobs;
    EXPECT_EQ(r.out, Lines(dir.Path() + "/", {"A.rtf", "B.rtf", "C.rtf", "D.rtf", "E.rtf"}))
        << jobs;
    EXPECT_EQ(r.err, "quillmark-cli: " + f("Missing.java") + ": No such file or directory\n")
        << jobs;
    for (const char* name : {"A.rtf", "B.rtf", "C.rtf", "D.rtf", "E.rtf"})
      EXPECT_TRUE(ReadFileBytes(f(name)).starts_with("{\\rtf1")) << name;
  }
}

TEST(BatchCli, FoldersStandForTheirSourcesInPathOrder) {
  TScratchFolder dir;
  for (const char* name :
       {"b.java", "A.JAVA", "a.java", "Z.j", "_.java", "x.y.struts", "plain.struts", "notes.txt",
        "sub/c.java", "sub/deeper/d.j", "only/e.java", "nest/inner/f.java"}) {
    fs::create_directories(fs::path(dir.File(name)).parent_path());
    WriteFileBytes(dir.File(name), "class X {}\n");
  }
  const std::string src = dir.Path() + "/";
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
  } cases[] = {
      {{dir.Path()}, 0, Lines(src, {"A.rtf", "Z.rtf", "_.rtf", "a.rtf", "b.rtf", "x.y.rtf"}), ""},
      {{"-r", dir.Path()},
       0,
       Lines(src, {"A.rtf", "Z.rtf", "_.rtf", "a.rtf", "b.rtf", "nest/inner/f.rtf", "only/e.rtf",
                   "sub/c.rtf", "sub/deeper/d.rtf", "x.y.rtf"}),
       ""},
      // Arguments keep their order; a folder with no sources of its own is an error.
      {{dir.File("sub"), dir.File("nest"), dir.File("only/e.java")},
       1,
       Lines(src, {"sub/c.rtf", "only/e.rtf"}),
       "quillmark-cli: " + dir.File("nest") +
           ": no files matching *.java;*.j;*.*.struts in it (-r looks in its subfolders too)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", "--to", "rtf", "-j", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result r = RunCli(args, dir.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.front();
    EXPECT_EQ(r.out, c.out) << c.args.front();
    EXPECT_EQ(r.err, c.err) << c.args.front();
  }
}

TEST(BatchCli, BadJobCountsAreUsageErrors) {
  TScratchFolder dir;
  for (const char* jobs : {"0", "-1", "x", "2x", "257", ""}) {
    const Result r = RunCli({"convert", "--jobs", jobs, "A.java"}, dir.Path());
    EXPECT_EQ(r.exitCode, 2) << jobs;
    EXPECT_NE(r.err.find("--jobs takes a number from 1 to 256"), std::string::npos) << r.err;
  }
}

// Whether this system gives pseudo-terminals (a container may not).
bool HasTerminals() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return false;
  ::close(master);
  return true;
}

// Runs quillmark-cli with standard error on a terminal of its own; returns what the terminal got.
std::string TerminalErrors(const std::vector<std::string>& args, const std::string& scratch) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return "no terminal";
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    ::close(master);
    return "no terminal";
  }
  const std::string slavePath = ::ptsname(master);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, (scratch + "/out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, slavePath.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_addclose(&actions, master);
  std::vector<std::string> argv = {CliPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(master);
    return "not started";
  }
  std::string got;
  char buffer[4096];
  // The child holds the only open slave: reading ends (EIO) once it has exited.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return got;
}

TEST(BatchCli, ProgressOnlyOnATerminalAndNotWhenQuiet) {
  TScratchFolder dir;
  WriteSources(dir.File("src"));
  // Standard error is a file here: nothing but the messages.
  Result r = RunCli({"convert", "--to", "pdf", "-j", "2", dir.File("src")}, dir.Path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  if (!HasTerminals()) GTEST_SKIP() << "no pseudo-terminals here";
  const std::string shown =
      TerminalErrors({"convert", "--to", "html", "-j", "2", dir.File("src")}, dir.Path());
  EXPECT_NE(shown.find("5/5 files, "), std::string::npos) << shown;
  EXPECT_NE(shown.find("tidying 5 HTML files"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("\r\033[K")) << shown;  // cleared at the end
  EXPECT_EQ(TerminalErrors({"convert", "--to", "html", "--quiet", dir.File("src")}, dir.Path()),
            "");
}

TEST(ProgressText, FitsTheLineLeavingOutTheStartOfThePath) {
  const struct {
    std::size_t done, total;
    double seconds;
    const char* current;
    std::size_t width;
    const char* text;
  } cases[] = {
      {12, 496, 3.1, "src/Foo.java", 80, "12/496 files, 3.1 s, 3.9 files/s: src/Foo.java"},
      {0, 3, 0, "A.java", 80, "0/3 files, 0.0 s: A.java"},
      {12, 496, 3.1, "src/deep/Foo.java", 45, "12/496 files, 3.1 s, 3.9 files/s: ...Foo.java"},
      {12, 496, 3.1, "src/Foo.java", 20, "12/496 files, 3.1 s"},
      {12, 496, 3.1, "src/Foo.java", 10, "12/496 fil"},
      {12, 496, 3.1, "", 80, "12/496 files, 3.1 s, 3.9 files/s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ProgressText(c.done, c.total, c.seconds, c.current, c.width), c.text) << c.text;
}

// The several-files runs give every file the bytes a run of its own gives it, however many runs
// the command line's length makes; a file the tidier fails on is told apart from the rest.
TEST(BatchTidier, SeveralFilesRunsGiveTheBytesOfOneFileRuns) {
  TScratchFolder dir;
  fs::create_directory(dir.File("scratch"));
  std::vector<std::string> originals, batch, single;
  for (int i = 0; i < 50; ++i) {
    std::string html = "<html><head><title>" + std::to_string(i) + "</title></head><body><p>" +
                       std::string(static_cast<std::size_t>(i), 'x') + "<b>bold</b></body></html>";
    // The tidier fails on an unknown element (exit code 2), and that file only is left alone.
    if (i == 17) html = "<html><head><title>t</title></head><body><foo>x</foo></body></html>";
    originals.push_back(html);
    batch.push_back(dir.File("batch" + std::to_string(i) + ".html"));
    single.push_back(dir.File("single" + std::to_string(i) + ".html"));
    WriteFileBytes(single.back(), html);
  }
  std::vector<std::string> expected;
  for (const auto& file : single) expected.push_back(TidyFileAndWait(file, dir.File("err.txt")));
  ASSERT_EQ(expected[0], "");
  ASSERT_NE(expected[17], "");
  EXPECT_EQ(ReadFileBytes(single[17]), originals[17]);
  const struct {
    unsigned runsAtOnce;
    std::size_t limit;
  } cases[] = {{1, TidyCommandLineLimit()}, {1, 1000}, {3, TidyCommandLineLimit()}, {2, 1000}};
  for (const auto& c : cases) {
    for (std::size_t i = 0; i < batch.size(); ++i) WriteFileBytes(batch[i], originals[i]);
    const auto why = TidyFilesAndWait(batch, dir.File("scratch"), c.runsAtOnce, c.limit);
    const std::string what =
        std::to_string(c.runsAtOnce) + " at once, limit " + std::to_string(c.limit);
    EXPECT_EQ(why, expected) << what;
    for (std::size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(ReadFileBytes(batch[i]), ReadFileBytes(single[i])) << i << ", " << what;
    EXPECT_TRUE(fs::is_empty(dir.File("scratch"))) << what;
  }
}
