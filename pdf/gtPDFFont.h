// TgtPDFFont: one font of a PDF document. It gathers the font's metrics from the fonts platform,
// names it, reads its character map and glyph widths from the font file, turns text into glyph
// codes, and builds the bodies of the font's objects and its font program (whole or subset).
//
// The engine owns the list of fonts, numbers the objects and writes them; this class only
// builds text and bytes, so it has no file, compression or encryption of its own.
//
// Single-byte fonts are written as simple fonts (Type1 or TrueType with a Widths array);
// TrueType fonts for other character sets as composite fonts (Type0, Identity-H, a
// CIDFontType2 descendant and a ToUnicode CMap). A font built with `composite` set takes the
// composite form whatever its character set: the engine uses that for text outside
// Windows-1252, so no character is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Graphics.h"

class TFontFace;
struct TgtFontCharacterMap;

// How a font is written.
enum class TgtPDFFontKind : std::uint8_t {
  fkTrueType,       // a TrueType face: TrueType (simple) or CIDFontType2 (composite), embeddable
  fkDeviceType1,    // another scalable font, written as Type1 under its own name
  fkStandardType1,  // mapped to one of the fourteen standard Type1 fonts
};

// Metrics of a PDF font, in 1/1000 em unless noted. Field order and initial values matter: the
// defaults are what a font that cannot be measured is written with.
struct TgtPDFFontInfo {
  explicit TgtPDFFontInfo(int objectNumber, const TFont& font);

  std::int32_t ObjectNumber = 0;
  std::int32_t Widths[224];  // characters 32..255
  std::int32_t Flags = 0;
  struct {
    std::int32_t Left = -250, Top = -200, Right = 1000, Bottom = 900;
  } FontBBox;
  std::int32_t Ascent = 800;
  std::int32_t Descent = -200;
  std::int32_t CapHeight = 700;
  std::int32_t AvgWidth = 576;
  std::int32_t MaxWidth = 576;
  std::int32_t StemV = 0;
  std::int32_t ItalicAngle = 0;
  std::int32_t StrikeOutSize = 0;       // points
  std::int32_t StrikeOutPosition = 0;   // points
  std::int32_t UnderlineSize = 0;       // points
  std::int32_t UnderlinePosition = -1;  // points
  TgtPDFFontKind Kind = TgtPDFFontKind::fkStandardType1;
  std::uint8_t FixedPitch = 0;
};

// The fourteen standard Type1 names, in their table order.
extern const char* const kPDFStandardFontNames[14];

// What a font's PDF name depends on besides the font itself: its kind and the text metrics of its
// face at 1000 points. The defaults are those of a font that could not be measured.
struct TgtPDFFontNaming {
  TgtPDFFontKind Kind = TgtPDFFontKind::fkStandardType1;
  std::uint8_t PitchAndFamily = 0x01;   // tmPitchAndFamily: TMPF_* | FF_* (0x01: variable pitch)
  bool Italic = false;                  // tmItalic
  int Weight = 400;                     // tmWeight
  TFontCharset CharSet = ANSI_CHARSET;  // tmCharSet
};

// The name written after "/BaseFont": the font's name without spaces plus ",Bold", ",Italic" or
// ",BoldItalic" for TrueType and device fonts; for a standard Type1 font the standard name the
// font stands for, or its own name when none fits.
std::string PDFBaseFontName(const TFont& font, const TgtPDFFontNaming& naming);

// Character-set classes (the system code page is Windows-1252).
bool IsSingleByteCharset(TFontCharset charset);  // ANSI, SYMBOL, DEFAULT
bool IsAnsiLikeCharset(TFontCharset charset);    // ANSI, DEFAULT

class TgtPDFFont {
 public:
  // checkCharset: fkTrueType only when the face supports the font's character set.
  TgtPDFFont(const TFont& font, bool checkCharset, bool subset, int objectNumber,
             bool composite = false);
  ~TgtPDFFont();
  TgtPDFFont(const TgtPDFFont&) = delete;
  TgtPDFFont& operator=(const TgtPDFFont&) = delete;

  const TFont& Font() const { return font_; }
  TgtPDFFontInfo Info;
  std::string BaseFontName;
  bool Subset = false;
  bool Composite() const { return composite_; }

  // Same name (exact), character set, bold, italic and form.
  bool Matches(const TFont& font, bool composite = false) const;
  // Written as a simple font (single-byte character set and not forced composite).
  bool IsSimple() const;

  // Character map pairs in map order, glyph widths (1/1000 em) by glyph index.
  const std::vector<int>& GlyphIds() const { return glyphIds_; }
  const std::vector<int>& CodePoints() const { return codePoints_; }
  const std::vector<int>& GlyphWidths() const { return glyphWidths_; }

  // Four upper-case hex digits per UTF-16 unit found in the character map; units not in the
  // map are skipped. Registers what it finds as used.
  std::string GlyphCodes(std::u16string_view text);
  // Registers the characters of a single-byte text as used (the subset keeps their glyphs).
  void UseChars(std::u16string_view text);
  // The glyph numbers GlyphCodes has written (composite text), each once.
  const std::set<int>& UsedGlyphs() const { return usedGlyphs_; }
  const std::set<int>* UsedChars() const { return usedChars_.get(); }

  // ---- object bodies, as the engine's WriteObject takes them ----
  // Each ends with CR LF except CIDFontBody, whose last entry is "/CIDToGIDMap/Identity"; every
  // body holds a CR LF, so WriteObject frames each as a dictionary.
  // `prefixed`: the name carries the subset prefix "WYOIAS+".
  // `fontFile`: the font program's object number, 0 for none.
  std::string Type1FontBody(int index, int descriptor, std::string_view encoding) const;
  std::string Type1DescriptorBody() const;
  std::string TrueTypeFontBody(int index, int descriptor, std::string_view encoding,
                               bool prefixed) const;
  std::string TrueTypeDescriptorBody(bool prefixed, int fontFile) const;
  // A font with a multi-byte character set that is not TrueType: no widths, no descriptor.
  std::string NonSingleByteType1Body(int index, std::string_view encoding) const;
  std::string Type0FontBody(int index, int toUnicode, int descendant) const;
  // adobeHex and identityHex: the encrypted strings "Adobe" and "Identity", hex-encoded.
  // cidToGidMap: the object number of a CIDToGIDMap stream (a renumbered subset, whose widths
  // are then listed for the used glyphs only), 0 for the identity mapping.
  std::string CIDFontBody(int descriptor, std::string_view adobeHex, std::string_view identityHex,
                          int cidToGidMap = 0) const;
  std::string CIDDescriptorBody(int fontFile) const;
  // The "/W" width runs without brackets (PDFWidthRuns of GlyphWidths).
  std::string WidthRuns() const;
  // The ToUnicode CMap; empty when the character map is empty (PDFToUnicodeCMap). UsedCMapText
  // maps only the glyphs of UsedGlyphs.
  std::string CMapText() const;
  std::string UsedCMapText() const;

  // ---- font programs ----
  // The whole font file (empty when it cannot be read).
  std::string FullFontData() const;
  // The subset of used glyphs, or the full program when a subset cannot be built or is not
  // smaller. Consumes UsedChars.
  std::string SubsetFontData();
  // A composite font's subset of UsedGlyphs, renumbered, with its CIDToGIDMap stream data (the
  // new glyph number of each CID, big-endian 16-bit, from CID 0 to the largest used). Both empty
  // when no such subset can be built; the full program and the identity mapping serve then.
  struct TRenumberedSubset {
    std::string Program;
    std::string CIDToGIDMap;
  };
  TRenumberedSubset RenumberedSubsetData() const;

 private:
  void GatherMetrics(bool checkCharset);
  void BuildBaseFontName();
  void SetCharacterMap(TgtFontCharacterMap map);

  TFont font_;
  bool composite_ = false;
  std::shared_ptr<const TFontFace> face_;  // null when the font could not be resolved
  TgtPDFFontNaming naming_;                // what GatherMetrics learnt for BuildBaseFontName
  std::vector<int> glyphIds_, codePoints_;
  std::vector<int> glyphWidths_;
  std::unordered_map<int, std::size_t>
      firstIndexOfCode_;  // code point -> first index in codePoints_
  std::unique_ptr<std::set<int>> usedChars_;
  std::set<int> usedGlyphs_;
};

// ---- font-file readers and text builders, on plain values ----
// The readers take untrusted bytes: every offset is checked, nothing is read out of range, and
// the work stays bounded whatever the bytes claim.

// The pairs of the platform 3 / encoding 1 (Unicode BMP) format 4 character map, in map order:
// one per code of every segment, code 0xFFFF left out, glyph 0 for an unmapped code. Empty when
// the font has no such subtable or its directory or subtable is malformed.
struct TgtFontCharacterMap {
  std::vector<int> GlyphIds, CodePoints;
};
TgtFontCharacterMap ReadFontCharacterMap(std::string_view fontFile);

// The advance widths of the first numberOfHMetrics glyphs in 1/1000 em (advance * 1000 div
// unitsPerEm). Empty when "head", "hhea" or "hmtx" is missing or malformed; as many as "hmtx"
// holds when numberOfHMetrics asks for more.
std::vector<int> ReadFontGlyphWidths(std::string_view fontFile);

// The "/W" runs over glyphs 1 .. last: "first last width " per maximal run of equal widths, the
// last glyph always in a run of its own.
std::string PDFWidthRuns(const std::vector<int>& glyphWidths);

// The "/W" runs over the used glyphs only: "first last width " per run of consecutive glyph
// numbers with equal widths.
std::string PDFUsedWidthRuns(const std::vector<int>& glyphWidths, const std::set<int>& used);

// The ToUnicode CMap text for the pairs; empty when there are none.
std::string PDFToUnicodeCMap(const std::vector<int>& glyphIds, const std::vector<int>& codePoints);

// The subset program: the glyphs whose first character-map pair has its code in `used` (those
// codes are removed from `used`) and the glyphs composite ones among them are built from; every
// other glyph emptied; cmap, head, hhea, hmtx, maxp and the hinting tables (cvt, fpgm, prep,
// when the font has them) copied. Returns empty when the font lacks one of the seven tables a
// glyph font needs or is malformed; the caller then embeds the full program.
std::string BuildSubsetFont(std::string_view fullFont, const std::vector<int>& glyphIds,
                            const std::vector<int>& codePoints, std::set<int>& used);

// A composite font's subset program, renumbered: glyph 0, the glyphs in `glyphs` and the glyphs
// composite ones among them are built from, numbered in their old order, so that glyf, loca and
// hmtx hold only them (maxp and hhea say so; cmap is left out, as composite text is drawn by
// glyph number). `newGlyphOf[g]` is the new number of old glyph g, for g up to the largest of
// `glyphs` (0 for a glyph left out). Empty when the font is malformed or lacks a table a glyph
// font needs.
std::string BuildRenumberedSubsetFont(std::string_view fullFont, const std::set<int>& glyphs,
                                      std::vector<std::uint16_t>& newGlyphOf);
