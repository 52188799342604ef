#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>

namespace {

// The terminal's width in columns; 80 when it does not say.
std::size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// One decimal, without the locale's separator.
std::string OneDecimal(double value) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
  return std::string(buffer, r.ptr);
}

void Put(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// Back to the start of the line and erase it.
constexpr const char* kErase = "\r\033[K";

}  // namespace

std::string ProgressText(std::size_t done, std::size_t total, double seconds,
                         const std::string& current, std::size_t width) {
  std::string text = std::to_string(done) + "/" + std::to_string(total) + " files";
  // Each further part only when it fits whole; the file's path may lose its start.
  for (const std::string& part :
       {", " + OneDecimal(seconds) + " s",
        seconds > 0 ? ", " + OneDecimal(static_cast<double>(done) / seconds) + " files/s" : ""})
    if (text.size() + part.size() <= width) text += part;
  if (current.empty() || text.size() + 2 + 4 > width) return text.substr(0, width);
  text += ": ";
  const std::size_t room = width - text.size();
  if (current.size() <= room) return text + current;
  return text + "..." + current.substr(current.size() - (room - 3));
}

TProgressLine::TProgressLine(std::size_t total, bool wanted)
    : shown_(wanted && ::isatty(STDERR_FILENO) == 1), total_(total), start_(TClock::now()) {}

TProgressLine::~TProgressLine() { Clear(); }

void TProgressLine::Update(std::size_t done, const std::string& current) {
  if (!shown_) return;
  const auto now = TClock::now();
  if (!drawn_.empty() && done != total_ && now - drawnAt_ < std::chrono::milliseconds(100)) return;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // The last column stays free: a line that fills the terminal wraps on some of them.
  Draw(ProgressText(done, total_, seconds, current, TerminalWidth() - 1));
}

void TProgressLine::Say(const std::string& text) {
  if (shown_) Draw(text.substr(0, TerminalWidth() - 1));
}

void TProgressLine::Write(const std::string& text) {
  if (text.empty()) return;
  if (!shown_ || drawn_.empty()) {
    Put(text);
    return;
  }
  const std::string line = drawn_;
  Put(kErase + text);
  drawn_.clear();
  Draw(line);
}

void TProgressLine::Clear() {
  if (!shown_ || drawn_.empty()) return;
  Put(kErase);
  drawn_.clear();
}

void TProgressLine::Draw(const std::string& line) {
  Put(kErase + line);
  drawn_ = line;
  drawnAt_ = TClock::now();
}
