// Hidden console runners: start an external program (the formatter, the HTML tidier) without a
// shell, drain its standard output through a pipe and discard it, and return when the program
// has ended or the poll limit has passed. The exit code is not looked at.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One poll waits this long for the program to end.
inline constexpr int kRunnerPollMs = 100;
// Polling goes on while the program runs and the poll number (from 1) is at most this: at most
// 151 polls, about 15 s (about 23 s with the progress variant, which sleeps 50 ms more per poll).
inline constexpr int kRunnerPollLimit = 150;
// Output kept per run: 1 MiB plus a terminating zero. Output beyond it is read and dropped.
inline constexpr std::size_t kCaptureBufferSize = 1048577;

// Splits a command line into arguments as the Windows C runtime builds argv:
// - the first token (the program) runs to the next blank or tab outside quotes; quotes only
//   toggle the quoted state and backslashes are plain characters;
// - in later arguments 2n backslashes before a quote give n backslashes and the quote toggles
//   the quoted state, 2n+1 backslashes give n backslashes and a literal quote, backslashes not
//   before a quote are literal, and "" inside quotes is a literal quote;
// - blanks and tabs separate arguments outside quotes; "" alone is an empty argument.
// The text ends at the first NUL, as a Windows command line would.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The text that SplitCommandLine gives back as exactly `argument` when it is not the first token:
// the argument as it is when it holds no blank, tab or quote, otherwise quoted with its quotes
// and the backslashes before them escaped.
std::string QuoteArgument(std::string_view argument);

// Runs the command line (split as above; a first token without "/" is looked up in PATH) and
// returns when the program has ended or after the last poll. A program that cannot be started
// returns at once. A program still running at the limit is neither stopped nor waited for.
// Safe to call from several threads at once.
void RunCaptured(const std::string& commandLine);

// The same, and per poll: sleeps 50 ms more and calls setProgress with the poll number (1..151),
// processing messages around it, so a progress bar ranging 0..150 can follow the run.
void RunCapturedWithProgress(const std::string& commandLine,
                             const std::function<void(int)>& setProgress);

// What one run did. The runners above discard it; tests look at it.
struct TCaptureResult {
  bool Started = false;      // the program was started
  bool Ended = false;        // it ended (and was reaped) before the runner returned
  int Polls = 0;             // polls made
  std::size_t Captured = 0;  // bytes kept in the capture buffer (at most kCaptureBufferSize - 1)
  std::size_t Dropped = 0;   // bytes read beyond the buffer and dropped
  int ExitCode = -1;   // when Ended: the exit code, or 128 + the signal that ended it; else -1
  std::string Output;  // the captured bytes (standard error too when asked for)
};

// The runners' engine with the poll limit as a parameter (the runners pass kRunnerPollLimit;
// tests pass a small one so a program outliving the limit takes a moment, not 15 s).
// setProgress may be empty: then the run is RunCaptured's, otherwise RunCapturedWithProgress's.
// With captureErrors, standard error goes into the pipe beside standard output (callers that
// report a program's own message use it); otherwise it goes to /dev/null.
TCaptureResult RunCapturedPolling(const std::string& commandLine,
                                  const std::function<void(int)>& setProgress, int pollLimit,
                                  bool captureErrors = false);

// Processing pending window messages while a runner or a caller waits. The desktop program
// installs QCoreApplication::processEvents once at startup, before any runner can be called;
// without a handler (command line, tests) it does nothing. Returns the handler it replaces.
std::function<void()> SetProcessMessagesHandler(std::function<void()> handler);
void ProcessMessages();
