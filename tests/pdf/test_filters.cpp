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
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clFastest), 1);
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clNormal), 6);
  EXPECT_EQ(ZlibLevel(TgtCompressionLevel::clMaxCompress), 9);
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

// Every level compresses (none stores), and the zlib header's FLEVEL shows which one was used:
// 0 for level 1 (0x01), 2 for level 6 (0x9C), 3 for level 9 (0xDA).
TEST(Compression, EveryLevelCompressesAndTheHeaderShowsIt) {
  const std::string src = PageContent();
  const struct {
    TgtCompressionLevel level;
    unsigned char flags;
  } cases[] = {{TgtCompressionLevel::clFastest, 0x01},
               {TgtCompressionLevel::clNormal, 0x9C},
               {TgtCompressionLevel::clMaxCompress, 0xDA}};
  std::size_t previous = src.size();
  for (const auto& c : cases) {
    std::string dest = "stream\r\n";
    const std::size_t added = CompressStream(src, dest, c.level, true);
    const std::string z = dest.substr(8);
    EXPECT_EQ(added, z.size());
    EXPECT_EQ(static_cast<unsigned char>(z[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(z[1]), c.flags);
    EXPECT_NE(static_cast<unsigned char>(z[2]) & 0x06, 0);  // not a stored block
    EXPECT_LE(z.size(), previous);
    previous = z.size();
    EXPECT_EQ(InflateBytes(z), src);
  }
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
