// quillmark-cli under hostile input: unusable temporary folders, endless devices named as
// inputs, void permissions, absurd page settings, empty option values, an output that cannot be
// written. Each case ends with the exit code and the message it should, never a crash.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "CliRunner.h"
#include "FileUtils.h"
#include "IndentCli.h"

using namespace cli_test;
namespace fs = std::filesystem;

namespace {

// quillmark-cli run by the shell, for redirections and environment variables.
Result Shell(const std::string& command, const TScratchFolder& dir) {
  return Process({"sh", "-c", command}, dir.Path()).Wait();
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(HostileCli, BadInputEndsWithAMessageAndTheRightExitCode) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  WriteFileBytes(dir.File("empty.txt"), "");
  const std::string a = dir.File("A.java");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } cases[] = {
      // Devices that never end are refused at the cap for settings, naming the file.
      {{"tokens", "--scheme", "/dev/zero", a}, 1, "/dev/zero: larger than 4 MB"},
      {{"convert", "--to", "html", "--scheme", "/dev/zero", a}, 1, "/dev/zero: larger than 4 MB"},
      {{"convert", "--to", "pdf", "--encrypt", "128", "--user-password-file", "/dev/zero", a},
       1,
       "/dev/zero: larger than 4 MB"},
      // Restrictions without an owner password would be void.
      {{"convert", "--to", "pdf", "--encrypt", "128", "--permissions", "print", a},
       2,
       "--permissions needs a non-empty owner password"},
      {{"convert", "--to", "pdf", "--encrypt", "40", "--permissions", "none",
        "--owner-password-file", dir.File("empty.txt"), a},
       2,
       "--permissions needs a non-empty owner password"},
      // An empty value is not "the default".
      {{"convert", "--to", "", a}, 2, "--to needs a value, not an empty one"},
      {{"convert", "-o", "", a}, 2, "-o needs a value, not an empty one"},
      {{"convert", "--scheme", "", a}, 2, "--scheme needs a value, not an empty one"},
      // A file that cannot be created: one line with its name and the reason.
      {{"convert", "--to", "pdf", "-o", dir.File("no/such/A.pdf"), a},
       1,
       dir.File("no/such/A.pdf") + ": cannot create: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunCli(c.args, dir.Path());
    const std::string what = c.args[0] + " " + c.args[1] + " " + c.args[2];
    EXPECT_EQ(r.exitCode, c.exitCode) << what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(r.err.find("Possible cause"), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(dir.File("A.pdf")));
  EXPECT_FALSE(fs::exists(dir.File("A.html")));
}

// A TMPDIR that is missing or a file gives way to /tmp: the HTML is still tidied.
TEST(HostileCli, AnUnusableTemporaryFolderGivesWayToTmp) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  WriteFileBytes(dir.File("plain"), "");
  for (const std::string& tmpdir : {dir.File("missing"), dir.File("plain")}) {
    const Result r = Shell("TMPDIR=" + Quoted(tmpdir) + " exec " + Quoted(CliPath()) +
                               " convert --to html " + Quoted(dir.File("A.java")),
                           dir);
    EXPECT_EQ(r.exitCode, 0) << tmpdir << "\n" << r.err;
    EXPECT_EQ(r.err.find("untidied"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, dir.File("A.html") + "\n");
  }
}

// Standard output that cannot be written is an error with a message, whatever the size.
TEST(HostileCli, AFullStandardOutputIsReported) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TScratchFolder dir;
  std::string big;
  for (int i = 0; i < 3000; ++i)
    big += "int x" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteFileBytes(dir.File("Small.java"), "class A {}\n");
  WriteFileBytes(dir.File("Big.java"), big);
  for (const char* file : {"Small.java", "Big.java"}) {
    const Result r =
        Shell(Quoted(CliPath()) + " tokens " + Quoted(dir.File(file)) + " > /dev/full", dir);
    EXPECT_EQ(r.exitCode, 1) << file;
    EXPECT_NE(r.err.find("standard output: No space left on device"), std::string::npos)
        << file << "\n"
        << r.err;
  }
}

// Page edges outside 50..20000 pixels are brought within them, with a warning naming the key;
// the document holds every line.
TEST(HostileCli, AbsurdPageEdgesAreMendedWithAWarning) {
  TScratchFolder dir;
  fs::create_directories(dir.File("app"));
  fs::copy(DataFolder(), dir.File("app/data"), fs::copy_options::recursive);
  WriteFileBytes(dir.File("A.java"), "class A {\n  int x;\n}\n");
  const struct {
    const char* ini;
    const char* warning;
  } cases[] = {
      {"[General]\nPDF Page Width=0\n", "\"PDF Page Width\" is 0, outside 50 to 20000; 50 is used"},
      {"[General]\nPDF Page Height=2147483647\n",
       "\"PDF Page Height\" is 2147483647, outside 50 to 20000; 20000 is used"},
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir.File("app/data/Options.ini"), c.ini);
    const std::vector<std::string> argv = {CliPath(), "convert", "--to", "svg", dir.File("A.java")};
    Result r;
    {
      EnvOverride env({{"QUILLMARK_APP_FOLDER", dir.File("app")}});
      r = Process(argv, dir.Path()).Wait();
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
  }
}

// Outputs that would destroy a file: a link to another input, an input itself, a file that looks
// like a source, the output of an earlier file of the run. Each is refused; the rest convert.
TEST(HostileCli, OutputsThatWouldDestroyAFileAreRefused) {
  TScratchFolder dir;
  const std::string a = dir.File("A.java"), b = dir.File("B.java");
  WriteFileBytes(a, "class A {}\n");
  WriteFileBytes(b, "class B {}\n");
  fs::create_symlink("B.java", dir.File("A.pdf"));
  Result r = RunCli({"convert", "--to", "pdf", a, b}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("A.pdf is " + b + ", an input of this run"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(b), "class B {}\n");
  EXPECT_TRUE(fs::is_regular_file(dir.File("B.pdf")));

  // Foo.java.java becomes Foo.html.java, which is a source of its own.
  WriteFileBytes(dir.File("Foo.java.java"), "class Foo {}\n");
  WriteFileBytes(dir.File("Foo.html.java"), "class Keep {}\n");
  r = RunCli({"convert", "--to", "html", "--no-tidy", dir.File("Foo.java.java")}, dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("looks like a source file"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFileBytes(dir.File("Foo.html.java")), "class Keep {}\n");

  // Two inputs, one output name: the second is refused, the first kept.
  WriteFileBytes(dir.File("Y.java"), "class Y {}\n");
  WriteFileBytes(dir.File("Y.txt"), "class T {}\n");
  r = RunCli({"convert", "--to", "html", "--no-tidy", dir.File("Y.java"), dir.File("Y.txt")},
             dir.Path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, dir.File("Y.html") + "\n");
  EXPECT_NE(r.err.find("already written from " + dir.File("Y.java")), std::string::npos) << r.err;
  EXPECT_NE(ReadFileBytes(dir.File("Y.html")).find("Y"), std::string::npos);
}

// A device is written straight to, never replaced; a folder given to -o takes the usual names.
TEST(HostileCli, DevicesAndFoldersAsOutputs) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  WriteFileBytes(dir.File("B.java"), "class B {}\n");
  for (const char* format : {"html", "pdf", "xls"}) {
    const Result r =
        RunCli({"convert", "--to", format, "--no-tidy", "-o", "/dev/null", dir.File("A.java")},
               dir.Path());
    EXPECT_EQ(r.exitCode, 0) << format << "\n" << r.err;
    EXPECT_EQ(r.out, "/dev/null\n");
    EXPECT_TRUE(fs::is_character_file("/dev/null")) << format;
    EXPECT_FALSE(fs::exists(std::string("/dev/null.") + format)) << format;
  }
  // -o - is standard output, never a file named "-".
  const Result piped = Shell("cd " + Quoted(dir.Path()) + " && " + Quoted(CliPath()) +
                                 " convert --to pdf -o - A.java > out.pdf",
                             dir);
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_TRUE(ReadFileBytes(dir.File("out.pdf")).starts_with("%PDF-1.4"));
  EXPECT_FALSE(fs::exists(dir.File("-")));
  fs::create_directory(dir.File("out"));
  for (const std::string& folder : {dir.File("out"), dir.File("out") + "/"}) {
    const Result r =
        RunCli({"convert", "--to", "pdf", "-o", folder, dir.File("A.java"), dir.File("B.java")},
               dir.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, dir.File("out/A.pdf") + "\n" + dir.File("out/B.pdf") + "\n");
  }
}

// Interrupted: the part files of every worker go, the file one would have replaced stays, the
// exit code says which signal.
TEST(HostileCli, AnInterruptedConversionLeavesTheOldFile) {
  TScratchFolder dir;
  std::string big;
  const std::string one = ReadFileBytes(kFixture.string());
  for (int i = 0; i < 40; ++i) big += one;
  WriteFileBytes(dir.File("Big.java"), big);
  WriteFileBytes(dir.File("Other.java"), big);
  WriteFileBytes(dir.File("Big.pdf"), "the good file");
  for (int signal : {SIGTERM, SIGINT}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string cli = CliPath(), source = dir.File("Big.java"),
                        other = dir.File("Other.java");
      ::execl(cli.c_str(), cli.c_str(), "convert", "--to", "pdf", "--jobs", "2", other.c_str(),
              source.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Wait for the part file, then interrupt.
    bool begun = false;
    for (int i = 0; i < 12000 && !begun; ++i) {  // up to a minute under the sanitizers
      for (const auto& e : fs::directory_iterator(dir.Path()))
        if (e.path().filename().string().starts_with("Big.pdf.part")) begun = true;
      if (!begun) ::usleep(5000);
    }
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (!begun) GTEST_SKIP() << "the conversion ended before it could be interrupted";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(ReadFileBytes(dir.File("Big.pdf")), "the good file");
    for (const auto& e : fs::directory_iterator(dir.Path()))
      EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
  }
}

// A FIFO as input is read once: the document holds its text (reading it twice gave an empty
// document or a hang).
TEST(HostileCli, AFifoIsReadOnce) {
  TScratchFolder dir;
  WriteFileBytes(dir.File("A.java"), "class Fifo {}\n");
  const Result r =
      Shell("cd " + Quoted(dir.Path()) + " && mkfifo in.java && (cat A.java > in.java &) && exec " +
                Quoted(CliPath()) + " convert --to html --no-tidy -o out.html in.java",
            dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(ReadFileBytes(dir.File("out.html")).find("Fifo"), std::string::npos);
}

// The tidier is waited for however long it takes, and one that fails leaves the exported HTML
// (never an empty or half-written file) and fails the run.
TEST(HostileCli, TheTidierIsWaitedForAndItsFailureReported) {
  TScratchFolder dir;
  fs::create_directories(dir.File("app"));
  fs::copy(DataFolder(), dir.File("app/data"), fs::copy_options::recursive);
  WriteFileBytes(dir.File("A.java"), "class A {}\n");
  const struct {
    const char* tidy;
    int exitCode;
    bool tidied;
  } cases[] = {
      {"sleep 2; exec tidy \"$@\"", 0, true},
      {"echo broken >&2; exit 2", 1, false},
      {"exit 0", 1, false},  // ends well but writes nothing
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir.File("app/data/tidy"), std::string("#!/bin/sh\n") + c.tidy + "\n");
    fs::permissions(dir.File("app/data/tidy"), fs::perms::owner_all);
    const std::vector<std::string> argv = {CliPath(), "convert", "--to", "html",
                                           dir.File("A.java")};
    Result r;
    {
      EnvOverride env({{"QUILLMARK_APP_FOLDER", dir.File("app")}});
      r = Process(argv, dir.Path()).Wait();
    }
    EXPECT_EQ(r.exitCode, c.exitCode) << c.tidy << "\n" << r.err;
    const std::string html = ReadFileBytes(dir.File("A.html"));
    EXPECT_EQ(html.starts_with("<!DOCTYPE"), c.tidied) << c.tidy;
    EXPECT_NE(html.find("class"), std::string::npos) << c.tidy;
    if (!c.tidied) {
      EXPECT_NE(r.err.find("not tidied"), std::string::npos) << r.err;
    }
    for (const auto& e : fs::directory_iterator(dir.Path()))
      EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
  }
}

// Interrupted while the tidier runs over its copies of the batch: the scratch folder goes with
// every copy in it, and the HTML files stay as they were exported.
TEST(HostileCli, AnInterruptWhileTidyingLeavesNoScratchFiles) {
  TScratchFolder dir;
  fs::create_directories(dir.File("app"));
  fs::create_directories(dir.File("tmp"));
  fs::copy(DataFolder(), dir.File("app/data"), fs::copy_options::recursive);
  WriteFileBytes(dir.File("app/data/tidy"), "#!/bin/sh\nsleep 2\nexec tidy \"$@\"\n");
  fs::permissions(dir.File("app/data/tidy"), fs::perms::owner_all);
  std::vector<std::string> args = {CliPath(), "convert", "--to", "html", "-j", "2"};
  for (const char* name : {"A.java", "B.java", "C.java"}) {
    WriteFileBytes(dir.File(name), "class X {}\n");
    args.push_back(dir.File(name));
  }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QUILLMARK_APP_FOLDER", dir.File("app").c_str(), 1);
    ::setenv("TMPDIR", dir.File("tmp").c_str(), 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // Wait for the tidier's copies, then interrupt.
  bool copied = false;
  for (int i = 0; i < 12000 && !copied; ++i) {
    for (const auto& e : fs::recursive_directory_iterator(dir.File("tmp")))
      if (e.path().extension() == ".html") copied = true;
    if (!copied) ::usleep(5000);
  }
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(copied);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_TRUE(fs::is_empty(dir.File("tmp")));
  EXPECT_FALSE(ReadFileBytes(dir.File("A.html")).starts_with("<!DOCTYPE"));
}
