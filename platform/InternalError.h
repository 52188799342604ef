// Broken internal assumptions all end here, so one breakpoint catches every one of them. Bad
// input never comes here: it raises an error of its own that says what and where.
#pragma once

#include <string>

[[noreturn]] void InternalError(const std::string& what);
