// The compound file around a workbook: layouts for the sizes that change it, and the bytes of
// the header, FAT, DIFAT and directory as the compound-file format defines them.
#include <gtest/gtest.h>

#include "XlsReader.h"
#include "gtCompoundFile.h"

namespace {

using xls_read::U16;
using xls_read::U32;

struct LayoutCase {
  std::uint64_t length;
  std::uint32_t bookSize, F, D, T;
};

class Layouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layouts, FollowTheWorkbookLength) {
  const auto& c = GetParam();
  const TCompoundLayout l = CompoundLayout(c.length);
  EXPECT_EQ(l.BookSize, c.bookSize);
  EXPECT_EQ(l.F, c.F);
  EXPECT_EQ(l.D, c.D);
  EXPECT_EQ(l.T, c.T);
  // Every sector, the directory included, has a FAT entry.
  EXPECT_GE(std::uint64_t{l.F} * 128, std::uint64_t{l.T} + 1);
}

INSTANTIATE_TEST_SUITE_P(
    CompoundFile, Layouts,
    ::testing::Values(LayoutCase{100, 4096, 1, 0, 25},   // never smaller than 4096
                      LayoutCase{5000, 5120, 1, 0, 27},  // rounded down, plus a sector
                      LayoutCase{4096, 4608, 1, 0, 26},
                      // B = 110: T = 127, the directory is the FAT's last entry.
                      LayoutCase{110 * 512 - 1, 110 * 512, 1, 0, 127},
                      // B = 111: T would be 128, one entry past a single FAT sector.
                      LayoutCase{111 * 512 - 1, 111 * 512, 2, 0, 129},
                      LayoutCase{200 * 512 - 1, 200 * 512, 3, 0, 219}));

TEST(CompoundFile, SmallestWorkbookIs13824Bytes) {
  std::vector<std::uint8_t> book(100, 0xAB);
  const auto f = BuildCompoundFile(book);
  ASSERT_EQ(f.size(), 13824u);
  const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  EXPECT_TRUE(std::equal(sig, sig + 8, f.begin()));
  EXPECT_EQ(U16(f, 24), 0x003Bu);
  EXPECT_EQ(U16(f, 26), 3u);
  EXPECT_EQ(U16(f, 28), 0xFFFEu);
  EXPECT_EQ(U16(f, 30), 9u);
  EXPECT_EQ(U16(f, 32), 6u);
  EXPECT_EQ(U32(f, 44), 1u);   // FAT sectors
  EXPECT_EQ(U32(f, 48), 25u);  // directory
  EXPECT_EQ(U32(f, 56), 4096u);
  EXPECT_EQ(U32(f, 60), 0xFFFFFFFEu);
  EXPECT_EQ(U32(f, 64), 0u);           // no mini FAT sectors
  EXPECT_EQ(U32(f, 68), 0xFFFFFFFEu);  // no DIFAT
  EXPECT_EQ(U32(f, 72), 0u);
  EXPECT_EQ(U32(f, 76), 24u);  // the FAT is sector 24
  EXPECT_EQ(U32(f, 80), 0xFFFFFFFFu);
  // The Book stream, then zero padding.
  EXPECT_EQ(f[512], 0xAB);
  EXPECT_EQ(f[512 + 99], 0xAB);
  EXPECT_EQ(f[512 + 100], 0);
  // FAT: chains 0..7, 8..15, 16..23, then the FAT itself and the directory.
  const std::size_t fat = 512 * 25;
  for (std::uint32_t i = 0; i < 24; ++i) {
    const std::uint32_t expected = (i == 7 || i == 15 || i == 23) ? 0xFFFFFFFE : i + 1;
    EXPECT_EQ(U32(f, fat + 4 * i), expected) << "entry " << i;
  }
  EXPECT_EQ(U32(f, fat + 4 * 24), 0xFFFFFFFDu);
  EXPECT_EQ(U32(f, fat + 4 * 25), 0xFFFFFFFEu);
  EXPECT_EQ(U32(f, fat + 4 * 26), 0xFFFFFFFFu);
  // Directory in sector 25.
  const std::size_t dir = 512 * 26;
  EXPECT_EQ(f[dir], 'R');
  EXPECT_EQ(U16(f, dir + 64), 22u);  // "Root Entry" and its terminator, UTF-16
  EXPECT_EQ(f[dir + 66], 5);
  EXPECT_EQ(f[dir + 67], 1);
  EXPECT_EQ(U32(f, dir + 76), 2u);  // child: SummaryInformation
  EXPECT_EQ(U32(f, dir + 80), 0x00020810u);
  EXPECT_EQ(f[dir + 88], 0xC0);
  EXPECT_EQ(f[dir + 95], 0x46);
  EXPECT_EQ(U32(f, dir + 116), 0xFFFFFFFEu);
  EXPECT_EQ(f[dir + 128], 'B');
  EXPECT_EQ(U32(f, dir + 128 + 116), 0u);
  EXPECT_EQ(U32(f, dir + 128 + 120), 4096u);
  EXPECT_EQ(f[dir + 256], 5);
  EXPECT_EQ(U16(f, dir + 256 + 64), 40u);
  EXPECT_EQ(U32(f, dir + 256 + 68), 1u);
  EXPECT_EQ(U32(f, dir + 256 + 72), 3u);
  EXPECT_EQ(U32(f, dir + 256 + 116), 8u);
  EXPECT_EQ(U32(f, dir + 384 + 116), 16u);
  EXPECT_EQ(U16(f, dir + 384 + 64), 56u);
  // Our own reader finds the streams.
  const auto c = xls_read::ReadCompound(f);
  ASSERT_EQ(c.Streams.count("Book"), 1u);
  EXPECT_EQ(c.Streams.at("Book").size(), 4096u);
  EXPECT_EQ(c.Streams.at("\x05SummaryInformation").size(), 4096u);
}

TEST(CompoundFile, PastOneHundredAndNineFatSectorsDifatSectorsLinkUp) {
  // 30,000 Book sectors need 237 FAT sectors (they and the two DIFAT sectors need entries too):
  // 109 in the header, 127 in the first DIFAT sector and one in the second.
  const std::uint32_t b = 30000;
  std::vector<std::uint8_t> book(std::size_t{b - 1} * 512, 0x11);
  const TCompoundLayout l = CompoundLayout(book.size());
  ASSERT_EQ(l.B, b);
  EXPECT_EQ(l.F, 237u);
  EXPECT_EQ(l.D, 2u);
  EXPECT_EQ(l.FirstDifat, b + 16);
  EXPECT_EQ(l.T, b + 16 + 2 + 237);
  const auto f = BuildCompoundFile(book);
  ASSERT_EQ(f.size(), l.FileSize());
  EXPECT_EQ(U32(f, 68), b + 16);
  EXPECT_EQ(U32(f, 72), 2u);
  const std::uint32_t firstFat = l.T - l.F;
  EXPECT_EQ(U32(f, 76 + 4 * 108), firstFat + 108);
  // First DIFAT sector: FAT sector numbers 109..235, then the link to the second one.
  const std::size_t d1 = 512 * std::size_t{b + 16 + 1};
  EXPECT_EQ(U32(f, d1), firstFat + 109);
  EXPECT_EQ(U32(f, d1 + 4 * 126), firstFat + 235);
  EXPECT_EQ(U32(f, d1 + 508), b + 17);
  // Second: the rest, free entries, and the end of the chain.
  const std::size_t d2 = d1 + 512;
  EXPECT_EQ(U32(f, d2), firstFat + 236);
  EXPECT_EQ(U32(f, d2 + 4 * 1), 0xFFFFFFFFu);
  EXPECT_EQ(U32(f, d2 + 508), 0xFFFFFFFEu);
  // FAT entries of the DIFAT and FAT sectors.
  auto fatEntry = [&](std::uint32_t i) {
    const std::uint32_t sector = firstFat + i / 128;
    return U32(f, 512 * std::size_t{sector + 1} + 4 * (i % 128));
  };
  EXPECT_EQ(fatEntry(b + 16), 0xFFFFFFFCu);
  EXPECT_EQ(fatEntry(b + 17), 0xFFFFFFFCu);
  EXPECT_EQ(fatEntry(firstFat), 0xFFFFFFFDu);
  EXPECT_EQ(fatEntry(l.T - 1), 0xFFFFFFFDu);
  EXPECT_EQ(fatEntry(l.T), 0xFFFFFFFEu);
  const auto c = xls_read::ReadCompound(f);
  EXPECT_EQ(c.Streams.at("Book").size(), std::size_t{b} * 512);
  EXPECT_EQ(c.Streams.at("Book")[12345], 0x11);
}

}  // namespace
