// A small reader of our WK1 worksheets and WB1 notebooks, shared by the tests and the fuzz
// target: a walk over the records (16-bit type, 16-bit length, data) that checks the file is
// well formed (BOF first, EOF last and nothing after it, every record inside the file, the
// lengths each known record must have) and collects the cells. Every malformation raises
// std::runtime_error saying what and where.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace wk_read {

using Bytes = std::vector<std::uint8_t>;

struct Record {
  std::uint16_t Type = 0;
  std::size_t Offset = 0;  // of the record's header in the file
  Bytes Data;
};

struct Cell {
  int Row = 0, Column = 0;
  bool IsNumber = false;
  double Value = 0;
  std::string Text;         // labels: without prefix and end byte
  unsigned Format = 0;      // WK1: format byte; WB1: attribute word
  std::uint8_t Prefix = 0;  // the byte before a label's text
};

struct Sheet {
  std::vector<Record> Records;
  std::vector<Cell> Cells;
};

inline unsigned U16(const Bytes& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("read past the end at " + std::to_string(at));
  return b[at] | (b[at + 1] << 8);
}

inline double F64(const Bytes& b, std::size_t at) {
  if (at + 8 > b.size()) throw std::runtime_error("read past the end at " + std::to_string(at));
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[at + static_cast<std::size_t>(i)];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

inline std::vector<Record> WalkRecords(const Bytes& f) {
  std::vector<Record> out;
  std::size_t at = 0;
  while (at < f.size()) {
    if (at + 4 > f.size()) throw std::runtime_error("record header cut at " + std::to_string(at));
    Record r;
    r.Type = static_cast<std::uint16_t>(U16(f, at));
    const std::size_t length = U16(f, at + 2);
    if (at + 4 + length > f.size())
      throw std::runtime_error("record at " + std::to_string(at) + " runs past the end");
    r.Offset = at;
    r.Data.assign(f.begin() + static_cast<std::ptrdiff_t>(at + 4),
                  f.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    at += 4 + length;
    out.push_back(std::move(r));
    if (out.back().Type == 0x0001 && at != f.size())
      throw std::runtime_error("bytes after EOF at " + std::to_string(at));
  }
  if (out.empty() || out.front().Type != 0x0000) throw std::runtime_error("no BOF first");
  if (out.back().Type != 0x0001) throw std::runtime_error("no EOF last");
  return out;
}

inline void ExpectLength(const Record& r, std::size_t length) {
  if (r.Data.size() != length)
    throw std::runtime_error("record " + std::to_string(r.Type) + " at " +
                             std::to_string(r.Offset) + " has length " +
                             std::to_string(r.Data.size()));
}

// A label's text: the bytes up to the zero byte that must end it.
inline std::string LabelText(const Record& r, std::size_t start) {
  if (r.Data.size() <= start || r.Data.back() != 0)
    throw std::runtime_error("label at " + std::to_string(r.Offset) + " lacks its end byte");
  return std::string(r.Data.begin() + static_cast<std::ptrdiff_t>(start), r.Data.end() - 1);
}

inline Sheet ReadWk1(const Bytes& f) {
  Sheet s;
  s.Records = WalkRecords(f);
  ExpectLength(s.Records.front(), 2);
  if (U16(s.Records.front().Data, 0) != 0x0404) throw std::runtime_error("not a WK1 BOF");
  for (const Record& r : s.Records) {
    if (r.Type == 0x000E) {
      ExpectLength(r, 13);
      s.Cells.push_back({static_cast<int>(U16(r.Data, 3)), static_cast<int>(U16(r.Data, 1)), true,
                         F64(r.Data, 5), "", r.Data[0], 0});
    } else if (r.Type == 0x000F) {
      if (r.Data.size() < 7) throw std::runtime_error("short label");
      s.Cells.push_back({static_cast<int>(U16(r.Data, 3)), static_cast<int>(U16(r.Data, 1)), false,
                         0, LabelText(r, 6), r.Data[0], r.Data[5]});
    } else if (r.Type == 0x0028) {
      ExpectLength(r, 10);
    }
  }
  return s;
}

inline Sheet ReadWb1(const Bytes& f) {
  Sheet s;
  s.Records = WalkRecords(f);
  ExpectLength(s.Records.front(), 2);
  if (U16(s.Records.front().Data, 0) != 0x1001) throw std::runtime_error("not a WB1 BOF");
  int attributes = 0;
  bool inBlock = false;
  for (const Record& r : s.Records) {
    switch (r.Type) {
      case 0x00CF: ExpectLength(r, 36); break;
      case 0x00E8: ExpectLength(r, 64); break;
      case 0x00CE:
        ExpectLength(r, 12);
        ++attributes;
        break;
      case 0x00CA:
        ExpectLength(r, 1);
        inBlock = true;
        break;
      case 0x00CB:
        ExpectLength(r, 1);
        inBlock = false;
        break;
      case 0x000E:
      case 0x000F: {
        if (!inBlock) throw std::runtime_error("cell outside the block");
        Cell c;
        c.Column = r.Data.empty() ? 0 : r.Data[0];
        c.Row = static_cast<int>(U16(r.Data, 2));
        c.Format = U16(r.Data, 4);
        if (c.Format == 0 || c.Format % 8 != 0 || static_cast<int>(c.Format / 8) > attributes)
          throw std::runtime_error("cell at " + std::to_string(r.Offset) + " names no attribute");
        if (r.Type == 0x000E) {
          ExpectLength(r, 14);
          c.IsNumber = true;
          c.Value = F64(r.Data, 6);
        } else {
          if (r.Data.size() < 8 || r.Data.size() > 258) throw std::runtime_error("bad label");
          c.Prefix = r.Data[6];
          c.Text = LabelText(r, 7);
        }
        s.Cells.push_back(std::move(c));
        break;
      }
      default: break;
    }
  }
  return s;
}

}  // namespace wk_read
