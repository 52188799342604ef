// Numbers as file formats write them: "." as the decimal separator, no grouping, whatever the C
// or C++ locale says. Output is appended to a byte string, so writers can build their text in
// place without temporaries.
#pragma once

#include <cstdint>
#include <string>

// The most decimals AppendFixed writes, and the longest text it writes for a number.
inline constexpr int kMaxFixedDecimals = 9;
inline constexpr int kMaxFixedLength = 64;

// Fixed notation with exactly `decimals` digits after the point (0..kMaxFixedDecimals; none and
// no point for 0), correctly rounded (halfway cases to even, as the binary value decides):
// AppendFixed(s, 612, 4) appends "612.0000". A value that rounds to zero is written without a
// sign. NaN, infinity and a value whose fixed form would pass kMaxFixedLength characters (far
// beyond any page size) are written as zero.
void AppendFixed(std::string& out, double x, int decimals);
std::string FormatFixed(double x, int decimals);

// The shortest text that reads back as the same double ("0.1", "1e+300", "42"); NaN and infinity
// are written as "0".
void AppendShortest(std::string& out, double x);

// Decimal integers.
void AppendInteger(std::string& out, std::int64_t value);
