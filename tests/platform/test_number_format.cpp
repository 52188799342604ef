// Locale-free numbers: fixed notation against correctly rounded output at every number of
// decimals, the signs of zero, values past the fast path, and integers.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "NumberFormat.h"

namespace {

// What std::to_chars makes of x, with the sign of a value that rounds to zero dropped.
std::string CorrectlyRounded(double x, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  std::string s(buf, end);
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

TEST(NumberFormat, FixedAgreesWithCorrectRoundingAtEveryPrecision) {
  // The integer fast path must give what correctly rounded fixed notation gives, ties included.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> any(-2e6, 2e6);
  std::vector<double> values = {0.00005,      -0.00005, 0.00015, 1.00005, 612.99995,
                                999999.99995, 0.125,    -2.5e-5, 0.5,     -0.5,
                                1.5,          2.5,      1e9,     -1e10,   123456789.987654321};
  for (int i = 0; i < 100000; ++i) values.push_back(any(random) / (i % 3 == 0 ? 1e4 : 1.0));
  for (int i = 0; i < 20000; ++i)
    values.push_back(static_cast<double>(i) / 20000.0 - 0.5);  // many ties
  for (int decimals = 0; decimals <= kMaxFixedDecimals; ++decimals)
    for (double x : values) ASSERT_EQ(FormatFixed(x, decimals), CorrectlyRounded(x, decimals)) << x;
}

TEST(NumberFormat, FixedExamples) {
  const struct {
    double x;
    int decimals;
    const char* text;
  } rows[] = {
      {612, 4, "612.0000"},
      {-3.5, 4, "-3.5000"},
      {0, 4, "0.0000"},
      {-0.0, 4, "0.0000"},
      {-0.00001, 4, "0.0000"},
      {1234567.25, 4, "1234567.2500"},
      {0.33333, 4, "0.3333"},
      {595.2744, 4, "595.2744"},
      {2.5, 0, "2"},
      {-0.4, 0, "0"},
      {7, 2, "7.00"},
      {1e-9, 9, "0.000000001"},
      {0x1p100, 4, "1267650600228229401496703205376.0000"},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatFixed(r.x, r.decimals), r.text) << r.x;
}

TEST(NumberFormat, WhatHasNoFixedFormIsZero) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double x : {kNaN, kInf, -kInf, 1e300}) {
    EXPECT_EQ(FormatFixed(x, 4), "0.0000") << x;
    EXPECT_EQ(FormatFixed(x, 0), "0") << x;
  }
  // 2^196 has 60 digits, 2^193 59: with the point and four decimals (and a sign) they pass
  // kMaxFixedLength, or just fit.
  EXPECT_EQ(FormatFixed(0x1p196, 4), "0.0000");
  EXPECT_EQ(FormatFixed(-0x1p193, 4), "0.0000");
  EXPECT_EQ(FormatFixed(0x1p193, 4).size(), 64u);
  EXPECT_EQ(FormatFixed(0x1p196, 0).size(), 60u);
}

TEST(NumberFormat, AppendsInPlace) {
  std::string s = "x=";
  AppendFixed(s, 1.25, 2);
  s += ' ';
  AppendInteger(s, -9007199254740993);
  s += ' ';
  AppendShortest(s, 0.1);
  s += ' ';
  AppendShortest(s, 1e300);
  s += ' ';
  AppendShortest(s, std::nan(""));
  EXPECT_EQ(s, "x=1.25 -9007199254740993 0.1 1e+300 0");
}
