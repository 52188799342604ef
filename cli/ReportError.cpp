#include <cstdio>

#include "Commands.h"

void ReportError(const std::string& message) {
  std::fprintf(stderr, "quillmark-cli: %s\n", message.c_str());
}
