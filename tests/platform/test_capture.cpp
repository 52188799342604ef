/*
 * Checks a command-line splitter against a table of quoting cases, the quoting helper that must
 * split back to its input, and a runner that starts a program from such a line and captures its
 * standard output. Running tests go through RunLine, a thin wrapper over RunCapturedPolling, and
 * inspect the result's Started, Ended, Captured, Dropped, Polls, ExitCode and Output fields. Two
 * helpers support them: one counts this process's unreaped children by reading /proc, and one
 * retries a predicate until a deadline. Several tests depend on each other's constants:
 * kRunnerPollLimit as the default limit and kCaptureBufferSize as the capture ceiling.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CaptureDOS.h"

namespace {

using Args = std::vector<std::string>;
using namespace std::chrono_literals;

// ---- splitting ------------------------------------------------------------------------------

TEST(SplitCommandLine, WindowsRuntimeRules) {
  // Each case pairs raw text with the exact argument vector expected; a string_view line lets the
  // last case carry an embedded NUL.
  struct Case {
    std::string_view line;
    Args args;
  } cases[] = {
      {"", {}},
      {"p", {"p"}},
      {"p a b", {"p", "a", "b"}},
      {"p\ta \t b  ", {"p", "a", "b"}},
      {"   ", {""}},  // the program is whatever precedes the first blank: nothing
      {R"(p "a b c" d e)", {"p", "a b c", "d", "e"}},
      {R"(p "ab\"c" "\\" d)", {"p", R"(ab"c)", R"(\)", "d"}},
      {R"(p a\\\b d"e f"g h)", {"p", R"(a\\\b)", "de fg", "h"}},
      {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
      {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
      {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},  // "" inside quotes: a literal quote
      {R"(p "")", {"p", ""}},
      {R"(p "" "")", {"p", "", ""}},
      {R"(p "a b)", {"p", "a b"}},  // an unclosed quote runs to the end
      {R"(p a\\")", {"p", R"(a\)"}},
      {R"(p "a"b"c d")", {"p", "abc d"}},
      // The program: quotes only toggle, backslashes are plain, even before a quote.
      {R"("C:\dir\" arg)", {R"(C:\dir\)", "arg"}},
      {R"(C:\"Program Files"\x y)", {R"(C:\Program Files\x)", "y"}},
      {R"("/opt/q q/data/tidy" -config "/opt/q q/data/tdy_config.txt" -im "/tmp/a b.html")",
       {"/opt/q q/data/tidy", "-config", "/opt/q q/data/tdy_config.txt", "-im", "/tmp/a b.html"}},
      {std::string_view("p a\0b c", 7), {"p", "a"}},  // the text ends at a NUL
  };
  // Streaming c.line into the failure message names the input that split wrongly.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// ---- running --------------------------------------------------------------------------------

std::string ScratchPath(const std::string& name) {
  // The process id in the name keeps concurrent test runs from sharing one scratch file.
  return (std::filesystem::temp_directory_path() /
          ("quillmark_capture_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// Children of this process that have ended but were not reaped.
int ZombieChildren() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    // Entries that are not processes, or that vanished between listing and reading, yield no line
    // and are skipped.
    if (!std::getline(in, stat)) continue;
    // The command name sits in parentheses and may itself hold spaces or ')', so fields are read
    // after the last ')'; e.g. "42 (a) b) Z 100 ..." gives state Z and parent 100.
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && state == 'Z' &&
        ppid == ::getpid())
      ++count;
  }
  return count;
}

template <class Pred>
bool Eventually(Pred pred, std::chrono::milliseconds bound) {
  // A steady clock keeps wall-clock changes from stretching or shortening the wait.
  auto deadline = std::chrono::steady_clock::now() + bound;
  while (!pred()) {
    // The deadline is checked only after a failed predicate, so a predicate already true returns
    // true even with a zero bound.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TCaptureResult RunLine(const std::string& line, int limit = kRunnerPollLimit) {
  // An empty progress callback and the given poll limit; most tests use the default limit.
  return RunCapturedPolling(line, {}, limit);
}

TEST(RunCaptured, CapturesStandardOutputOfAnEndedProgram) {
  auto r = RunLine(R"(sh -c "echo hi")");
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.Ended);
  // "hi" plus the newline echo adds is 3 bytes.
  EXPECT_EQ(r.Captured, 3u);
  EXPECT_EQ(r.Dropped, 0u);
  // The arguments arrive as split: "a b|c"d|" is 8 bytes.
  EXPECT_EQ(RunLine(R"(printf "%s|" "a b" "c\"d")").Captured, 8u);
}

TEST(RunCaptured, StandardInputIsEmptyAndStandardErrorIsDiscarded) {
  auto r = RunLine("cat");  // would wait for input forever if its input were a pipe we hold
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(r.Captured, 0u);
  // The text goes to standard error, which is not captured by default, so nothing arrives.
  EXPECT_EQ(RunLine(R"(sh -c "echo oops 1>&2")").Captured, 0u);
}

TEST(RunCaptured, OutputBeyondOneMebibyteIsDrainedAndDropped) {
  auto r = RunLine("head -c 3000000 /dev/zero");
  EXPECT_TRUE(r.Ended);
  // The buffer keeps kCaptureBufferSize - 1 bytes and the rest is counted as dropped; the sum
  // equals the 3,000,000 bytes produced, and Ended is true.
  EXPECT_EQ(r.Captured, kCaptureBufferSize - 1);
  EXPECT_EQ(r.Captured + r.Dropped, 3000000u);
}

TEST(RunCaptured, AProgramThatCannotStartReturnsAtOnce) {
  // An empty line and one that starts with blanks both give an empty program name, as the splitter
  // case "   " shows, so nothing can start.
  for (const char* line : {"/nonexistent/program", "quillmark-no-such-program x", "", "  x"}) {
    auto start = std::chrono::steady_clock::now();
    auto r = RunLine(line);
    EXPECT_FALSE(r.Started) << line;
    // Zero polls and under 50 ms together show the runner returned without waiting.
    EXPECT_EQ(r.Polls, 0) << line;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms) << line;
  }
  // The result is ignored; this only checks that the call returns.
  RunCaptured("/nonexistent/program");  // the public runner, for completeness
}

TEST(RunCaptured, OnlyTheStandardStreamsAreInherited) {
  // A dup'ed descriptor lacks FD_CLOEXEC, so it survives exec unless the runner closes it in the
  // child.
  int leaked = ::dup(STDIN_FILENO);  // no close-on-exec
  ASSERT_GE(leaked, 3);
  // The child looks in its own descriptor table; if it finds the number it prints "leaked" and
  // Captured becomes non-zero.
  auto line = "sh -c \"test -e /proc/self/fd/" + std::to_string(leaked) + " && echo leaked\"";
  auto r = RunLine(line);
  ::close(leaked);
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(r.Captured, 0u);
}

TEST(RunCaptured, AProgramOutlivingTheLimitIsLeftRunningAndReapedLater) {
  const std::string marker = ScratchPath("outlived");
  // Removing the marker first stops a leftover file from an earlier run from satisfying the later
  // checks.
  std::filesystem::remove(marker);
  auto start = std::chrono::steady_clock::now();
  // The child needs about a second while the limit is two polls, so the run must return well
  // before the child ends.
  auto r = RunLine("sh -c \"sleep 1; touch '" + marker + "'\"", 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 800ms);
  EXPECT_TRUE(r.Started);
  EXPECT_FALSE(r.Ended);
  EXPECT_EQ(r.Polls, 3);  // polls 1..limit+1
  // The marker is still missing right after return, so the child had not finished when the runner
  // returned.
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Not stopped: it finishes its work after we returned, and then no zombie stays behind.
  EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(marker); }, 5000ms));
  // The zombie count reaching zero shows the ended child was reaped after the runner had returned.
  EXPECT_TRUE(Eventually([] { return ZombieChildren() == 0; }, 2000ms));
  std::filesystem::remove(marker);
}

TEST(RunCaptured, ProgressVariantReportsEveryPollAndProcessesMessages) {
  int messages = 0;
  // The handler counts calls; the previous handler is put back at the end so other tests see it
  // unchanged.
  auto previous = SetProcessMessagesHandler([&] { ++messages; });
  std::vector<int> progress;
  auto r = RunCapturedPolling(
      "sleep 2", [&](int n) { progress.push_back(n); }, 3);
  // With limit 3 the callback sees each of the limit + 1 = 4 polls, numbered from 1.
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(messages, 4 * 4);  // after the wait, after the sleep, twice after the progress

  messages = 0;
  // Without a progress callback, limit 1 gives 2 polls and so 2 handler calls.
  r = RunLine("sleep 2", 1);
  EXPECT_EQ(r.Polls, 2);
  EXPECT_EQ(messages, 2);  // once per poll
  SetProcessMessagesHandler(previous);
}

TEST(RunCaptured, RunsConcurrently) {
  // Each thread writes only its own slot, so the vector needs no lock.
  std::vector<TCaptureResult> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] {
      // Odd slots produce 2,000,000 bytes, more than the buffer holds, while even slots print 3
      // bytes.
      results[i] = RunLine(i % 2 ? "head -c 2000000 /dev/zero" : R"(sh -c "echo hi")");
    });
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_TRUE(results[i].Ended);
    EXPECT_EQ(results[i].Captured + results[i].Dropped, i % 2 ? 2000000u : 3u);
  }
  // Checked after every thread has joined, so all four children have ended.
  EXPECT_EQ(ZombieChildren(), 0);
}

}  // namespace

namespace {

TEST(QuoteArgument, EveryArgumentSplitsBackAsItself) {
  const char* cases[] = {"plain",  "",       "two words", "tab\there", "say \"hi\"", "back\\",
                         "a\\\"b", "\\\\\"", "end\\\\",   "\"",        "c:\\x y\\",  "--x=1 --y"};
  for (const char* c : cases) {
    // Placing the quoted text between "prog" and "next" checks that it parses as one argument
    // after the program name and does not swallow the one that follows.
    EXPECT_EQ(SplitCommandLine("prog " + QuoteArgument(c) + " next"),
              (std::vector<std::string>{"prog", c, "next"}))
        << c;
  }
  // An argument with nothing to quote comes back unchanged.
  EXPECT_EQ(QuoteArgument("--pad"), "--pad");
}

TEST(RunCapturedPolling, ReportsTheExitCodeAndWhatWasPrinted) {
  auto r =
      RunCapturedPolling("sh -c \"echo out; echo err >&2; exit 7\"", {}, kRunnerPollLimit, true);
  EXPECT_TRUE(r.Ended);
  EXPECT_EQ(r.ExitCode, 7);
  EXPECT_NE(r.Output.find("out"), std::string::npos);
  EXPECT_NE(r.Output.find("err"), std::string::npos);
  auto quiet = RunCapturedPolling("sh -c \"echo err >&2\"", {}, kRunnerPollLimit);
  EXPECT_EQ(quiet.ExitCode, 0);
  EXPECT_EQ(quiet.Output, "");  // standard error is not captured unless asked for
}

}  // namespace
