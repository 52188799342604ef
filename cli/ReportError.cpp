/*
 * Prints error lines to standard error, or, while a TCollectErrors lives on this thread, appends
 * them to its string instead.
 */
#include <cstdio>

#include "Commands.h"

namespace {
thread_local std::string* collecting = nullptr;
}  // namespace

void ReportError(const std::string& message) {
  if (collecting) {
    *collecting += "quillmark-cli: " + message + "\n";
    return;
  }
  std::fprintf(stderr, "quillmark-cli: %s\n", message.c_str());
}

TCollectErrors::TCollectErrors(std::string& into) : previous_(collecting) { collecting = &into; }

TCollectErrors::~TCollectErrors() { collecting = previous_; }
