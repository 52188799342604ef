#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "InternalError.h"

namespace {

constexpr double kPowersOfTen[kMaxFixedDecimals + 1] = {1e0, 1e1, 1e2, 1e3, 1e4,
                                                        1e5, 1e6, 1e7, 1e8, 1e9};

// Below this, x * 10^decimals rounded to an integer is exact in a double and fits a long long.
constexpr double kFastPathLimit = 1e10;

}  // namespace

void AppendFixed(std::string& out, double x, int decimals) {
  if (decimals < 0 || decimals > kMaxFixedDecimals)
    InternalError("AppendFixed: " + std::to_string(decimals) + " decimals");
  // Page coordinates are small: scaled and rounded in integers they are exact unless the value
  // lies within a hair of a rounding tie, which to_chars (correctly rounded, never locale-bound)
  // settles. Writers format millions of them, so the common case avoids to_chars.
  const double scale = kPowersOfTen[decimals];
  if (std::abs(x) * scale < kFastPathLimit) {
    const double v = x * scale;
    const double r = std::nearbyint(v);
    if (std::abs(std::abs(v - r) - 0.5) > 1e-4) {
      long long n = static_cast<long long>(r);
      const bool negative = n < 0;
      if (negative) n = -n;
      char buf[32];
      char* p = buf + sizeof buf;
      for (int digit = 0; digit < decimals; ++digit) {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
      }
      if (decimals > 0) *--p = '.';
      do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n > 0);
      if (negative && r != 0) *--p = '-';
      out.append(p, buf + sizeof buf);
      return;
    }
  }
  char buf[kMaxFixedLength];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  // NaN and infinity have no fixed notation a reader would take for a number.
  if (ec != std::errc() || !std::isfinite(x)) {
    out += '0';
    if (decimals > 0) out.append(1, '.').append(static_cast<std::size_t>(decimals), '0');
    return;
  }
  const char* start = buf;
  // "-0.0000": the value rounded to zero.
  if (*start == '-' &&
      std::string_view(start + 1, end).find_first_not_of("0.") == std::string_view::npos)
    ++start;
  out.append(start, static_cast<std::size_t>(end - start));
}

std::string FormatFixed(double x, int decimals) {
  std::string s;
  AppendFixed(s, x, decimals);
  return s;
}

void AppendShortest(std::string& out, double x) {
  if (!std::isfinite(x)) {
    out += '0';
    return;
  }
  char buf[kMaxFixedLength];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  if (ec != std::errc()) InternalError("AppendShortest: to_chars failed");
  out.append(buf, end);
}

void AppendInteger(std::string& out, std::int64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) InternalError("AppendInteger: to_chars failed");
  out.append(buf, end);
}
