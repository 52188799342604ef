// The installed layout: the files land where the system looks for them, the installed
// quillmark-cli reads the shipped data from the read-only prefix, and each user's settings live
// in that user's XDG folder, seeded on first use.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out, Err;
};

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Runs a program with exactly the environment given (nothing inherited), its output collected
// through files in `scratch`.
TRun RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const fs::path& scratch) {
  const fs::path out = scratch / "run.out", err = scratch / "run.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  TRun r;
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.ExitCode = WEXITSTATUS(status);
  r.Out = Slurp(out);
  r.Err = Slurp(err);
  return r;
}

// Write permission for nobody, or back for the owner, on everything under `root`.
void SetWritable(const fs::path& root, bool writable) {
  const auto change = [&](const fs::path& p) {
    if (fs::is_symlink(p)) return;
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  change(root);
  for (const auto& entry : fs::recursive_directory_iterator(root)) change(entry.path());
}

// Every file under `root`, relative, sorted.
std::vector<std::string> Listing(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    files.push_back(fs::relative(entry.path(), root).string());
  std::sort(files.begin(), files.end());
  return files;
}

class Installed : public ::testing::Test {
 protected:
  // One install for the whole suite, made read-only as a system prefix is.
  static void SetUpTestSuite() {
    root_ = new TScratchFolder;
    const TRun install = RunProgram(
        {QUILLMARK_CMAKE_COMMAND, "--install", QUILLMARK_BINARY_DIR, "--prefix", Prefix().string()},
        {"PATH=" + std::string(std::getenv("PATH"))}, root_->Path());
    ASSERT_EQ(install.ExitCode, 0) << install.Out << install.Err;
    SetWritable(Prefix(), false);
  }
  static void TearDownTestSuite() {
    SetWritable(Prefix(), true);
    delete root_;
    root_ = nullptr;
  }
  static fs::path Prefix() { return fs::path(root_->Path()) / "prefix"; }
  static std::string Cli() { return (Prefix() / "bin/quillmark-cli").string(); }

  // A fresh home folder with one Java file in it.
  fs::path Home(const std::string& name) {
    const fs::path home = fs::path(scratch_.Path()) / name;
    Write(home / "A.java", "class A { int a; }\n");
    return home;
  }
  static std::vector<std::string> Env(const fs::path& home, const std::string& xdg = "") {
    std::vector<std::string> env = {"PATH=" + std::string(std::getenv("PATH")),
                                    "HOME=" + home.string(), "LANG=C.UTF-8"};
    if (!xdg.empty()) env.push_back("XDG_CONFIG_HOME=" + xdg);
    return env;
  }
  TRun Cli(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<std::string> argv = {Cli()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, env, scratch_.Path());
  }

  static TScratchFolder* root_;
  TScratchFolder scratch_;
};

TScratchFolder* Installed::root_ = nullptr;

TEST_F(Installed, FilesLandWhereTheSystemLooksForThem) {
  const fs::path p = Prefix();
  for (const char* file :
       {"bin/quillmark", "bin/quillmark-cli", "share/quillmark/java.sch",
        "share/quillmark/html.sch", "share/quillmark/python.sch", "share/quillmark/astyle",
        "share/quillmark/tidy", "share/quillmark/tdy_config.txt",
        "share/quillmark/config/java/config-files.txt", "share/applications/quillmark.desktop",
        "share/icons/hicolor/scalable/apps/quillmark.svg", "share/man/man1/quillmark.1.gz",
        "share/man/man1/quillmark-cli.1.gz", "share/doc/quillmark/copyright",
        "share/doc/quillmark/changelog.Debian.gz"})
    EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
  for (const char* program :
       {"bin/quillmark-cli", "share/quillmark/astyle", "share/quillmark/tidy"})
    EXPECT_NE(fs::status(p / program).permissions() & fs::perms::others_exec, fs::perms::none)
        << program;
  EXPECT_FALSE(fs::exists(p / "bin/data"));
  const std::string desktop = Slurp(p / "share/applications/quillmark.desktop");
  EXPECT_NE(desktop.find("\nExec=quillmark open Convert %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("\nIcon=quillmark\n"), std::string::npos);
  EXPECT_NE(desktop.find("text/x-java"), std::string::npos);
}

TEST_F(Installed, SettingsLandInTheUsersFolderAndConversionsWork) {
  const auto before = Listing(Prefix());
  const fs::path home = Home("home");
  const TRun r = Cli({"convert", "--to", "html", (home / "A.java").string()}, Env(home));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");  // the tidier ran from the prefix
  EXPECT_NE(Slurp(home / "A.html").find("class"), std::string::npos);
  // The shipped indent configurations were copied into the user's folder, readable by the user
  // alone, and nothing was written into the prefix.
  const fs::path user = home / ".config/quillmark";
  EXPECT_EQ(Slurp(user / "config/java/config-files.txt"),
            Slurp(Prefix() / "share/quillmark/config/java/config-files.txt"));
  EXPECT_EQ(fs::status(user).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(Listing(Prefix()), before);

  // Indenting goes by the user's configurations: without the user's copy of the default one
  // there is none, whatever the prefix holds.
  Write(home / "B.java", "class B {\nvoid f() {\nint b;\n}\n}\n");
  const TRun indented = Cli({"indent", (home / "B.java").string()}, Env(home));
  ASSERT_EQ(indented.ExitCode, 0) << indented.Err;
  EXPECT_EQ(indented.Out, "class B {\n    void f() {\n        int b;\n    }\n}\n");
  fs::remove(user / "config/java/standard.ini");
  const TRun missing = Cli({"indent", (home / "B.java").string()}, Env(home));
  EXPECT_EQ(missing.ExitCode, 1);
  EXPECT_NE(missing.Err.find((user / "config/java/standard.ini").string() + " does not exist"),
            std::string::npos)
      << missing.Err;
}

TEST_F(Installed, TwoHomesKeepSeparateSettings) {
  const fs::path one = Home("one"), two = Home("two");
  // The first user makes RTF the default export format; the second keeps HTML.
  Write(one / ".config/quillmark/Options.ini", "[General]\nDefault Export Format=2\n");
  TRun r = Cli({"convert", "--no-tidy", (one / "A.java").string()}, Env(one));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, (one / "A.rtf").string() + "\n");
  r = Cli({"convert", "--no-tidy", (two / "A.java").string()}, Env(two));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, (two / "A.html").string() + "\n");
  EXPECT_TRUE(fs::exists(two / ".config/quillmark/config/java/config-files.txt"));
  EXPECT_FALSE(fs::exists(two / ".config/quillmark/Options.ini"));

  // XDG_CONFIG_HOME moves the folder; a relative value is ignored, as the XDG rules say.
  const fs::path three = Home("three");
  const fs::path xdg = fs::path(scratch_.Path()) / "xdg";
  Write(xdg / "quillmark/Options.ini", "[General]\nDefault Export Format=2\n");
  r = Cli({"convert", "--no-tidy", (three / "A.java").string()}, Env(three, xdg.string()));
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, (three / "A.rtf").string() + "\n");
  EXPECT_TRUE(fs::exists(xdg / "quillmark/config/java/config-files.txt"));
  EXPECT_FALSE(fs::exists(three / ".config"));
  r = Cli({"convert", "--no-tidy", "-o", (three / "B.html").string(), (three / "A.java").string()},
          Env(three, "relative/xdg"));
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(fs::exists(three / ".config/quillmark/config/java/config-files.txt"));
}

TEST_F(Installed, VersionHelpAndManualPages) {
  const fs::path home = Home("home");
  const TRun r = Cli({"--version"}, Env(home));
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out.rfind("quillmark-cli ", 0), 0u) << r.Out;
  // The help names the folders in use, without creating the user's.
  const TRun help = Cli({"--help"}, Env(home));
  EXPECT_NE(help.Out.find(": " + (home / ".config/quillmark/").string() + "\n"), std::string::npos)
      << help.Out;
  EXPECT_NE(
      help.Out.find(": " + fs::weakly_canonical(Prefix() / "share/quillmark").string() + "/\n"),
      std::string::npos)
      << help.Out;
  EXPECT_FALSE(fs::exists(home / ".config"));
  // The manual pages are gzip files (magic 1f 8b) of roff text.
  for (const char* page : {"quillmark.1.gz", "quillmark-cli.1.gz"})
    EXPECT_EQ(Slurp(Prefix() / "share/man/man1" / page).substr(0, 2), "\x1f\x8b") << page;
}

}  // namespace
