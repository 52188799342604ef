#include "CaptureDOS.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

// ---- splitting ----------------------------------------------------------------------------

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos)
    return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes right before a quote (the argument's or the closing one) are doubled.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::string_view s = commandLine.substr(0, commandLine.find('\0'));
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < s.size() ? s[k] : '\0'; };
  std::vector<std::string> args;
  if (s.empty()) return args;

  // The program: no backslash rules, so "C:\dir\" keeps its trailing backslash.
  std::string program;
  for (bool quoted = false; i < s.size() && (quoted || !IsBlank(s[i])); ++i) {
    if (s[i] == '"')
      quoted = !quoted;
    else
      program += s[i];
  }
  args.push_back(std::move(program));

  for (;;) {
    while (IsBlank(at(i))) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    for (;;) {
      std::size_t slashes = 0;
      while (at(i) == '\\') ++i, ++slashes;
      bool literal = true;  // whether the character at i belongs to the argument
      if (at(i) == '"') {
        if (slashes % 2 == 0) {
          if (quoted && at(i + 1) == '"')
            ++i;  // "" inside quotes: one literal quote, still quoted
          else
            literal = false, quoted = !quoted;
        }
        slashes /= 2;
      }
      arg.append(slashes, '\\');
      if (i >= s.size() || (!quoted && IsBlank(s[i]))) break;
      if (literal) arg += s[i];
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// ---- message hook -------------------------------------------------------------------------

namespace {
std::function<void()>& MessagesHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

std::function<void()> SetProcessMessagesHandler(std::function<void()> handler) {
  return std::exchange(MessagesHandler(), std::move(handler));
}

void ProcessMessages() {
  if (const auto& h = MessagesHandler()) h();
}

// ---- running ------------------------------------------------------------------------------

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }
  int Get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Moves a descriptor above 0..2, keeping close-on-exec. A parent started with a standard stream
// closed gets 0..2 back from pipe() or open(); the dup2 actions of the spawn would then overwrite
// one of our descriptors with another before it is used.
void KeepAboveStandard(UniqueFd& fd) {
  if (fd.Get() < 0 || fd.Get() > 2) return;
  int moved = ::fcntl(fd.Get(), F_DUPFD_CLOEXEC, 3);
  if (moved >= 0) fd.Reset(moved);
}

// The read side of the pipe and the capture buffer.
class Capture {
 public:
  explicit Capture(int fd) : fd_(fd), buffer_(kCaptureBufferSize, '\0') {}

  // Reads what is available without blocking. False when reading fails (the caller stops
  // polling); the end of the stream is not a failure.
  bool DrainAvailable() {
    // A program writing faster than we read must not keep us here: bound one drain.
    constexpr std::size_t kMaxPerDrain = 4 * 1048576;
    for (std::size_t total = 0; !eof_ && total < kMaxPerDrain;) {
      const std::size_t room = kCaptureBufferSize - 1 - fill_;
      char* into = buffer_.data() + fill_;
      std::size_t want = room;
      if (room == 0) {
        if (scratch_.empty()) scratch_.resize(65536);
        into = scratch_.data();
        want = scratch_.size();
      }
      ssize_t n = ::read(fd_, into, want);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
      if (n == 0) eof_ = true;
      (room == 0 ? dropped_ : fill_) += static_cast<std::size_t>(n);
      total += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Waits up to `ms` for data, draining it; returns at once when the stream has ended.
  bool WaitAndDrain(int ms) {
    if (eof_) return true;
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, ms);
    if (r > 0) return DrainAvailable();
    return true;
  }

  bool AtEnd() const { return eof_; }
  std::size_t Fill() const { return fill_; }
  std::size_t Dropped() const { return dropped_; }
  std::string Text() const { return std::string(buffer_.data(), fill_); }
  void Terminate() {
    // The output is not used; converting it between code pages has no Linux counterpart.
    buffer_[fill_] = '\0';
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::vector<char> scratch_;
  std::size_t fill_ = 0;
  std::size_t dropped_ = 0;
  bool eof_ = false;
};

// True when the child has ended and is reaped. ECHILD counts as ended: someone else reaped it
// (SIGCHLD ignored, or a waitpid(-1) elsewhere in the process).
bool Reaped(pid_t pid, int& exitCode) {
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      exitCode = WIFEXITED(status)     ? WEXITSTATUS(status)
                 : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                       : -1;
      return true;
    }
    if (r == 0) return false;
    if (errno != EINTR) return true;
  }
}

// One poll's wait: up to ms for the process to end. Output is drained meanwhile, so a program
// that writes much is not held up by a full pipe until the next poll.
bool WaitForEnd(pid_t pid, int ms, Capture& capture, bool& failed, int& exitCode) {
  const auto deadline = Clock::now() + milliseconds(ms);
  for (;;) {
    if (Reaped(pid, exitCode)) return true;
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // Short slices: the end of the process is noticed within a few milliseconds.
    int slice = static_cast<int>(std::min<long long>(left, 5));
    if (capture.AtEnd())
      std::this_thread::sleep_for(milliseconds(slice));
    else if (!capture.WaitAndDrain(slice)) {
      failed = true;  // the runner stops polling after this poll
      return Reaped(pid, exitCode);
    }
  }
}

// A program that outlives the poll limit is left running, but its exit status must still be
// collected or it stays a zombie for as long as we run. A detached thread blocks in waitpid for
// that one child. A double fork would avoid the thread, but then the pid we hold would not be
// our child and we could not tell when the program ends, which every poll needs to know.
void ReapLater(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the child stays a zombie until we exit. Nothing better is possible.
  }
}

// Starts argv with standard output into pipeWrite. Standard input reads /dev/null: on Windows
// the child was handed the read end of its own output pipe, which can only give it its own
// output back or block; an empty input is the safe equivalent. Standard error
// goes to /dev/null, or into the pipe when errorsToPipe. Every other descriptor is closed in the
// child, including descriptors that other threads or libraries opened without close-on-exec.
bool Spawn(const std::vector<std::string>& args, int pipeWrite, int devNull, bool errorsToPipe,
           pid_t& pid) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  bool ok = posix_spawn_file_actions_adddup2(&actions, devNull, STDIN_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, pipeWrite, STDOUT_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, errorsToPipe ? pipeWrite : devNull,
                                             STDERR_FILENO) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
  // posix_spawnp looks a name without "/" up in PATH and reports a failed exec as an error.
  ok = ok && posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}
}  // namespace

TCaptureResult RunCapturedPolling(const std::string& commandLine,
                                  const std::function<void(int)>& setProgress, int pollLimit,
                                  bool captureErrors) {
  TCaptureResult result;
  std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty() || args[0].empty()) return result;

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return result;
  UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
  UniqueFd devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
  if (devNull.Get() < 0) return result;
  KeepAboveStandard(readEnd);
  KeepAboveStandard(writeEnd);
  KeepAboveStandard(devNull);

  pid_t pid = 0;
  if (!Spawn(args, writeEnd.Get(), devNull.Get(), captureErrors, pid)) return result;
  result.Started = true;
  // Only the child writes: with our copy closed, the end of its output reads as end of stream.
  writeEnd.Reset();
  devNull.Reset();
  ::fcntl(readEnd.Get(), F_SETFL, ::fcntl(readEnd.Get(), F_GETFL) | O_NONBLOCK);

  // However we leave (a callback may throw), a child that has not ended gets a reaper.
  struct ReapUnlessEnded {
    pid_t pid;
    bool ended = false;
    ~ReapUnlessEnded() {
      if (!ended) ReapLater(pid);
    }
  } reaping{pid};

  Capture capture(readEnd.Get());
  bool ended = false;
  bool failed = false;
  for (int pollNumber = 1;; ++pollNumber) {
    result.Polls = pollNumber;
    ended = WaitForEnd(pid, kRunnerPollMs, capture, failed, result.ExitCode);
    ProcessMessages();
    if (setProgress) {
      std::this_thread::sleep_for(milliseconds(50));
      ProcessMessages();
      setProgress(pollNumber);
      ProcessMessages();
      ProcessMessages();
    }
    if (failed || !capture.DrainAvailable()) break;
    if (ended || pollNumber > pollLimit) break;
  }
  capture.Terminate();
  result.Ended = reaping.ended = ended;
  result.Captured = capture.Fill();
  result.Dropped = capture.Dropped();
  result.Output = capture.Text();
  // Closing the read end (on return) gives a program that is still writing a broken pipe, as
  // on Windows when the runner closes its handles.
  return result;
}

void RunCaptured(const std::string& commandLine) {
  RunCapturedPolling(commandLine, {}, kRunnerPollLimit);
}

void RunCapturedWithProgress(const std::string& commandLine,
                             const std::function<void(int)>& setProgress) {
  // An empty progress callback still gets the progress variant's timing.
  RunCapturedPolling(
      commandLine, setProgress ? setProgress : [](int) {}, kRunnerPollLimit);
}
