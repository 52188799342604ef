#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Commands.h"

int FinishStandardOutput(int exitCode) {
  // A large output fails in an earlier write, whose errno is still the last one set.
  const int earlier = errno;
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int err = !flushed ? errno : earlier;
  if (!flushed || std::ferror(stdout)) {
    ReportError(std::string("standard output: ") + (err != 0 ? std::strerror(err) : "write error"));
    return exitCode == 0 ? 1 : exitCode;
  }
  return exitCode;
}
