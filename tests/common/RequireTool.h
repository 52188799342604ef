// Reader tests need outside programs (tidy, qpdf, LibreOffice...). Where one is missing the test
// is skipped on a developer's machine, but fails when CI=true is in the environment, so that a
// missing install step in scripts/setup shows instead of passing quietly.
//
//   TEST(Readers, Something) {
//     if (!RequireTool("qpdf")) return;
//     ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

// Whether a program is on the PATH.
inline bool ToolOnPath(const std::string& program) {
  return std::system(("command -v '" + program + "' >/dev/null 2>&1").c_str()) == 0;
}

inline bool RunningInCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// True when every program is there and the test can go on. Otherwise the test is marked
// skipped (or failed under CI=true) and the caller returns.
inline bool RequireTool(std::initializer_list<const char*> programs) {
  for (const char* program : programs) {
    if (ToolOnPath(program)) continue;
    if (RunningInCi())
      ADD_FAILURE() << program << " is not installed, and CI=true: scripts/setup must install it";
    else
      [&] { GTEST_SKIP() << program << " is not installed"; }();
    return false;
  }
  return true;
}
inline bool RequireTool(const char* program) { return RequireTool({program}); }
