// A small reader of our workbooks, shared by the tests and the fuzz target: the compound file's
// streams (FAT chains, DIFAT sectors with their links, the directory) and a walk over the BIFF5
// records of the "Book" stream that checks the workbook is well formed and collects its cells.
// Every malformation raises std::runtime_error saying what and where.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace xls_read {

using Bytes = std::vector<std::uint8_t>;

// Little-endian. The result is 32-bit so U32 can shift it left by 16.
inline std::uint32_t U16(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("read past the end at " + std::to_string(at));
  return b[at] | (b[at + 1] << 8);
}
// The whole 4-byte range is checked before either half is read.
inline std::uint32_t U32(const Bytes& b, std::size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("read past the end at " + std::to_string(at));
  return U16(b, at) | (U16(b, at + 2) << 16);
}

struct Compound {
  // FatSectors and DifatSectors are the counts stated in the header, which the reader checks
  // against what it finds.
  std::map<std::string, Bytes> Streams;  // by name (ASCII part of the UTF-16 name)
  std::uint32_t FatSectors = 0, DifatSectors = 0;
};

inline Compound ReadCompound(const Bytes& f) {
  static const std::uint8_t kSig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // The 512-byte header must be present before any of its fields are read.
  if (f.size() < 512 || std::memcmp(f.data(), kSig, 8) != 0)
    throw std::runtime_error("no compound-file signature");
  // A sector shift of 9 means 2^9 = 512-byte sectors, the only size this reader handles.
  if (U16(f, 30) != 9) throw std::runtime_error("sector size is not 512");
  // Sectors after the header, so a 2048-byte file has 3.
  const std::size_t sectors = (f.size() - 512) / 512;
  if ((f.size() - 512) % 512 != 0) throw std::runtime_error("file is not whole sectors");
  // The header takes the first 512 bytes, so sector s starts at 512 * (s + 1): sector 0 at 512,
  // sector 2 at 1536.
  auto sectorAt = [&](std::uint32_t s) {
    if (s >= sectors) throw std::runtime_error("sector " + std::to_string(s) + " out of range");
    return std::size_t{512} * (s + 1);
  };
  Compound c;
  c.FatSectors = U32(f, 44);
  c.DifatSectors = U32(f, 72);
  std::vector<std::uint32_t> fatSectors;
  // The header holds up to 109 FAT sector numbers from offset 76. Reading stops once the stated
  // count is reached.
  for (std::uint32_t i = 0; i < 109 && fatSectors.size() < c.FatSectors; ++i)
    fatSectors.push_back(U32(f, 76 + 4 * i));
  std::uint32_t difat = U32(f, 68);
  std::set<std::uint32_t> seen;
  // Each DIFAT sector gives up to 127 more FAT sector numbers, and its last 4 bytes, at 508, link
  // to the next DIFAT sector.
  for (std::uint32_t k = 0; k < c.DifatSectors; ++k) {
    // A sector met twice means the chain loops, which is caught before it is followed again.
    if (!seen.insert(difat).second) throw std::runtime_error("DIFAT chain loops");
    const std::size_t at = sectorAt(difat);
    for (std::uint32_t j = 0; j < 127 && fatSectors.size() < c.FatSectors; ++j)
      fatSectors.push_back(U32(f, at + 4 * j));
    difat = U32(f, at + 508);
  }
  // The link after the last DIFAT sector must be the end-of-chain value 0xFFFFFFFE.
  if (c.DifatSectors > 0 && difat != 0xFFFFFFFE)
    throw std::runtime_error("last DIFAT sector does not end the chain");
  if (fatSectors.size() != c.FatSectors) throw std::runtime_error("FAT sectors missing");
  std::vector<std::uint32_t> fat;
  // Each FAT sector adds 128 entries, and fat[s] names the sector that follows s.
  for (auto s : fatSectors) {
    const std::size_t at = sectorAt(s);
    for (int j = 0; j < 128; ++j) fat.push_back(U32(f, at + 4 * static_cast<std::size_t>(j)));
  }
  // The FAT must mark each of its own sectors with 0xFFFFFFFD.
  for (auto s : fatSectors)
    if (s >= fat.size() || fat[s] != 0xFFFFFFFD)
      throw std::runtime_error("FAT sector " + std::to_string(s) + " not marked as such");
  // Follows the FAT from start, taking 512 bytes per sector, then cuts the result to the stated
  // size: a 700-byte stream needs two sectors and is cut from 1024 bytes to 700. A chain with more
  // steps than the file has sectors must loop.
  auto chain = [&](std::uint32_t start, std::uint64_t size) {
    Bytes out;
    std::uint32_t s = start;
    std::size_t steps = 0;
    while (s != 0xFFFFFFFE) {
      if (s >= fat.size() || ++steps > sectors) throw std::runtime_error("broken sector chain");
      const std::size_t at = sectorAt(s);
      out.insert(out.end(), f.begin() + static_cast<std::ptrdiff_t>(at),
                 f.begin() + static_cast<std::ptrdiff_t>(at + 512));
      s = fat[s];
    }
    if (out.size() < size) throw std::runtime_error("stream shorter than its size");
    out.resize(static_cast<std::size_t>(size));
    return out;
  };
  // The directory is cut to its first 512 bytes, so only its first four 128-byte entries are
  // looked at.
  const Bytes dir = chain(U32(f, 48), 512ull * 1);
  for (std::size_t e = 0; e + 128 <= dir.size(); e += 128) {
    const std::uint8_t type = dir[e + 66];
    // Only entries of type 2 are read as streams. Others are skipped.
    if (type != 2) continue;
    std::string name;
    // The length at 64 counts bytes including the 2-byte terminator, and only the low byte of each
    // UTF-16 unit is kept: "Book" has length 10, giving i = 0, 2, 4, 6.
    const std::uint32_t len = U16(dir, e + 64);
    for (std::size_t i = 0; i + 2 < len && i < 64; i += 2) name += static_cast<char>(dir[e + i]);
    // The start sector is at 116 and the size at 120. A later entry with the same name replaces an
    // earlier one.
    c.Streams[name] = chain(U32(dir, e + 116), U32(dir, e + 120));
  }
  return c;
}

struct Cell {
  // XF must index one of the XF records counted in the globals.
  int Row = 0, Column = 0, XF = 0;
  bool IsNumber = false;
  double Number = 0;
  std::string Text;
};

struct Sheet {
  std::string Name;
  std::vector<Cell> Cells;
  // The ids of every record of the sheet's substream, EOF included, in file order.
  std::vector<std::uint16_t> Records;  // the record ids in order
  // Counts records with id 0x005D.
  int Objects = 0;
};

struct Workbook {
  std::vector<std::uint16_t> GlobalRecords;
  // Counts of records with ids 0x0031 and 0x00E0 in the globals, and the count read from a 0x0092
  // record (the last one wins).
  int Fonts = 0, XFs = 0, PaletteSize = 0;
  std::vector<Sheet> Sheets;
};

struct Record {
  std::uint16_t Id;
  Bytes Data;
};

// The records from `at` up to and including the next EOF.
inline std::vector<Record> Substream(const Bytes& book, std::size_t at) {
  std::vector<Record> out;
  for (;;) {
    // Each record needs its 4-byte header, id then length. Reaching the stream's end first means
    // no EOF was found.
    if (at + 4 > book.size()) throw std::runtime_error("substream without EOF");
    const std::uint16_t id = static_cast<std::uint16_t>(U16(book, at));
    const std::uint32_t len = U16(book, at + 2);
    if (at + 4 + len > book.size()) throw std::runtime_error("record past the stream's end");
    out.push_back({id, Bytes(book.begin() + static_cast<std::ptrdiff_t>(at + 4),
                             book.begin() + static_cast<std::ptrdiff_t>(at + 4 + len))});
    at += 4 + len;
    // The EOF is kept in the result, so a returned vector is never empty and callers may use
    // front().
    if (id == 0x000A) return out;
  }
}

inline Workbook ReadWorkbook(const Bytes& book) {
  Workbook w;
  const auto globals = Substream(book, 0);
  // The globals BOF must carry type 0x0005 at offset 2. Worksheet BOFs below must carry 0x0010.
  if (globals.front().Id != 0x0809 || U16(globals.front().Data, 2) != 0x0005)
    throw std::runtime_error("workbook does not start with a globals BOF");
  std::vector<std::pair<std::uint32_t, std::string>> bounds;
  for (const auto& r : globals) {
    w.GlobalRecords.push_back(r.Id);
    if (r.Id == 0x0031) ++w.Fonts;
    if (r.Id == 0x00E0) ++w.XFs;
    if (r.Id == 0x0092) w.PaletteSize = static_cast<int>(U16(r.Data, 0));
    if (r.Id == 0x0085) {
      // The name length is byte 6 and the name fills the rest: "Sheet1" gives n = 6 and 13 data
      // bytes.
      const std::size_t n = r.Data.at(6);
      if (7 + n != r.Data.size()) throw std::runtime_error("BOUNDSHEET name length");
      // The first 4 bytes give where that sheet's BOF starts in the Book stream.
      bounds.emplace_back(U32(r.Data, 0), std::string(r.Data.begin() + 7, r.Data.end()));
    }
  }
  if (bounds.empty()) throw std::runtime_error("no worksheet");
  for (const auto& [offset, name] : bounds) {
    Sheet s;
    s.Name = name;
    // Each sheet is read from its BOUNDSHEET offset up to its own EOF.
    const auto records = Substream(book, offset);
    if (records.front().Id != 0x0809 || U16(records.front().Data, 2) != 0x0010)
      throw std::runtime_error("BOUNDSHEET of " + name + " does not point at a worksheet BOF");
    for (const auto& r : records) {
      s.Records.push_back(r.Id);
      // LABEL and NUMBER share row, column and XF at offsets 0, 2 and 4.
      if (r.Id == 0x0204 || r.Id == 0x0203) {
        Cell c;
        c.Row = static_cast<int>(U16(r.Data, 0));
        c.Column = static_cast<int>(U16(r.Data, 2));
        c.XF = static_cast<int>(U16(r.Data, 4));
        if (c.Row > 16383 || c.Column > 255) throw std::runtime_error("cell outside the sheet");
        // This check depends on w.XFs, which was counted over the whole globals substream first.
        if (c.XF >= w.XFs) throw std::runtime_error("cell format out of range");
        if (r.Id == 0x0204) {
          const std::size_t n = U16(r.Data, 6);
          // The text length is at 6 and the text starts at 8: "Total" gives n = 5 and 13 bytes.
          if (8 + n != r.Data.size() || n > 255) throw std::runtime_error("LABEL length");
          c.Text.assign(r.Data.begin() + 8, r.Data.end());
        } else {
          if (r.Data.size() != 14) throw std::runtime_error("NUMBER length");
          c.IsNumber = true;
          // The 8 bytes are copied as they are, so the double is read in host byte order.
          std::memcpy(&c.Number, r.Data.data() + 6, 8);
        }
        s.Cells.push_back(c);
      }
      if (r.Id == 0x005D) ++s.Objects;
    }
    w.Sheets.push_back(std::move(s));
  }
  return w;
}

}  // namespace xls_read
