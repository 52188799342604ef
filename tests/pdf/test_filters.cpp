// The PDF engine's Flate: the level mapping, CompressStream and the filter classes.
#include <gtest/gtest.h>

#include <string>

#include "gtFilters.h"

namespace {

// Page content of a few hundred lines: every level has something to do.
std::string PageContent() {
  std::string s;
  for (int i = 0; i < 300; ++i)
    s += "BT /F0 12 Tf 0 " + std::to_string(i * 14) + " Td (line) Tj ET\r\n";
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
  const std::string src = PageContent();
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

TEST(Flate, FilterRoundTrips) {
  TgtFlateFilter flate;
  const std::string src = PageContent();
  for (int level : {kZlibDefault, kZlibStore, kZlibBest})
    EXPECT_EQ(flate.DecodeString(flate.EncodeString(src, level)), src) << level;
}

TEST(Flate, BaseFilterDoesNothing) {
  TgtFilter base;
  EXPECT_EQ(base.EncodeString("abc", 6), "");
  EXPECT_EQ(base.DecodeString("abc"), "");
}
