// Fonts as the document engines see them: a TFont resolved by fontconfig to a face on disk, and
// the numbers GDI would report for it (text metrics, outline metrics, advances, raw font data),
// computed with FreeType from the face's own tables.
//
// Every value is a plain int: pixels at the font's size, or font units where a name says so.
// All functions may be called from several threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"

// A font file could not be opened or is malformed; what() names the file and, for malformed
// data, the offset or table.
class EFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// --- Values -----------------------------------------------------------------------------------

// TTextMetric::PitchAndFamily, low nibble. TMPF_FIXED_PITCH is set for a VARIABLE pitch font
// (GDI's naming is inverted; we keep its meaning so the value can be written into files as is).
constexpr std::uint8_t TMPF_FIXED_PITCH = 0x01;
constexpr std::uint8_t TMPF_VECTOR = 0x02;
constexpr std::uint8_t TMPF_TRUETYPE = 0x04;
constexpr std::uint8_t TMPF_DEVICE = 0x08;
// High nibble: the family class.
constexpr std::uint8_t FF_DONTCARE = 0x00;
constexpr std::uint8_t FF_ROMAN = 0x10;
constexpr std::uint8_t FF_SWISS = 0x20;
constexpr std::uint8_t FF_MODERN = 0x30;
constexpr std::uint8_t FF_SCRIPT = 0x40;
constexpr std::uint8_t FF_DECORATIVE = 0x50;

// What GDI's TEXTMETRIC holds, in pixels at the font's size.
struct TTextMetric {
  int Height = 0;            // Ascent + Descent: the cell height, one line without leading
  int Ascent = 0;            // OS/2 usWinAscent, scaled
  int Descent = 0;           // OS/2 usWinDescent, scaled (positive, below the baseline)
  int InternalLeading = 0;   // Height minus the em height
  int ExternalLeading = 0;   // extra space GDI advises between lines (from hhea's line gap)
  int AveCharWidth = 0;      // OS/2 xAvgCharWidth, scaled
  int MaxCharWidth = 0;      // hhea advanceWidthMax, scaled
  int Weight = 400;          // 100..900; 700 when bold is simulated
  int Overhang = 0;          // always 0 for outline fonts
  int DigitizedAspectX = 0;  // ScreenPPI()
  int DigitizedAspectY = 0;  // ScreenPPI()
  char16_t FirstChar = 0;    // first and last code point the cmap covers (OS/2, else cmap)
  char16_t LastChar = 0;
  bool Italic = false;
  bool Underlined = false;
  bool StruckOut = false;
  std::uint8_t PitchAndFamily = 0;  // TMPF_* | FF_*
  std::uint8_t CharSet = ANSI_CHARSET;
};

// A box in the glyph coordinate system (y up).
struct TFontBox {
  int Left = 0, Bottom = 0, Right = 0, Top = 0;
};

// What GDI's OUTLINETEXTMETRIC holds. TFontFace::Units() gives it in font units; OutlineMetrics()
// in pixels at a font's size. EmSquare, ItalicAngle, MinimumPPEM, Selection, EmbeddingType and
// Panose are never scaled.
struct TOutlineMetrics {
  int EmSquare = 0;            // head unitsPerEm
  int ItalicAngle = 0;         // post italicAngle in tenths of a degree; negative leans right
  int Ascent = 0;              // OS/2 sTypoAscender
  int Descent = 0;             // OS/2 sTypoDescender (negative)
  int LineGap = 0;             // OS/2 sTypoLineGap
  int MacAscent = 0;           // hhea ascender
  int MacDescent = 0;          // hhea descender (negative)
  int MacLineGap = 0;          // hhea lineGap
  int CapHeight = 0;           // OS/2 sCapHeight, else the top of 'H'
  int XHeight = 0;             // OS/2 sxHeight, else the top of 'x'
  TFontBox FontBox;            // head xMin, yMin, xMax, yMax
  int UnderscoreSize = 0;      // post underlineThickness
  int UnderscorePosition = 0;  // post underlinePosition (negative: below the baseline)
  int StrikeoutSize = 0;       // OS/2 yStrikeoutSize
  int StrikeoutPosition = 0;   // OS/2 yStrikeoutPosition (above the baseline)
  int SubscriptSizeX = 0, SubscriptSizeY = 0;  // OS/2 ySubscript*
  int SubscriptOffsetX = 0, SubscriptOffsetY = 0;
  int SuperscriptSizeX = 0, SuperscriptSizeY = 0;  // OS/2 ySuperscript*
  int SuperscriptOffsetX = 0, SuperscriptOffsetY = 0;
  int MinimumPPEM = 0;              // head lowestRecPPEM
  std::uint16_t Selection = 0;      // OS/2 fsSelection
  std::uint16_t EmbeddingType = 0;  // OS/2 fsType (embedding permissions)
  std::array<std::uint8_t, 10> Panose{};
};

// What a face's tables say beyond TOutlineMetrics, in font units: the inputs of TTextMetric.
struct TFaceUnits {
  TOutlineMetrics Outline;
  int WinAscent = 0, WinDescent = 0;                     // OS/2 (descent positive)
  int AvgCharWidth = 0;                                  // OS/2 xAvgCharWidth
  int MaxAdvance = 0;                                    // hhea advanceWidthMax
  int WeightClass = 400;                                 // OS/2 usWeightClass
  std::uint32_t CodePageRange1 = 0, CodePageRange2 = 0;  // OS/2 ulCodePageRange1/2
  char16_t FirstChar = 0, LastChar = 0;
  std::uint8_t Family = FF_DONTCARE;  // FF_* from the PANOSE and class fields
};

// --- Faces ------------------------------------------------------------------------------------

// One face of a font file, opened with FreeType. Faces are shared and live as long as the
// process; every member function is safe to call from several threads.
class TFontFace {
 public:
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  const std::string& FilePath() const { return path_; }
  int FaceIndex() const { return index_; }  // index in a collection (.ttc), 0 for a single font
  const std::string& FamilyName() const { return family_; }
  const std::string& StyleName() const { return style_; }
  bool IsTrueType() const { return trueType_; }  // an sfnt with a "glyf" table
  bool IsBold() const { return bold_; }
  bool IsItalic() const { return italic_; }
  bool IsFixedPitch() const { return fixedPitch_; }
  bool HasSymbolCmap() const { return symbolCmap_; }  // a (3,0) cmap subtable
  const TFaceUnits& Units() const { return units_; }
  int UnitsPerEm() const { return units_.Outline.EmSquare; }

  // Glyph lookup through the face's Unicode cmap (for a symbol font also its (3,0) subtable at
  // U+F000 + code). 0 is the missing glyph.
  unsigned GlyphIndex(char32_t ch) const;
  bool HasGlyph(char32_t ch) const { return GlyphIndex(ch) != 0; }
  // The horizontal advance (hmtx) in font units; a missing character gets the advance of glyph 0.
  int AdvanceUnits(char32_t ch) const;

  // The font file's bytes, read once and kept. Throws EFontError when the file cannot be read.
  const std::string& FileBytes() const;

 private:
  struct Impl;  // the FreeType objects and lookup caches (Fonts.cpp)
  friend class TFontRegistry;
  TFontFace() = default;

  std::string path_;
  int index_ = 0;
  std::string family_;
  std::string style_;
  bool trueType_ = false;
  bool bold_ = false;
  bool italic_ = false;
  bool fixedPitch_ = false;
  bool symbolCmap_ = false;
  TFaceUnits units_;
  std::unique_ptr<Impl> impl_;
};

// The face fontconfig chooses for a font: its family name (through fontconfig's aliases, so
// "Courier New" yields Liberation Mono), bold and italic from its style, "monospace" as a second
// choice for a fixed-pitch font. Results are cached. Throws EFontError when no face can be
// opened.
std::shared_ptr<const TFontFace> ResolveFont(const TFont& font);

// A face of a given file, as ResolveFont would return it (cached by file and index). Throws
// EFontError when FreeType cannot open it.
std::shared_ptr<const TFontFace> OpenFontFace(const std::string& path, int faceIndex = 0);

// The family of a face that has a glyph for ch, as fontconfig finds it for this font: the
// resolved face's own family when it has the glyph, else the best face covering ch. Empty when
// no installed face has it. Cached.
std::string FallbackFamilyFor(char32_t ch, const TFont& font);

// Family names of the installed scalable faces, sorted, each once.
std::vector<std::string> InstalledFontFamilies();

// Whether the family's face supports a character set: SYMBOL_CHARSET when it has a (3,0) cmap
// subtable, the others by the code pages its OS/2 table lists.
bool FamilyHasCharset(const std::string& family, TFontCharset charset);

// --- Metrics (pixels at the font's size) ------------------------------------------------------

// The em height in pixels: -Height for a negative (character) height, Height scaled by
// em / (winAscent + winDescent) for a positive (cell) height, the default font's for 0.
double EmPixels(const TFontFace& face, const TFont& font);

TTextMetric TextMetrics(const TFontFace& face, const TFont& font);
TOutlineMetrics OutlineMetrics(const TFontFace& face, const TFont& font);

// The advance of one character in whole pixels.
int CharAdvance(const TFontFace& face, const TFont& font, char32_t ch);

// One advance per UTF-16 code unit, as EMR_EXTTEXTOUTW's dx array wants them: a surrogate pair
// puts the character's advance on its first unit and 0 on the second.
std::vector<int> CharAdvances(const TFontFace& face, const TFont& font, std::u16string_view text);

struct TTextExtent {
  int Width = 0;   // sum of the advances, no kerning
  int Height = 0;  // TTextMetric::Height
};
TTextExtent TextExtent(const TFontFace& face, const TFont& font, std::u16string_view text);
int TextWidth(const TFontFace& face, const TFont& font, std::u16string_view text);

// --- Raw font data ----------------------------------------------------------------------------

// As GetFontData with no table: the font file's bytes; for a face in a collection, that face as
// a standalone sfnt.
std::string FontData(const TFontFace& face);

// One table's bytes (tag of four characters, e.g. "name", "OS/2"), nothing when the face has no
// such table or is not an sfnt.
std::optional<std::string> FontTable(const TFontFace& face, std::string_view tag);

// The same on bytes, which are untrusted: every offset and length is checked, and malformed data
// raises EFontError naming the offset. faceIndex counts faces in a collection; a single font has
// only face 0.
struct TSfntTableRecord {
  std::uint32_t Tag = 0, Checksum = 0, Offset = 0, Length = 0;
};
struct TSfntDirectory {
  std::uint32_t Version = 0;  // 0x00010000, 'true', 'typ1' or 'OTTO'
  std::vector<TSfntTableRecord> Tables;
};
bool IsFontCollection(std::string_view file);
TSfntDirectory ReadSfntDirectory(std::string_view file, unsigned faceIndex);
std::string SfntFaceAsStandalone(std::string_view file, unsigned faceIndex);
std::optional<std::string> SfntTable(std::string_view file, unsigned faceIndex,
                                     std::string_view tag);
// The table checksum: the sum of big-endian 32-bit words, the last one padded with zeros.
std::uint32_t SfntChecksum(std::string_view bytes);
constexpr std::uint32_t SfntTag(std::string_view tag) {
  std::uint32_t t = 0;
  for (std::size_t i = 0; i < 4; ++i)
    t = (t << 8) | (i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : 0x20u);
  return t;
}
