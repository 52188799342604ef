// Raw font data: sfnt table directories read from untrusted bytes, a collection's face rebuilt as
// a standalone font, single tables. Layouts are those of the TrueType/OpenType font file format:
// a collection starts with 'ttcf', a version, a face count and one directory offset per face; a
// directory is a 12-byte header and 16-byte table records (tag, checksum, offset, length), with
// offsets counted from the start of the file.
#include <algorithm>
#include <string>

#include "Fonts.h"

namespace {

constexpr std::uint32_t kTtcf = SfntTag("ttcf");

[[noreturn]] void Malformed(std::uint64_t offset, const std::string& what) {
  throw EFontError("malformed font data at offset " + std::to_string(offset) + ": " + what);
}

// Reads a big-endian value at offset after checking that it lies inside the data.
std::uint32_t U32(std::string_view d, std::uint64_t at) {
  if (at > d.size() || d.size() - at < 4) Malformed(at, "truncated");
  auto b = [&](std::uint64_t i) { return static_cast<std::uint8_t>(d[at + i]); };
  return (std::uint32_t{b(0)} << 24) | (std::uint32_t{b(1)} << 16) | (std::uint32_t{b(2)} << 8) |
         b(3);
}
std::uint16_t U16(std::string_view d, std::uint64_t at) {
  if (at > d.size() || d.size() - at < 2) Malformed(at, "truncated");
  return static_cast<std::uint16_t>((static_cast<std::uint8_t>(d[at]) << 8) |
                                    static_cast<std::uint8_t>(d[at + 1]));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v & 0xFF));
}

bool IsSfntVersion(std::uint32_t v) {
  return v == 0x00010000u || v == SfntTag("true") || v == SfntTag("OTTO") || v == SfntTag("typ1");
}

std::string TagName(std::uint32_t tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((tag >> shift) & 0xFF);
    s.push_back(c >= 0x20 && c < 0x7F ? c : '?');
  }
  return s;
}

}  // namespace

bool IsFontCollection(std::string_view file) { return file.size() >= 4 && U32(file, 0) == kTtcf; }

TSfntDirectory ReadSfntDirectory(std::string_view file, unsigned faceIndex) {
  std::uint64_t dirAt = 0;
  if (IsFontCollection(file)) {
    const std::uint32_t numFonts = U32(file, 8);
    if (faceIndex >= numFonts)
      Malformed(8, "face " + std::to_string(faceIndex) + " asked of a collection of " +
                       std::to_string(numFonts));
    dirAt = U32(file, 12 + std::uint64_t{faceIndex} * 4);
  } else if (faceIndex != 0) {
    Malformed(0, "face " + std::to_string(faceIndex) + " asked of a single font");
  }
  TSfntDirectory dir;
  dir.Version = U32(file, dirAt);
  if (!IsSfntVersion(dir.Version)) Malformed(dirAt, "not an sfnt directory");
  const std::uint16_t numTables = U16(file, dirAt + 4);
  // Check the whole record array once, so the reservation below is bounded by the file.
  const std::uint64_t recordsAt = dirAt + 12;
  if (recordsAt + std::uint64_t{numTables} * 16 > file.size())
    Malformed(dirAt, "table directory runs past the end");
  dir.Tables.reserve(numTables);
  for (std::uint16_t i = 0; i < numTables; ++i) {
    const std::uint64_t at = recordsAt + std::uint64_t{i} * 16;
    TSfntTableRecord r{U32(file, at), U32(file, at + 4), U32(file, at + 8), U32(file, at + 12)};
    if (std::uint64_t{r.Offset} + r.Length > file.size())
      Malformed(at, "table '" + TagName(r.Tag) + "' runs past the end");
    dir.Tables.push_back(r);
  }
  return dir;
}

std::string SfntFaceAsStandalone(std::string_view file, unsigned faceIndex) {
  TSfntDirectory dir = ReadSfntDirectory(file, faceIndex);
  // Readers binary-search the records, so they go in tag order.
  std::stable_sort(dir.Tables.begin(), dir.Tables.end(),
                   [](const auto& a, const auto& b) { return a.Tag < b.Tag; });
  const auto n = static_cast<std::uint16_t>(dir.Tables.size());

  // Tables of one face are disjoint parts of the file, so the face is never much bigger than the
  // file; records pointing many times at the same bytes would be, and are refused.
  const std::uint64_t headerSize = 12 + std::uint64_t{n} * 16;
  std::uint64_t total = headerSize;
  for (const auto& r : dir.Tables) total += (std::uint64_t{r.Length} + 3) & ~std::uint64_t{3};
  if (total > 2 * std::uint64_t{file.size()} + headerSize)
    Malformed(0, "tables of face " + std::to_string(faceIndex) + " overlap too much");
  if (total > 0xFFFFFFFFu) Malformed(0, "face too large for an sfnt");

  std::uint16_t entrySelector = 0;
  while (n > 0 && (2u << entrySelector) <= n) ++entrySelector;
  const auto searchRange = static_cast<std::uint16_t>(n > 0 ? 16u << entrySelector : 0);

  std::string out;
  out.reserve(static_cast<std::size_t>(total));
  Put32(out, dir.Version);
  Put16(out, n);
  Put16(out, searchRange);
  Put16(out, entrySelector);
  Put16(out, static_cast<std::uint16_t>(n * 16u - searchRange));
  std::uint64_t offset = headerSize;
  for (const auto& r : dir.Tables) {
    // The table bytes are copied as they are, so the recorded checksums stay true. The head
    // table's checkSumAdjustment keeps the collection's value: changing it would break the
    // head checksum of fonts whose tools summed the table with it.
    Put32(out, r.Tag);
    Put32(out, r.Checksum);
    Put32(out, static_cast<std::uint32_t>(offset));
    Put32(out, r.Length);
    offset += (std::uint64_t{r.Length} + 3) & ~std::uint64_t{3};
  }
  for (const auto& r : dir.Tables) {
    out.append(file.substr(r.Offset, r.Length));
    out.append((4 - r.Length % 4) % 4, '\0');
  }
  return out;
}

std::optional<std::string> SfntTable(std::string_view file, unsigned faceIndex,
                                     std::string_view tag) {
  if (tag.empty() || tag.size() > 4) return std::nullopt;
  const std::uint32_t want = SfntTag(tag);
  for (const auto& r : ReadSfntDirectory(file, faceIndex).Tables)
    if (r.Tag == want) return std::string(file.substr(r.Offset, r.Length));
  return std::nullopt;
}

std::uint32_t SfntChecksum(std::string_view bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < bytes.size() ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

namespace {

// The face's index in its file: fontconfig puts a variable font's named instance in the high
// 16 bits, which name no separate directory.
unsigned FileFaceIndex(const TFontFace& face) {
  return static_cast<unsigned>(face.FaceIndex()) & 0xFFFFu;
}

bool IsSfnt(std::string_view file) {
  return file.size() >= 4 && (U32(file, 0) == kTtcf || IsSfntVersion(U32(file, 0)));
}

}  // namespace

std::string FontData(const TFontFace& face) {
  const std::string& file = face.FileBytes();
  if (!IsFontCollection(file)) return file;
  try {
    return SfntFaceAsStandalone(file, FileFaceIndex(face));
  } catch (const EFontError& e) {
    throw EFontError(face.FilePath() + ": " + e.what());
  }
}

std::optional<std::string> FontTable(const TFontFace& face, std::string_view tag) {
  const std::string& file = face.FileBytes();
  if (!IsSfnt(file)) return std::nullopt;
  try {
    return SfntTable(file, FileFaceIndex(face), tag);
  } catch (const EFontError& e) {
    throw EFontError(face.FilePath() + ": " + e.what());
  }
}
