// Deflate and inflate through zlib: round trips at every level and size, the output limit, and a
// table of malformed inputs that inflation must refuse.
#include <gtest/gtest.h>

#include <string>

#include "Deflate.h"

namespace {

std::string Sample(std::size_t n) {
  // Reserving n bytes up front means the loop appends without reallocating.
  std::string s;
  s.reserve(n);
  // A fixed seed makes every run build the same input, so a failure reproduces.
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    // One step of a 32-bit linear congruential generator; unsigned arithmetic wraps modulo 2^32 by
    // definition.
    x = x * 1103515245u + 12345u;
    // Mostly text-like with some noise, so every level has something to do.
    s.push_back(i % 7 == 0 ? static_cast<char>(x >> 24) : "public class Foo { }\r\n"[i % 22]);
  }
  return s;
}

}  // namespace

TEST(Deflate, RoundTripsAtEveryLevel) {
  // Sizes include empty and one-byte input as well as one large enough to span many compressed
  // blocks.
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{10240}, std::size_t{10241},
                        std::size_t{300000}}) {
    std::string src = Sample(n);
    // In zlib, level -1 means the default level and 0 stores the data without compressing it.
    for (int level : {-1, 0, 1, 6, 9}) {
      SCOPED_TRACE("size " + std::to_string(n) + " level " + std::to_string(level));
      std::string packed = DeflateBytes(src, level);
      EXPECT_EQ(InflateBytes(packed), src);
    }
  }
}

TEST(Deflate, InflateLimit) {
  std::string zeros(100000, '\0');
  std::string packed = DeflateBytes(zeros, 9);
  // 100,000 zero bytes pack to under 1,000, so the limits below bound the inflated size, not the
  // packed size.
  EXPECT_LT(packed.size(), 1000u);
  EXPECT_EQ(InflateBytes(packed, zeros.size()), zeros);
  // A limit one byte below the real output throws, and so does limit 0 when there is any output;
  // empty data still inflates under limit 0.
  EXPECT_THROW(InflateBytes(packed, zeros.size() - 1), EZlibError);
  EXPECT_THROW(InflateBytes(packed, 0), EZlibError);
  EXPECT_EQ(InflateBytes(DeflateBytes("", 6), 0), "");
}

TEST(Deflate, MalformedInputIsRefused) {
  const std::string good = DeflateBytes("Hello, Flate world. Hello, Flate world.", 6);
  std::string badAdler = good;
  // Flipping the low bit of the last byte changes the trailing checksum while leaving the
  // compressed data intact.
  badAdler.back() = static_cast<char>(badAdler.back() ^ 0x01);
  std::string badMethod = good;
  badMethod[0] = 0x79;  // CM 9 is not deflate
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"empty", ""},
      {"header only, first byte", std::string("\x78", 1)},
      {"header only", std::string("\x78\x9C", 2)},
      {"header check bits wrong", std::string("\x78\x9D\x03\x00\x00\x00\x00\x01", 8)},
      {"not deflate", badMethod},
      {"preset dictionary asked for", std::string("\x78\x20\x00\x00\x00\x01\x03\x00", 8)},
      {"reserved block type", std::string("\x78\x9C\x07\x00\x00\x00", 6)},
      {"stored block length check wrong", std::string("\x78\x01\x01\x05\x00\x00\x00hello", 12)},
      {"truncated inside the data", good.substr(0, good.size() / 2)},
      {"truncated checksum", good.substr(0, good.size() - 2)},
      {"checksum wrong", badAdler},
      {"bytes after the end", good + "junk"},
      {"plain text", "BT /F0 12 Tf ET"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(InflateBytes(c.data), EZlibError);
  }
  // The truncated-checksum input is run again to check that its error message says the data ends
  // early.
  try {
    InflateBytes(good.substr(0, good.size() - 2));
    FAIL();
  } catch (const EZlibError& e) {
    EXPECT_NE(std::string(e.what()).find("ends early"), std::string::npos) << e.what();
  }
}
