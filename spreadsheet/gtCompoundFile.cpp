#include "gtCompoundFile.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kEntriesPerSector = kSector / 4;
constexpr std::uint32_t kHeaderDifat = 109;
// A DIFAT sector holds 127 FAT sector numbers and, in its last four bytes, the next DIFAT sector.
constexpr std::uint32_t kDifatPerSector = kEntriesPerSector - 1;
constexpr std::uint32_t kSummarySectors = 8;  // 4096 bytes each: never in the mini stream

std::uint32_t CeilDiv(std::uint64_t a, std::uint64_t b) {
  return static_cast<std::uint32_t>((a + b - 1) / b);
}

void Put16(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  f[at] = static_cast<std::uint8_t>(v);
  f[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct DirEntry {
  std::u16string_view Name;
  std::uint8_t Type;  // 2 stream, 5 root
  std::uint32_t Left = kFreeSector, Right = kFreeSector, Child = kFreeSector;
  std::uint32_t Start = kEndOfChain, Size = 0;
  bool RootClass = false;
};

void PutDirEntry(std::vector<std::uint8_t>& f, std::size_t at, const DirEntry& e) {
  for (std::size_t i = 0; i < e.Name.size() && i < 31; ++i) Put16(f, at + 2 * i, e.Name[i]);
  Put16(f, at + 64, static_cast<std::uint32_t>((e.Name.size() + 1) * 2));
  f[at + 66] = e.Type;
  f[at + 67] = 1;  // black
  Put32(f, at + 68, e.Left);
  Put32(f, at + 72, e.Right);
  Put32(f, at + 76, e.Child);
  if (e.RootClass) {
    // {00020810-0000-0000-C000-000000000046}: the workbook's class.
    static constexpr std::uint8_t kClass[16] = {0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    std::copy(std::begin(kClass), std::end(kClass),
              f.begin() + static_cast<std::ptrdiff_t>(at + 80));
  }
  Put32(f, at + 116, e.Start);
  Put32(f, at + 120, e.Size);
}

}  // namespace

TCompoundLayout CompoundLayout(std::uint64_t workbookLength) {
  TCompoundLayout l;
  const std::uint64_t bookSize =
      std::max<std::uint64_t>(workbookLength / kSector * kSector + kSector, 4096);
  if (bookSize > 0xF0000000ull)
    throw std::length_error("The workbook is too large for an .xls file");
  l.BookSize = static_cast<std::uint32_t>(bookSize);
  l.B = l.BookSize / kSector;
  l.F = 1;
  l.T = l.B + 2 * kSummarySectors + 1;
  // The directory sector needs a FAT entry too: one FAT sector maps sectors 0..127 only.
  if (l.T >= kEntriesPerSector) {
    const std::uint32_t more = CeilDiv(l.T, kEntriesPerSector);
    l.F += more;
    l.T += more;
  }
  if (l.F > kHeaderDifat) {
    // Past the header's 109 FAT sector numbers: the smallest FAT that maps itself, the DIFAT
    // sectors and everything else.
    std::uint32_t f = kHeaderDifat + 1;
    for (;; ++f) {
      const std::uint32_t d = CeilDiv(f - kHeaderDifat, kDifatPerSector);
      const std::uint64_t sectors = std::uint64_t{l.B} + 2 * kSummarySectors + d + f + 1;
      if (std::uint64_t{f} * kEntriesPerSector >= sectors) {
        l.F = f;
        l.D = d;
        break;
      }
    }
    l.FirstDifat = l.B + 2 * kSummarySectors;
    l.T = l.B + 2 * kSummarySectors + l.D + l.F;
  }
  return l;
}

std::vector<std::uint8_t> BuildCompoundFile(const std::vector<std::uint8_t>& workbook) {
  const TCompoundLayout l = CompoundLayout(workbook.size());
  std::vector<std::uint8_t> f(static_cast<std::size_t>(l.FileSize()), 0);
  auto sector = [](std::uint32_t s) { return static_cast<std::size_t>(kSector) * (s + 1); };

  // Header.
  static constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), f.begin());
  Put16(f, 24, 0x003B);
  Put16(f, 26, 3);
  Put16(f, 28, 0xFFFE);
  Put16(f, 30, 9);
  Put16(f, 32, 6);
  Put32(f, 44, l.F);
  Put32(f, 48, l.T);
  Put32(f, 56, 4096);
  Put32(f, 60, kEndOfChain);
  Put32(f, 64, 0);  // no mini FAT: every stream is at least 4096 bytes
  Put32(f, 68, l.FirstDifat);
  Put32(f, 72, l.D);
  const std::uint32_t firstFat = l.T - l.F;
  for (std::uint32_t i = 0; i < kHeaderDifat; ++i)
    Put32(f, 76 + 4 * i, i < l.F ? firstFat + i : kFreeSector);

  // The Book stream; the summary sectors stay zero.
  std::copy(workbook.begin(), workbook.end(), f.begin() + static_cast<std::ptrdiff_t>(sector(0)));

  // DIFAT sectors: the FAT sector numbers past the header's, 127 a sector, each sector ending
  // with the number of the next one.
  for (std::uint32_t k = 0; k < l.D; ++k) {
    const std::size_t at = sector(l.FirstDifat + k);
    std::fill(f.begin() + static_cast<std::ptrdiff_t>(at),
              f.begin() + static_cast<std::ptrdiff_t>(at + kSector), 0xFF);
    for (std::uint32_t j = 0; j < kDifatPerSector; ++j) {
      const std::uint32_t n = kHeaderDifat + k * kDifatPerSector + j;
      if (n < l.F) Put32(f, at + 4 * j, firstFat + n);
    }
    Put32(f, at + 4 * kDifatPerSector, k + 1 < l.D ? l.FirstDifat + k + 1 : kEndOfChain);
  }

  // FAT.
  const std::size_t fatAt = sector(firstFat);
  std::fill(f.begin() + static_cast<std::ptrdiff_t>(fatAt),
            f.begin() + static_cast<std::ptrdiff_t>(fatAt + std::size_t{l.F} * kSector), 0xFF);
  auto fat = [&](std::uint32_t i, std::uint32_t v) { Put32(f, fatAt + 4 * std::size_t{i}, v); };
  const std::uint32_t streams = l.B + 2 * kSummarySectors;
  for (std::uint32_t i = 0; i < streams; ++i) fat(i, i + 1);
  for (std::uint32_t last : {l.B - 1, l.B + kSummarySectors - 1, streams - 1})
    fat(last, kEndOfChain);
  std::uint32_t next = streams;
  for (std::uint32_t k = 0; k < l.D; ++k) fat(next++, kDifatSector);
  for (std::uint32_t k = 0; k < l.F; ++k) fat(next++, kFatSector);
  fat(next, kEndOfChain);  // the directory

  // Directory: Root -> SummaryInformation, with Book to its left and the document summary to
  // its right (names order by length first).
  const std::size_t dir = sector(l.T);
  PutDirEntry(f, dir, {u"Root Entry", 5, kFreeSector, kFreeSector, 2, kEndOfChain, 0, true});
  PutDirEntry(f, dir + 128, {u"Book", 2, kFreeSector, kFreeSector, kFreeSector, 0, l.BookSize});
  PutDirEntry(f, dir + 256,
              {u"\u0005SummaryInformation", 2, 1, 3, kFreeSector, l.B, kSummarySectors * kSector});
  PutDirEntry(f, dir + 384,
              {u"\u0005DocumentSummaryInformation", 2, kFreeSector, kFreeSector, kFreeSector,
               l.B + kSummarySectors, kSummarySectors * kSector});
  return f;
}
