/*
 * Encodes BIFF5 records as little-endian bytes appended to a TXlsBytes sink. The Put* helpers
 * write single values, low byte first. Each Write* emitter builds its data in a local buffer and
 * hands it to WriteRecord, which adds the id and the length. WriteImData is the one emitter that
 * splits its data across several records. The emitters keep no state of their own, so the order of
 * records in the stream is set entirely by the caller.
 */
#include "gtXLSRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "InternalError.h"

namespace xls {

// Brush styles with no case here, the clear brush among them, give pattern 0.
unsigned FillPattern(const TBrush& b) {
  switch (b.Style) {
    case TBrushStyle::bsSolid: return 1;
    case TBrushStyle::bsHorizontal: return 11;
    case TBrushStyle::bsVertical: return 12;
    case TBrushStyle::bsFDiagonal: return 7;
    case TBrushStyle::bsBDiagonal: return 8;
    case TBrushStyle::bsCross: return 15;
    case TBrushStyle::bsDiagCross: return 9;
    default: return 0;
  }
}

// Only the low byte of v is kept.
void PutU8(TXlsBytes& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }

// Only the low 16 bits are written; 0x12345 gives the bytes 0x45, 0x23.
void PutU16(TXlsBytes& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void PutU32(TXlsBytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutF64(TXlsBytes& out, double v) {
  // memcpy takes the double's bit pattern without breaking aliasing rules; the eight bytes then go
  // out least significant first.
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
}

void WriteRecord(TXlsBytes& out, std::uint16_t id, const TXlsBytes& data) {
  // Longer data has to be split by the caller, as WriteImData does with CONTINUE records.
  if (data.size() > 0xFFFF) InternalError("BIFF record longer than 65535 bytes");
  PutU16(out, id);
  PutU16(out, static_cast<unsigned>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

void WriteBOF(TXlsBytes& out, std::uint16_t substreamType) {
  TXlsBytes d;
  PutU16(d, 0x0500);  // BIFF5
  PutU16(d, substreamType);
  PutU16(d, 0x126B);  // build
  PutU16(d, 0x07CC);  // year
  WriteRecord(out, rtBOF, d);
}

void WriteEOF(TXlsBytes& out) { WriteRecord(out, rtEOF, {}); }

void WriteColInfo(TXlsBytes& out, int column, double widthInCharacters) {
  TXlsBytes d;
  // The width is stored in 1/256 of a character, rounded and clamped to 16 bits; 8.43 characters
  // give 2158.
  const double width = std::clamp(std::nearbyint(widthInCharacters * 256), 0.0, 65535.0);
  // The first and last column of the range are the same, so each record covers one column.
  PutU16(d, static_cast<unsigned>(column));
  PutU16(d, static_cast<unsigned>(column));
  PutU16(d, static_cast<unsigned>(width));
  PutU16(d, 15);  // the default cell format
  PutU16(d, 0);
  PutU8(d, 0);
  WriteRecord(out, rtColInfo, d);
}

void WriteDimensions(TXlsBytes& out) {
  TXlsBytes d;
  // Fixed values, whatever cells the sheet holds.
  for (unsigned v : {0u, 1u, 0u, 1u, 0u}) PutU16(d, v);
  WriteRecord(out, rtDimensions, d);
}

void WriteWindow2(TXlsBytes& out) {
  TXlsBytes d;
  PutU16(d, 0x02B6);
  PutU16(d, 0);
  PutU16(d, 0);
  PutU32(d, 0);
  WriteRecord(out, rtWindow2, d);
}

void WriteMargin(TXlsBytes& out, std::uint16_t id, double inches) {
  TXlsBytes d;
  PutF64(d, inches);
  WriteRecord(out, id, d);
}

void WritePrintGridLines(TXlsBytes& out) {
  TXlsBytes d;
  PutU16(d, 1);
  PutU16(d, 0);
  WriteRecord(out, rtPrintGridLines, d);
}

void WriteCodePage(TXlsBytes& out, std::uint16_t codePage) {
  TXlsBytes d;
  PutU16(d, codePage);
  WriteRecord(out, rtCodePage, d);
}

void WriteWindow1(TXlsBytes& out) {
  TXlsBytes d;
  for (unsigned v : {0u, 105u, 13215u, 7005u, 0x0038u, 0u, 0u, 1u, 600u}) PutU16(d, v);
  WriteRecord(out, rtWindow1, d);
}

void WriteFont(TXlsBytes& out, const TXlsFont& f) {
  TXlsBytes d;
  PutU16(d, f.HeightTwips);
  // Only two attribute flags are set: 0x0002 for italic and 0x0008 for strike-out. Underline goes
  // in its own byte below.
  PutU16(d, (f.Italic ? 0x0002u : 0u) | (f.StrikeOut ? 0x0008u : 0u));
  PutU16(d, f.ColorIndex);
  // Weight 700 (0x2BC) for bold, else 400 (0x190).
  PutU16(d, f.Bold ? 0x02BC : 0x0190);
  PutU16(d, 0);  // escapement
  PutU8(d, f.Underline ? 1 : 0);
  PutU8(d, 0);  // family
  PutU8(d, f.Charset);
  PutU8(d, 0);
  // Names longer than 255 bytes are cut, because the length is a single byte.
  const std::size_t n = std::min<std::size_t>(f.Name.size(), 255);
  PutU8(d, static_cast<unsigned>(n));
  d.insert(d.end(), f.Name.begin(), f.Name.begin() + static_cast<std::ptrdiff_t>(n));
  WriteRecord(out, rtFont, d);
}

void WriteStyleXF(TXlsBytes& out) {
  WriteRecord(out, rtXF,
              {0x00, 0x00, 0x00, 0x00, 0xF5, 0xFF, 0x20, 0xF4, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
               0x00, 0x00});
}

void WriteCellXF(TXlsBytes& out, const TXlsCellFormat& f) {
  TXlsBytes d;
  PutU16(d, f.Font);
  PutU16(d, f.Format);
  PutU8(d, 0x01);  // locked cell format, parent style 0
  PutU8(d, 0x00);
  // Alignment 1 is written as 3, 2 as 2 and 4 as 0; any other value is written as 1.
  unsigned align = 1;
  if (f.Alignment == 1)
    align = 3;
  else if (f.Alignment == 2)
    align = 2;
  else if (f.Alignment == 4)
    align = 0;
  PutU8(d, align | (f.Wrap ? 0x08u : 0u));
  PutU8(d, 0x00);
  // Pattern colours: without a brush the system's foreground and background.
  PutU8(d, f.HasBrush ? ((f.WhiteIndex << 7) + f.BrushIndex) & 0xFF : 0xC0);
  PutU8(d, 0x20);
  // Without borders, both style and colour are 0, so every border field below is empty.
  const unsigned s = f.Borders ? (f.BorderStyle & 7) : 0;
  const unsigned c = f.Borders ? (f.BorderColor & 0x7F) : 0;
  // The 3-bit style is split across two bytes: its low two bits sit above the 6-bit fill pattern,
  // and its third bit sits below the 7-bit colour. Style 5 with colour 8 gives pattern | 0x40,
  // then 0x11.
  PutU8(d, (f.FillPattern & 0x3F) | ((s & 3) << 6));
  PutU8(d, ((s >> 2) & 1) | (c << 1));
  std::uint32_t sides = 0;
  if (f.Borders)
    sides = s | (s << 3) | (s << 6) | (c << 9) | (c << 16) | (static_cast<std::uint32_t>(c) << 23);
  PutU32(d, sides);
  WriteRecord(out, rtXF, d);
}

void WriteStyle(TXlsBytes& out) { WriteRecord(out, rtStyle, {0x00, 0x80, 0x00, 0xFF}); }

void WritePalette(TXlsBytes& out, const std::vector<std::int32_t>& colors) {
  TXlsBytes d;
  PutU16(d, static_cast<unsigned>(colors.size()));
  // Each colour takes four bytes, red first, because TColor keeps red in its low byte; the fourth
  // byte is 0.
  for (auto c : colors) {
    PutU8(d, c & 0xFF);
    PutU8(d, (c >> 8) & 0xFF);
    PutU8(d, (c >> 16) & 0xFF);
    PutU8(d, 0);
  }
  WriteRecord(out, rtPalette, d);
}

void WriteBoundSheet(TXlsBytes& out, std::uint32_t offset, std::string_view name) {
  TXlsBytes d;
  PutU32(d, offset);
  PutU16(d, 0);
  // Names are cut to 255 bytes, the most a length byte can hold.
  const std::size_t n = std::min<std::size_t>(name.size(), 255);
  PutU8(d, static_cast<unsigned>(n));
  d.insert(d.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n));
  WriteRecord(out, rtBoundSheet, d);
}

void WriteNumber(TXlsBytes& out, int row, int column, int xf, double value) {
  TXlsBytes d;
  PutU16(d, static_cast<unsigned>(row));
  PutU16(d, static_cast<unsigned>(column));
  PutU16(d, static_cast<unsigned>(xf));
  PutF64(d, value);
  WriteRecord(out, rtNumber, d);
}

void WriteLabel(TXlsBytes& out, int row, int column, int xf, std::string_view text) {
  TXlsBytes d;
  // The cut is in bytes, so a multi-byte character at the limit can be split.
  const std::size_t n = std::min(text.size(), kMaxLabel);
  PutU16(d, static_cast<unsigned>(row));
  PutU16(d, static_cast<unsigned>(column));
  PutU16(d, static_cast<unsigned>(xf));
  PutU16(d, static_cast<unsigned>(n));
  d.insert(d.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  WriteRecord(out, rtLabel, d);
}

void WriteImData(TXlsBytes& out, std::uint16_t format, const TXlsBytes& data) {
  constexpr std::size_t kChunk = 2068;
  TXlsBytes d;
  PutU16(d, format);
  PutU16(d, 1);  // environment: Windows
  // The size field holds the whole picture, not just the part that fits in this record.
  PutU32(d, static_cast<std::uint32_t>(data.size()));
  const std::size_t first = std::min(data.size(), kChunk);
  d.insert(d.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(first));
  WriteRecord(out, rtImData, d);
  // Each CONTINUE record carries up to 2068 more bytes. For example, 5000 bytes give an IMDATA
  // record with 2068 bytes, then CONTINUE records of 2068 and 864.
  for (std::size_t at = first; at < data.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, data.size() - at);
    WriteRecord(out, rtContinue,
                TXlsBytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                          data.begin() + static_cast<std::ptrdiff_t>(at + n)));
  }
}

}  // namespace xls
