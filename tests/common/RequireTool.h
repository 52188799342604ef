// Reader tests need their outside program. Without it they skip, except on CI (the environment
// has CI=true), where a missing program is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace require_tool {

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace require_tool

#define REQUIRE_TOOL(program)                                                           \
  do {                                                                                  \
    if (!require_tool::OnPath(program)) {                                               \
      if (require_tool::OnCi()) FAIL() << program << " is not installed";               \
      GTEST_SKIP() << program << " is not installed";                                   \
    }                                                                                   \
  } while (0)
