// Big-endian reading and writing inside font files, shared by the font readers and the subset
// writers. Reads are checked: nothing is returned for a value that would run past the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfnt_bytes {

inline std::optional<std::uint16_t> ReadU16(std::string_view d, std::uint64_t at) {
  if (at > d.size() || d.size() - at < 2) return std::nullopt;
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(d[at]) << 8) |
                                    static_cast<std::uint8_t>(d[at + 1]));
}

inline std::optional<std::uint32_t> ReadU32(std::string_view d, std::uint64_t at) {
  const auto hi = ReadU16(d, at), lo = ReadU16(d, at + 2);
  if (!hi || !lo) return std::nullopt;
  return (std::uint32_t{*hi} << 16) | *lo;
}

inline void PutU16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

inline void PutU32(std::string& out, std::uint32_t v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

inline void SetU16(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>((v >> 8) & 0xFF);
  out[at + 1] = static_cast<char>(v & 0xFF);
}

inline void SetU32(std::string& out, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

inline void PadToFour(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

inline std::uint64_t PaddedLength(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// The glyphs of a glyf table where its loca puts them. Glyph returns nothing for a range that
// runs backwards or out of glyf; Covers says whether loca has entries for that many glyphs.
struct TGlyphTable {
  std::string_view Glyf, Loca;
  bool LongLoca = false;

  bool Covers(unsigned numGlyphs) const {
    return Loca.size() >= (std::uint64_t{numGlyphs} + 1) * (LongLoca ? 4 : 2);
  }
  std::uint64_t Offset(unsigned g) const {
    return LongLoca ? ReadU32(Loca, 4ull * g).value_or(0)
                    : 2ull * ReadU16(Loca, 2ull * g).value_or(0);
  }
  std::optional<std::string_view> Glyph(unsigned g) const {
    const std::uint64_t start = Offset(g), end = Offset(g + 1);
    if (start > end || end > Glyf.size()) return std::nullopt;
    return Glyf.substr(start, end - start);
  }
};

// A component record of a composite glyph: the glyph it draws and where that number sits in the
// glyph's bytes.
struct TGlyphComponent {
  std::uint64_t IndexAt = 0;
  unsigned Glyph = 0;
};

// The components of a composite glyph in record order; empty for a simple glyph. Malformed
// records end the list.
inline std::vector<TGlyphComponent> GlyphComponents(std::string_view glyph) {
  std::vector<TGlyphComponent> components;
  if (glyph.size() < 10 || (static_cast<std::uint8_t>(glyph[0]) & 0x80) == 0) return components;
  constexpr unsigned kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                     kTwoByTwo = 0x0080;
  std::uint64_t at = 10;
  for (;;) {
    const auto flags = ReadU16(glyph, at), index = ReadU16(glyph, at + 2);
    if (!flags || !index) break;
    components.push_back({at + 2, *index});
    at += 4 + ((*flags & kWords) ? 4 : 2);
    if (*flags & kScale)
      at += 2;
    else if (*flags & kXYScale)
      at += 4;
    else if (*flags & kTwoByTwo)
      at += 8;
    if (!(*flags & kMore)) break;
  }
  return components;
}

}  // namespace sfnt_bytes
