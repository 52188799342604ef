/*
 * Writes a document's text items as a WB1 notebook page. DoBeginDoc opens the output, builds the
 * font, colour and attribute tables, writes the BOF record and registers white and a default
 * attribute from Font and BackgroundColor. RenderText records each item's font, alignment, brush
 * and format code as a cell attribute and keeps the cell in TgtSheetCells with the attribute's
 * number times 8 as its format word. DoEndDoc writes the font, palette and attribute tables, then
 * the cells between block-start and block-end records, then EOF, and delivers the buffer through
 * WriteSheetFile before freeing the tables.
 */
#include "gtQProEng.h"

#include <algorithm>
#include <string>

#include "TextUtils.h"
#include "gtXLSRecords.h"

namespace {

enum : std::uint16_t {
  rtBOF = 0x0000,
  rtEOF = 0x0001,
  rtNumber = 0x000E,
  rtLabel = 0x000F,
  rtBlockStart = 0x00CA,
  rtBlockEnd = 0x00CB,
  rtAttribute = 0x00CE,
  rtFont = 0x00CF,
  rtPalette = 0x00E8,
};

// Each font record holds the face name in a fixed field of this many bytes.
constexpr std::size_t kFaceNameBytes = 32;
// The attribute word is the attribute's number times 8 in 16 bits.
constexpr int kMaxAttributeNumber = 0xFFFF / 8;

std::uint16_t FormatCode(std::uint8_t cellType) {
  switch (cellType) {
    case ctInteger:
    case ctFloat: return 0;
    case ctCurrency: return 48;
    case ctTime: return 12;
    case ctDate: return 8;
    case ctDateTime: return 5;
    default: return 2;
  }
}

std::uint8_t AlignmentCode(std::uint8_t alignment) {
  switch (alignment) {
    case caRight: return 3;
    case caCenter: return 2;
    default: return 1;
  }
}

void PutHeader(std::vector<std::uint8_t>& o, std::uint16_t type, std::size_t length) {
  xls::PutU16(o, type);
  xls::PutU16(o, static_cast<unsigned>(length));
}

}  // namespace

TgtQuattroProEngine::TgtQuattroProEngine()
    : TgtCustomSpreadSheetEngine(std::make_unique<TgtSpreadSheetPreferences>()) {
  FileExtension = "wb1";
  FileDescription = "Quattro Pro for Windows";
  capabilities_ = capText;
  BackgroundColor = clWhite;
}

// Colours numbered past the 16-entry palette fall back to entry 0, so every index fits the
// four-bit fields of an attribute's colour word.
int TgtQuattroProEngine::ColorIndex(TColor color) {
  const int index = TgtCustomSpreadSheetEngine::ColorIndex(color);
  return index >= kPaletteSize ? 0 : index;
}

void TgtQuattroProEngine::DoBeginDoc() {
  TgtCustomSpreadSheetEngine::DoBeginDoc();
  cells_.Clear();
  outputName_.clear();
  if (!Preferences.OutputToUserStream || !UserStream) outputName_ = CreateOutputFile(OutputName());
  CreateTables();
  file_.clear();
  PutHeader(file_, rtBOF, 2);
  xls::PutU16(file_, 0x1001);
  // White is registered here before any other colour, because WriteTables uses its index in every
  // attribute.
  ColorIndex(clWhite);
  // Font numbers count from 1, hence the index plus one.
  const int font = FontIndex(Font) + 1;
  TBrush background;
  background.Color = BackgroundColor;
  // The first attribute is the default that RenderText falls back to: left-aligned, text format,
  // and the background colour as its brush.
  CellAttribIndex(font, caLeft, false, &background, FormatCode(ctText));
}

void TgtQuattroProEngine::RenderText(TgtTextItem& item) {
  TgtItemCell in;
  if (!ReadItemCell(item, kMaxRows, kMaxColumns, "a Quattro Pro notebook page (.wb1)", in)) return;
  // Attributes also count from 1, so CellAttribIndex's index is raised by one.
  int attribute = CellAttribIndex(FontIndex(item.Font) + 1, in.Alignment, false, &item.Brush,
                                  FormatCode(in.Type)) +
                  1;
  // Past what the attribute word can number, cells keep the default attribute.
  if (attribute > kMaxAttributeNumber) attribute = 1;
  TgtSheetCell cell;
  cell.Row = in.Row;
  cell.Column = in.Column;
  cell.X = item.X;
  // Only integers and floats become number records; currency, time and other types are written as
  // labels with their format code.
  cell.IsNumber = in.Type == ctInteger || in.Type == ctFloat;
  if (cell.IsNumber) cell.Value = CellValue(in.Trimmed, Locale);
  // For example, attribute 3 gives the word 24; 8191 × 8 = 65528 still fits in 16 bits.
  cell.Format = static_cast<unsigned>(attribute) * 8;
  cell.Text = std::move(in.Text);
  cells_.Add(std::move(cell));
}

void TgtQuattroProEngine::WriteTables(std::vector<std::uint8_t>& o) {
  for (const TFont& f : Fonts()) {
    // Each font's colour is registered before the palette is written, so the palette holds it.
    ColorIndex(f.Color);
    PutHeader(o, rtFont, 4 + kFaceNameBytes);
    xls::PutU16(o, static_cast<unsigned>(std::clamp(f.Size(), 0, 0xFFFF)));
    unsigned flags = 0;
    if (f.Style.Contains(TFontStyle::fsBold)) flags |= 0x01;
    if (f.Style.Contains(TFontStyle::fsItalic)) flags |= 0x02;
    if (f.Style.Contains(TFontStyle::fsUnderline)) flags |= 0x04;
    if (f.Style.Contains(TFontStyle::fsStrikeOut)) flags |= 0x20;
    xls::PutU16(o, flags);
    // At least one zero byte ends the name, so readers that take it as a C string stop in time.
    std::string face = Utf8ToCp1252(f.Name);
    face.resize(std::min(face.size(), kFaceNameBytes - 1));
    face.resize(kFaceNameBytes, '\0');
    o.insert(o.end(), face.begin(), face.end());
  }

  // The palette is 16 entries of 4 bytes: the colour's low, middle and high bytes, then a zero;
  // entries beyond the colours collected are 0.
  PutHeader(o, rtPalette, 4 * kPaletteSize);
  const std::vector<TColor> palette =
      SheetPreferences().UseDefaultPalette
          ? std::vector<TColor>(std::begin(kDefaultSheetPalette), std::end(kDefaultSheetPalette))
          : Colors();
  for (int i = 0; i < kPaletteSize; ++i) {
    const TColor c =
        i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
    xls::PutU8(o, static_cast<unsigned>(c) & 0xFF);
    xls::PutU8(o, (static_cast<unsigned>(c) >> 8) & 0xFF);
    xls::PutU8(o, (static_cast<unsigned>(c) >> 16) & 0xFF);
    xls::PutU8(o, 0);
  }

  const unsigned white = static_cast<unsigned>(ColorIndex(clWhite));
  for (const TgtCellAttrib& a : CellAttribs()) {
    // Colour word: brush index in bits 0–3, white in bits 4–7, bit 8 set, and the font colour in
    // bits 12–15; brush 3 and font colour 2 with white at 0 give 0x2103. A font number outside the
    // table leaves the top nibble 0.
    unsigned colours = 0x0100 + 16 * white + static_cast<unsigned>(ColorIndex(a.Brush.Color));
    // Font numbers count from 1.
    if (a.FontNumber >= 1 && a.FontNumber <= static_cast<int>(Fonts().size()))
      colours += static_cast<unsigned>(
                     ColorIndex(Fonts()[static_cast<std::size_t>(a.FontNumber - 1)].Color))
                 << 12;
    // Twelve bytes: format code, alignment, colour word, font number byte, then the fixed bytes 0,
    // 0xFF and five zeros.
    PutHeader(o, rtAttribute, 12);
    xls::PutU8(o, a.FormatCode);
    xls::PutU8(o, AlignmentCode(a.Alignment));
    xls::PutU16(o, colours & 0xFFFF);
    xls::PutU8(o, static_cast<unsigned>(a.FontNumber) & 0xFF);
    xls::PutU8(o, 0);
    xls::PutU8(o, 0xFF);
    for (int i = 0; i < 5; ++i) xls::PutU8(o, 0);
  }
}

void TgtQuattroProEngine::DoEndDoc() {
  std::vector<std::uint8_t>& o = file_;
  WriteTables(o);
  // The cells are enclosed by a block-start record and a block-end record, each with a single zero
  // byte.
  PutHeader(o, rtBlockStart, 1);
  xls::PutU8(o, 0);
  for (const TgtSheetCell& c : cells_.Cells()) {
    if (c.IsNumber) {
      // 14 bytes: the column as one byte (256 columns fit), a zero, the row, the attribute word
      // and the double.
      PutHeader(o, rtNumber, 14);
      xls::PutU8(o, static_cast<unsigned>(c.Column));
      xls::PutU8(o, 0);
      xls::PutU16(o, static_cast<unsigned>(c.Row));
      xls::PutU16(o, c.Format);
      xls::PutF64(o, c.Value);
    } else {
      const std::size_t n = std::min(c.Text.size(), kMaxLabel);
      if (n < c.Text.size()) ++truncatedCells_;
      // Label body: column, zero, row, attribute word, a zero prefix byte, the text and a closing
      // zero, which is n + 8 bytes.
      PutHeader(o, rtLabel, n + 8);
      xls::PutU8(o, static_cast<unsigned>(c.Column));
      xls::PutU8(o, 0);
      xls::PutU16(o, static_cast<unsigned>(c.Row));
      xls::PutU16(o, c.Format);
      xls::PutU8(o, 0);
      o.insert(o.end(), c.Text.begin(), c.Text.begin() + static_cast<std::ptrdiff_t>(n));
      xls::PutU8(o, 0);
    }
  }
  PutHeader(o, rtBlockEnd, 1);
  xls::PutU8(o, 0);
  PutHeader(o, rtEOF, 0);
  joinedCells_ += cells_.Joined();
  cells_.Clear();
  WriteSheetFile(outputName_, UserStream, o);
  file_.clear();
  file_.shrink_to_fit();
  // The tables are freed only after WriteTables and the cell records have used them.
  FreeTables();
  TgtCustomSpreadSheetEngine::DoEndDoc();
}
