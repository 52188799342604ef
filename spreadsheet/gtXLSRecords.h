// BIFF5 record emitters: each appends one record (16-bit id, 16-bit length, data; all numbers
// little-endian) to a byte sink. The layouts follow the BIFF5 workbook format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"

using TXlsBytes = std::vector<std::uint8_t>;

namespace xls {

enum : std::uint16_t {
  rtEOF = 0x000A,
  rtLeftMargin = 0x0026,
  rtRightMargin = 0x0027,
  rtTopMargin = 0x0028,
  rtBottomMargin = 0x0029,
  rtPrintGridLines = 0x002B,
  rtFont = 0x0031,
  rtContinue = 0x003C,
  rtWindow1 = 0x003D,
  rtCodePage = 0x0042,
  rtObj = 0x005D,
  rtColInfo = 0x007D,
  rtImData = 0x007F,
  rtBoundSheet = 0x0085,
  rtPalette = 0x0092,
  rtCoordList = 0x00A9,
  rtXF = 0x00E0,
  rtDimensions = 0x0200,
  rtNumber = 0x0203,
  rtLabel = 0x0204,
  rtWindow2 = 0x023E,
  rtStyle = 0x0293,
  rtBOF = 0x0809,
};

// BIFF5 sheets hold rows 0..16383 and columns 0..255; labels at most 255 characters.
constexpr int kMaxRow = 16383;
constexpr int kMaxColumn = 255;
constexpr std::size_t kMaxLabel = 255;

void PutU8(TXlsBytes& out, unsigned v);
void PutU16(TXlsBytes& out, unsigned v);
void PutU32(TXlsBytes& out, std::uint32_t v);
void PutF64(TXlsBytes& out, double v);
// One record: id, the data's length, the data. The data must fit a record (65535 bytes).
void WriteRecord(TXlsBytes& out, std::uint16_t id, const TXlsBytes& data);

constexpr std::uint16_t kWorkbookGlobals = 0x0005;
constexpr std::uint16_t kWorksheet = 0x0010;
void WriteBOF(TXlsBytes& out, std::uint16_t substreamType);
void WriteEOF(TXlsBytes& out);
void WriteColInfo(TXlsBytes& out, int column, double widthInCharacters);
void WriteDimensions(TXlsBytes& out);
void WriteWindow2(TXlsBytes& out);
void WriteMargin(TXlsBytes& out, std::uint16_t id, double inches);
void WritePrintGridLines(TXlsBytes& out);
void WriteCodePage(TXlsBytes& out, std::uint16_t codePage);
void WriteWindow1(TXlsBytes& out);

struct TXlsFont {
  unsigned HeightTwips = 200;
  bool Italic = false, StrikeOut = false, Bold = false, Underline = false;
  unsigned ColorIndex = 0;
  unsigned Charset = 0;
  std::string Name;  // 8-bit, at most 255 bytes are written
};
void WriteFont(TXlsBytes& out, const TXlsFont& font);

// The fixed style format written fifteen times before the cell formats.
void WriteStyleXF(TXlsBytes& out);

// The fill pattern of a cell or shape for a brush style (none for a clear brush).
unsigned FillPattern(const TBrush& brush);

struct TXlsCellFormat {
  unsigned Font = 0;
  unsigned Format = 0;
  std::uint8_t Alignment = 4;  // 1 right, 2 centred, 4 general, anything else left
  bool Wrap = false;
  bool HasBrush = false;
  unsigned WhiteIndex = 0;   // palette index of white + 8, used with a brush
  unsigned BrushIndex = 0;   // palette index of the brush colour + 8
  unsigned FillPattern = 0;  // by brush style (bsSolid 1, ...)
  bool Borders = false;
  unsigned BorderStyle = 0;  // 0..7
  unsigned BorderColor = 0;  // palette index + 8
};
void WriteCellXF(TXlsBytes& out, const TXlsCellFormat& f);

void WriteStyle(TXlsBytes& out);
// Colours as TColor values (red in the low byte).
void WritePalette(TXlsBytes& out, const std::vector<std::int32_t>& colors);
void WriteBoundSheet(TXlsBytes& out, std::uint32_t offset, std::string_view name);

void WriteNumber(TXlsBytes& out, int row, int column, int xf, double value);
// Text beyond kMaxLabel bytes is cut.
void WriteLabel(TXlsBytes& out, int row, int column, int xf, std::string_view text);

// IMDATA with the picture data, continued in CONTINUE records past 2068 bytes.
void WriteImData(TXlsBytes& out, std::uint16_t format, const TXlsBytes& data);

}  // namespace xls
