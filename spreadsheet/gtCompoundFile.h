// The compound file (structured storage, version 3, 512-byte sectors) that holds a workbook:
// the "Book" stream, the two summary streams and the directory, in a fixed layout.
//
//   header | Book (B sectors) | SummaryInformation (8) | DocumentSummaryInformation (8)
//          | DIFAT (D) | FAT (F) | directory (1)
#pragma once

#include <cstdint>
#include <vector>

struct TCompoundLayout {
  std::uint32_t BookSize = 0;  // bytes, a multiple of 512 and at least 4096
  std::uint32_t B = 0;         // Book sectors
  std::uint32_t F = 0;         // FAT sectors
  std::uint32_t D = 0;         // DIFAT sectors
  std::uint32_t T = 0;         // sectors before the directory (the directory's sector number)
  std::uint32_t FirstDifat = 0xFFFFFFFE;
  std::uint64_t FileSize() const { return 512ull * (T + 2); }
};

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSector = 0xFFFFFFFC;

// The layout for a workbook stream of the given length. Throws std::length_error when the
// file would pass the 4 GB a version-3 compound file can address.
TCompoundLayout CompoundLayout(std::uint64_t workbookLength);

// The whole compound file around a workbook stream.
std::vector<std::uint8_t> BuildCompoundFile(const std::vector<std::uint8_t>& workbook);
