// Internals of the rich-text control (RichEdit.h): the content model the RTF reader produces, the
// formatting (fonts resolved, advances measured) and the line layout that FormatRange draws.
// Tests include this header to check the reader and the layout apart from the metafile output.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Fonts.h"
#include "Graphics.h"

namespace richedit {

// The content keeps line breaks and paragraph ends in the text, one unit each, as the control
// counts them. Other control characters never reach the text.
constexpr char16_t kLineBreak = u'\v';     // \line
constexpr char16_t kParagraphEnd = u'\r';  // \par (and a line end of plain text)
constexpr char16_t kTab = u'\t';

// Character formatting of a run. Colours are COLORREF values (red in the low byte).
struct TCharFormat {
  std::string FontName = "Times New Roman";
  std::uint8_t Charset = DEFAULT_CHARSET;  // \fcharset of the font table entry
  std::uint8_t PitchAndFamily = 0;         // \fprq in the low bits, \froman ... as FF_*
  int HalfPoints = 24;                     // \fs
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint32_t Color = 0;  // \cf; "auto" (index 0 without an entry) is black
  bool HasBackground = false;
  std::uint32_t Background = 0;  // \cb / \highlight / \chcbpat
  auto operator<=>(const TCharFormat&) const = default;
  bool operator==(const TCharFormat&) const = default;
};

// A change of format at a text position; runs are sorted and the first starts at 0.
struct TFormatRun {
  int Start = 0;
  int Format = 0;  // index into TContent::Formats
  bool operator==(const TFormatRun&) const = default;
};

// What a document holds: UTF-16 text with runs of formats. Unpaired surrogates have become
// U+FFFD, so every surrogate in Text belongs to a pair.
struct TContent {
  std::u16string Text;
  std::vector<TCharFormat> Formats;
  std::vector<TFormatRun> Runs;
  int EndFormat = 0;  // the format of the final paragraph mark (Formats is never empty)

  int FormatAt(int pos) const;  // EndFormat at and beyond the end
};

// Limits that keep hostile input bounded: deeper groups share the state of the deepest one,
// numeric parameters are clamped, font sizes are capped.
constexpr int kMaxGroupDepth = 256;
constexpr int kMaxHalfPoints = 3276;  // 1638 points

// True when the bytes start (after blanks or a UTF-8 byte order mark) with "{\rtf".
bool LooksLikeRtf(std::string_view bytes);
// Reads RTF; never throws on malformed input, it keeps what it could read.
TContent ReadRtf(std::string_view bytes);
// Plain text: UTF-8 when valid, else Windows-1252; CR LF, CR and LF end paragraphs.
TContent ReadPlainText(std::string_view bytes);

// The Windows code page of a font character set (\fcharset), 0 when it has none (symbol fonts).
int CodePageOfCharset(int charset, int ansiCodePage);
// Bytes in a Windows code page as UTF-16. Windows-1252 is decoded by our own table; other code
// pages go through iconv, and a code page iconv does not know is read as Windows-1252. A byte
// sequence that does not decode becomes U+FFFD.
std::u16string DecodeCodePage(std::string_view bytes, int codePage);

// --- Formatting and layout -------------------------------------------------------------------

// A font as drawn: a format in its own face, or the fallback face that one character needs.
struct TStyle {
  int Format = 0;
  std::string FaceName;  // written into the font record: the run's font name or the fallback family
  TFont Font;            // the request the face was resolved from (Name is FaceName)
  std::shared_ptr<const TFontFace> Face;
  int Ascent = 0;
  int Descent = 0;
};

// Everything about the text that does not depend on the rectangle, at a given ScreenPPI: the
// styles (resolved once per load) and, for a window of the text, the style of every unit and its
// advance in pixels (0 for line breaks, paragraph ends, tabs and the second unit of a surrogate
// pair). The window slides forward as pages are laid out, so a long document is never measured
// all at once: memory follows a page, not the document.
struct TFormatting {
  int Ppi = 96;
  std::vector<TStyle> Styles;  // Styles[f] is format f in its own face; fallbacks follow
  int EndStyle = 0;            // the final paragraph mark's style

  int WindowStart = 0;  // the text position of StyleOf[0] and Advance[0]
  std::vector<int> StyleOf;
  std::vector<int> Advance;

  // Each format's font request, and the fallback style already made per format and family
  // (-1: the family could not be opened).
  std::vector<TFont> Fonts;
  std::map<std::pair<int, std::string>, int> FallbackStyles;

  int WindowEnd() const { return WindowStart + static_cast<int>(Advance.size()); }
  bool Covers(int from, int to) const { return from >= WindowStart && to <= WindowEnd(); }
  int StyleAt(int pos) const { return StyleOf[static_cast<std::size_t>(pos - WindowStart)]; }
  int AdvanceAt(int pos) const { return Advance[static_cast<std::size_t>(pos - WindowStart)]; }
};

// Resolves every format's font; measures nothing yet. Throws EFontError when a format's font
// (and the stand-in tried after it) cannot be opened.
TFormatting Format(const TContent& content, int ppi);

// Makes the window cover [from, to) (clamped to the text; a surrogate pair is never split).
// Units before keepFrom may be dropped; those from keepFrom on that the window held stay.
void Measure(const TContent& content, TFormatting& formatting, int from, int to, int keepFrom);

// One run of drawn characters on a line: same style, no tab or break inside.
struct TPiece {
  int Start = 0;
  int Length = 0;
  int Style = 0;
  std::int64_t X = 0;  // pixels from the rectangle's left edge
};

struct TLine {
  int Start = 0;
  int End = 0;  // exclusive; includes the line break or paragraph end that ended the line
  int Ascent = 0;
  int Height = 0;  // Ascent plus the largest descent on the line
  std::vector<TPiece> Pieces;
};

// Tab stops every 720 twips from the rectangle's left edge, in pixels.
std::int64_t NextTabStop(std::int64_t x, int ppi);

// Lines from start up to limit (exclusive) inside widthPx: broken after blanks, a word wider
// than the line between characters, and always at least one character per line. The layout stops
// after the first line that takes the lines' total height past maxHeight, so that the lines of
// one page (and the one that did not fit) are laid out, not the rest of the document. The
// formatting's window then covers every returned line.
std::vector<TLine> LayoutLines(const TContent& content, TFormatting& formatting, int start,
                               int limit, int widthPx,
                               std::int64_t maxHeight = std::numeric_limits<std::int64_t>::max());

}  // namespace richedit
