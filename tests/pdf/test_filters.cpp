// Flate through zlib: the level mapping, CompressStream, the filter classes, round trips, and a
// table of malformed inputs that inflation must refuse.
#include <gtest/gtest.h>

#include <string>

#include "gtFilters.h"

namespace {

std::string Sample(std::size_t n) {
  std::string s;
  s.reserve(n);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < n; ++i) {
    x = x * 1103515245u + 12345u;
    // Mostly text-like with some noise, so every level has something to do.
    s.push_back(i % 7 == 0 ? static_cast<char>(x >> 24) : "public class Foo { }\r\n"[i % 22]);
  }
  return s;
}

}  // namespace

TEST(Compression, LevelMapping) {
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clFastest), 0);
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clNormal), 1);
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clMaxCompress), -1);
  TgtCompression c;
  EXPECT_TRUE(c.Enabled);
  EXPECT_EQ(c.Level, TgtCompressionLevel::clMaxCompress);
}

TEST(Compression, DisabledCopiesAndAppends) {
  std::string dest = "head";
  EXPECT_EQ(CompressStream("abc\0def", dest, TgtCompressionLevel::clMaxCompress, false), 3u);
  EXPECT_EQ(dest, "headabc");
  std::string bin("x\0y", 3);
  EXPECT_EQ(CompressStream(bin, dest, TgtCompressionLevel::clNormal, false), 3u);
  EXPECT_EQ(dest, std::string("headabcx\0y", 10));
}

TEST(Compression, FastestWritesStoredBlocks) {
  std::string src = "BT /F0 12 Tf (Hello) Tj ET";
  std::string dest = "stream\r\n";
  std::size_t added = CompressStream(src, dest, TgtCompressionLevel::clFastest, true);
  // zlib header (2), one final stored block header (1 + 4), the data, Adler-32 (4).
  ASSERT_EQ(added, src.size() + 11);
  std::string z = dest.substr(8);
  EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(z[1]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(z[2]), 0x01);  // BFINAL set, BTYPE 00 (stored)
  EXPECT_EQ(z.substr(7, src.size()), src);
  EXPECT_EQ(InflateBytes(z), src);
}

TEST(Compression, HeadersShowTheLevel) {
  std::string src = Sample(5000);
  std::string normal, max;
  CompressStream(src, normal, TgtCompressionLevel::clNormal, true);
  CompressStream(src, max, TgtCompressionLevel::clMaxCompress, true);
  // FLEVEL in the second header byte: 0 for level 1 (0x01), 2 for the default level (0x9C).
  EXPECT_EQ(static_cast<unsigned char>(normal[1]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(max[1]), 0x9C);
  EXPECT_LT(max.size(), src.size());
  EXPECT_LE(max.size(), normal.size());
  EXPECT_EQ(InflateBytes(normal), src);
  EXPECT_EQ(InflateBytes(max), src);
}

TEST(Flate, RoundTripsAtEveryLevel) {
  TgtFlateFilter flate;
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{10240}, std::size_t{10241},
                        std::size_t{300000}}) {
    std::string src = Sample(n);
    for (int level : {-1, 0, 1, 6, 9}) {
      SCOPED_TRACE("size " + std::to_string(n) + " level " + std::to_string(level));
      std::string packed = flate.EncodeString(src, level);
      EXPECT_EQ(flate.DecodeString(packed), src);
    }
  }
}

TEST(Flate, BaseFilterDoesNothing) {
  TgtFilter base;
  EXPECT_EQ(base.EncodeString("abc", 6), "");
  EXPECT_EQ(base.DecodeString("abc"), "");
}

TEST(Flate, InflateLimit) {
  std::string zeros(100000, '\0');
  std::string packed = DeflateBytes(zeros, 9);
  EXPECT_LT(packed.size(), 1000u);
  EXPECT_EQ(InflateBytes(packed, zeros.size()), zeros);
  EXPECT_THROW(InflateBytes(packed, zeros.size() - 1), EZlibError);
  EXPECT_THROW(InflateBytes(packed, 0), EZlibError);
  EXPECT_EQ(InflateBytes(DeflateBytes("", 6), 0), "");
}

TEST(Flate, MalformedInputIsRefused) {
  const std::string good = DeflateBytes("Hello, Flate world. Hello, Flate world.", 6);
  std::string badAdler = good;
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
  try {
    InflateBytes(good.substr(0, good.size() - 2));
    FAIL();
  } catch (const EZlibError& e) {
    EXPECT_NE(std::string(e.what()).find("ends early"), std::string::npos) << e.what();
  }
}
