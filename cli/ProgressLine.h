// The progress of a long conversion on standard error: files done of the total, the time since
// the start, the files per second and the file last begun, on one line that is redrawn in place
// and cleared at the end. Drawn only on a terminal: when standard error is a file or a pipe (or
// the line is not wanted) nothing at all is written, so logs and scripts see only the messages.
//
// Not thread-safe: one thread (the one that writes the messages) owns the line.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class TProgressLine {
 public:
  // `wanted`: false for --quiet.
  TProgressLine(std::size_t total, bool wanted);
  ~TProgressLine();  // clears the line
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  bool Shown() const { return shown_; }
  // The counts and the current file; redrawn when the last drawing is a tenth of a second old.
  void Update(std::size_t done, const std::string& current);
  // A line of its own in place of the counts ("tidying 496 HTML files"), drawn at once.
  void Say(const std::string& text);
  // Writes `text` (whole lines) to standard error above the line.
  void Write(const std::string& text);
  void Clear();

 private:
  void Draw(const std::string& line);

  using TClock = std::chrono::steady_clock;
  bool shown_;
  std::size_t total_;
  TClock::time_point start_;
  TClock::time_point drawnAt_{};
  std::string drawn_;  // what the line shows now; empty when cleared
};

// "12/496 files, 3.1 s, 3.9 files/s: src/Foo.java", cut to `width` columns by leaving out the
// start of the file's path ("...").
std::string ProgressText(std::size_t done, std::size_t total, double seconds,
                         const std::string& current, std::size_t width);
