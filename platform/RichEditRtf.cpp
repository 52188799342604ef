// The RTF reader of the rich-text control: groups, the font and colour tables, character
// formatting, breaks, tabs, \'hh in the font's code page, \uN with its ANSI fallback skipped.
// Destinations we do not show are skipped whole. The reader never throws on what it reads: every
// loop advances through the input, group depth and numbers are capped, and all it allocates is
// bounded by the input's length.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "RichEdit_p.h"
#include "TextUtils.h"

namespace richedit {

// Finds the run that holds pos by binary search: upper_bound returns the first run starting after
// pos, and the run before it holds pos. With runs starting at 0 and 5, pos 7 gives the end
// iterator, and its predecessor is the run at 5. A position before the first run's start takes the
// first run's format. Positions outside the text, or no runs at all, give EndFormat.
int TContent::FormatAt(int pos) const {
  if (pos < 0 || pos >= static_cast<int>(Text.size()) || Runs.empty()) return EndFormat;
  auto it = std::upper_bound(Runs.begin(), Runs.end(), pos,
                             [](int p, const TFormatRun& r) { return p < r.Start; });
  return it == Runs.begin() ? Runs.front().Format : std::prev(it)->Format;
}

// Accepts input only when it starts with "{\rtf" after an optional UTF-8 byte order mark and
// blanks (space, tab, CR, LF). Nothing past that prefix is checked.
bool LooksLikeRtf(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  while (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' ||
                            bytes.front() == '\r' || bytes.front() == '\n'))
    bytes.remove_prefix(1);
  return bytes.starts_with("{\\rtf");
}

// Maps an RTF \fcharset number to a Windows code page. DEFAULT_CHARSET and unknown numbers fall
// back to the document's ANSI code page. SYMBOL_CHARSET gives 0, which DecodeCodePage decodes the
// same way as 1252.
int CodePageOfCharset(int charset, int ansiCodePage) {
  switch (charset) {
    case ANSI_CHARSET: return 1252;
    case DEFAULT_CHARSET: return ansiCodePage;
    case SYMBOL_CHARSET: return 0;
    case MAC_CHARSET: return 10000;
    case SHIFTJIS_CHARSET: return 932;
    case HANGEUL_CHARSET: return 949;
    case JOHAB_CHARSET: return 1361;
    case GB2312_CHARSET: return 936;
    case CHINESEBIG5_CHARSET: return 950;
    case GREEK_CHARSET: return 1253;
    case TURKISH_CHARSET: return 1254;
    case VIETNAMESE_CHARSET: return 1258;
    case HEBREW_CHARSET: return 1255;
    case ARABIC_CHARSET: return 1256;
    case BALTIC_CHARSET: return 1257;
    case RUSSIAN_CHARSET: return 1251;
    case THAI_CHARSET: return 874;
    case EASTEUROPE_CHARSET: return 1250;
    case OEM_CHARSET: return 437;
    default: return ansiCodePage;
  }
}

namespace {

std::u16string DecodeCp1252(std::string_view bytes) { return Utf8ToUtf16(Cp1252ToUtf8(bytes)); }

// iconv's name for a Windows code page.
std::string IconvName(int codePage) {
  // These two code pages do not follow iconv's "CP" naming; any other page, such as 936, becomes
  // "CP936".
  if (codePage == 10000) return "MACINTOSH";
  if (codePage == 1361) return "JOHAB";
  return "CP" + std::to_string(codePage);
}

// Returns nullopt only when iconv cannot open the conversion, so the caller can fall back. When
// the output buffer fills, iconv reports E2BIG; the loop keeps the units produced so far and calls
// again with the buffer empty.
std::optional<std::u16string> DecodeWithIconv(std::string_view bytes, int codePage) {
  iconv_t cd = iconv_open("UTF-16LE", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::u16string out;
  std::string buffer(bytes.size() * 4 + 16, '\0');
  // iconv takes a non-const char** input pointer, so the bytes are copied into a writable string.
  std::string in(bytes);
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    const std::size_t produced = buffer.size() - outLeft;
    // Each pair of output bytes is assembled little-endian into one UTF-16 unit, matching the
    // "UTF-16LE" target.
    for (std::size_t i = 0; i + 1 < produced; i += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buffer[i]) |
                                          (static_cast<unsigned char>(buffer[i + 1]) << 8)));
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or incomplete sequence: one byte becomes U+FFFD and decoding goes on.
      out.push_back(u'\uFFFD');
      // Every error path consumes one input byte, so the loop ends even on input that is entirely
      // invalid.
      ++inPtr;
      --inLeft;
      // Resets iconv's shift state so the byte after the bad one is decoded from a clean state.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

// Always returns text. Code pages 1252 and 0 use the built-in table, other pages use iconv, and a
// page that iconv cannot open is decoded as 1252.
std::u16string DecodeCodePage(std::string_view bytes, int codePage) {
  if (codePage == 1252 || codePage == 0) return DecodeCp1252(bytes);
  if (auto s = DecodeWithIconv(bytes, codePage)) return *s;
  return DecodeCp1252(bytes);
}

namespace {

// Destinations: where the text of a group goes.
enum class TDest : std::uint8_t { Text, Skip, FontTable, ColorTable };

// The state a group inherits from its parent and that '}' restores.
struct TGroupState {
  // Text is shown; Skip discards everything; FontTable and ColorTable send their text and words to
  // the table parsers.
  TDest Dest = TDest::Text;
  int Font = -1;  // \f number; -1: the default font (\deff)
  // \fs counts half-points, so 24 is a 12-point default.
  int HalfPoints = 24;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false, Hidden = false;
  int ColorIndex = 0;       // \cf
  int BackgroundIndex = 0;  // \cb, \highlight, \chcbpat; 0 is none
  int UnicodeSkip = 1;      // \uc
  bool InUpr = false;       // inside \upr, whose \*\ud group holds the text to show
};

// One \fonttbl entry, stored in fonts_ under its \f number.
struct TFontEntry {
  std::string Name;
  int Charset = DEFAULT_CHARSET;
  // The low bits hold the pitch from \fprq; the high nibble holds the family from \fnil, \froman
  // and the other family words.
  std::uint8_t PitchAndFamily = 0;
};

// Destinations whose text is never shown, even without \*.
bool IsSkippedDestination(std::string_view w) {
  static const std::unordered_set<std::string_view> kSkipped = {"stylesheet",
                                                                "info",
                                                                "pict",
                                                                "object",
                                                                "header",
                                                                "headerl",
                                                                "headerr",
                                                                "headerf",
                                                                "footer",
                                                                "footerl",
                                                                "footerr",
                                                                "footerf",
                                                                "footnote",
                                                                "fldinst",
                                                                "filetbl",
                                                                "revtbl",
                                                                "listtable",
                                                                "listoverridetable",
                                                                "rsidtbl",
                                                                "generator",
                                                                "xmlnstbl",
                                                                "themedata",
                                                                "colorschememapping",
                                                                "latentstyles",
                                                                "datastore",
                                                                "pgdsctbl",
                                                                "pntxta",
                                                                "pntxtb",
                                                                "bkmkstart",
                                                                "bkmkend",
                                                                "annotation",
                                                                "atnid",
                                                                "atnauthor",
                                                                "private",
                                                                "template",
                                                                "docvar",
                                                                "userprops",
                                                                "nonshppict",
                                                                "shpinst",
                                                                "xe",
                                                                "tc",
                                                                "txe",
                                                                "ftnsep",
                                                                "ftnsepc",
                                                                "ftncn",
                                                                "aftnsep",
                                                                "aftnsepc",
                                                                "aftncn",
                                                                "falt",
                                                                "panose",
                                                                "fontemb",
                                                                "fontfile"};
  // The word is compared as read; it is at most 32 letters long.
  return kSkipped.contains(w);
}

// Reads the input in a single pass. Read calls Step until the input ends or the outermost group
// closes, and Step dispatches each character, group brace or control sequence.
class TReader {
 public:
  explicit TReader(std::string_view in) : in_(in) {}

  TContent Read() {
    // The outermost group of the document holds everything; what follows its end is ignored.
    while (pos_ < in_.size() && !done_) Step();
    // Bytes still collected after the last token are decoded here.
    Flush();
    // With no text, EndFormat is the state at the end of reading; otherwise it is the last run's
    // format.
    content_.EndFormat =
        content_.Runs.empty() ? Intern(CurrentFormat()) : content_.Runs.back().Format;
    FixSurrogates();
    if (content_.Formats.empty()) content_.Formats.push_back(TCharFormat{});
    return std::move(content_);
  }

 private:
  // Handles one token per call. Every branch advances pos_ by at least one (ControlSequence is
  // called after the backslash), so reading always makes progress.
  void Step() {
    const char c = in_[pos_];
    if (c == '{') {
      ++pos_;
      // Pending bytes must be decoded under the state they were read in, before the group changes
      // it.
      Flush();
      skipPending_ = 0;
      // Past kMaxGroupDepth, groups are counted in overflow_ instead of pushed, so their closing
      // braces pop nothing. Formatting set inside such groups stays in effect until an outer group
      // closes.
      if (static_cast<int>(stack_.size()) >= kMaxGroupDepth) {
        ++overflow_;
      } else {
        stack_.push_back(state_);
      }
      return;
    }
    if (c == '}') {
      ++pos_;
      Flush();
      skipPending_ = 0;
      if (overflow_ > 0) {
        --overflow_;
        return;
      }
      // A font entry that ends with '}' instead of ';' is still stored.
      if (state_.Dest == TDest::FontTable) CommitFont();
      // An unmatched '}' at the top level ends reading.
      if (stack_.empty()) {
        done_ = true;
        return;
      }
      state_ = stack_.back();
      stack_.pop_back();
      // The document's '{' pushed the initial state, so emptying the stack means the document
      // group has ended.
      if (stack_.empty()) done_ = true;  // the document's own group closed
      return;
    }
    if (c == '\\') {
      ++pos_;
      ControlSequence();
      return;
    }
    ++pos_;
    // Any plain character ends the \* window, so \* only affects the control word that follows it
    // directly.
    starPending_ = false;
    // Raw line breaks are not text in RTF; only \par and the like break lines.
    if (c == '\r' || c == '\n') return;
    if (c == '\t') {
      // A literal tab is handled as \tab, including its count as a fallback unit.
      Control("tab", false, 0);
      return;
    }
    // Other control bytes are dropped and do not count toward a fallback skip.
    if (static_cast<unsigned char>(c) < 0x20) return;
    if (skipPending_ > 0) {
      --skipPending_;
      return;
    }
    TextByte(c);
  }

  void ControlSequence() {
    // A backslash at the very end of the input is ignored.
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    // A control word: up to 32 letters count, more are read and dropped; then an optional
    // parameter (sign and digits, clamped), then one blank delimiter that belongs to the word.
    std::size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    // Only the first 32 letters are compared, so a longer word acts as its 32-letter prefix.
    std::string_view word = in_.substr(start, std::min<std::size_t>(pos_ - start, 32));
    bool hasParam = false;
    long long value = 0;
    bool negative = false;
    // '-' is a sign only when a digit follows; otherwise it stays in the input and is read as
    // text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParam = true;
      // The value stops growing after 1e11, but the digits are still consumed. The long long
      // cannot overflow, and the clamp below then caps the value to int, so \fs99999999999999
      // gives INT_MAX.
      if (value < 100000000000LL) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    // Only a space is a delimiter that belongs to the word; any other character that follows is
    // read as text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    value = std::clamp(negative ? -value : value, static_cast<long long>(INT_MIN),
                       static_cast<long long>(INT_MAX));
    Control(word, hasParam, static_cast<int>(value));
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void ControlSymbol(char c) {
    // Every symbol other than \* ends a pending \*.
    if (c != '*') starPending_ = false;
    switch (c) {
      case '\'': {
        // \'hh needs two hex digits. Otherwise the escape is dropped, and the characters after it
        // are read normally.
        int hi = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
        int lo = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
        if (hi < 0 || lo < 0) return;  // not a hex escape: dropped
        pos_ += 2;
        if (skipPending_ > 0) {
          --skipPending_;
          return;
        }
        // The byte is kept raw; Flush decodes it in the font's code page.
        TextByte(static_cast<char>(hi * 16 + lo));
        return;
      }
      case '\\':
      case '{':
      case '}':
        // Escaped braces and backslashes are literal text.
        if (ConsumeSkip()) return;
        TextByte(c);
        return;
      case '*':
        // An optional destination: we show none of them.
        Flush();
        state_.Dest = TDest::Skip;
        starPending_ = true;
        return;
      case '\r':
      // A backslash followed by a line break is the same as \par.
      case '\n': Control("par", false, 0); return;
      case '~': Symbol(u'\u00A0'); return;
      case '_': Symbol(u'\u2011'); return;
      default: ConsumeSkip(); return;  // \- (optional hyphen), \: , \| and unknown symbols
    }
  }

  // A unit of the ANSI text after \uN is being skipped: true when this one was.
  bool ConsumeSkip() {
    if (skipPending_ <= 0) return false;
    --skipPending_;
    return true;
  }

  void Symbol(char16_t ch) {
    if (ConsumeSkip()) return;
    AppendUnit(ch);
  }

  void Control(std::string_view w, bool hasParam, int n) {
    // {\upr{ANSI text}{\*\ud{Unicode text}}}: the second form is the one to show.
    if (std::exchange(starPending_, false) && w == "ud" && state_.InUpr) {
      state_.Dest = TDest::Text;
      state_.InUpr = false;
      return;
    }
    // Flushing before each word lets the bytes be decoded under the font in effect before words
    // such as \f change it.
    if (w != "bin") Flush();
    // Control words (other than groups) count as one unit of \uN's fallback text.
    if (skipPending_ > 0 && w != "bin") {
      --skipPending_;
      return;
    }
    // Toggle words without a parameter turn the property on; a 0 parameter, as in \b0, turns it
    // off.
    const int on = hasParam ? n : 1;
    if (w == "bin") {
      // Binary data: n bytes that are not RTF.
      Flush();
      std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
      // The count is capped at the remaining input, so pos_ never passes the end.
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    if (w == "fonttbl") {
      state_.Dest = TDest::FontTable;
      // Font words are ignored until an \fN starts an entry.
      fontActive_ = false;
      return;
    }
    if (w == "colortbl") {
      state_.Dest = TDest::ColorTable;
      ResetColor();
      return;
    }
    if (w == "upr") {
      if (state_.Dest == TDest::Text) {
        state_.Dest = TDest::Skip;
        state_.InUpr = true;
      }
      return;
    }
    // Known hidden destinations skip the rest of their group; the parent state returns at '}'.
    if (IsSkippedDestination(w)) {
      state_.Dest = TDest::Skip;
      return;
    }
    if (state_.Dest == TDest::Skip) return;
    if (state_.Dest == TDest::FontTable) {
      FontTableWord(w, hasParam, n);
      return;
    }
    if (state_.Dest == TDest::ColorTable) {
      ColorTableWord(w, n);
      return;
    }

    // Document settings.
    if (w == "ansicpg") {
      // Zero and negative code pages are ignored.
      if (n > 0) ansiCodePage_ = n;
      return;
    }
    if (w == "mac") {
      ansiCodePage_ = 10000;
      return;
    }
    if (w == "pc") {
      ansiCodePage_ = 437;
      return;
    }
    if (w == "pca") {
      ansiCodePage_ = 850;
      return;
    }
    if (w == "deff") {
      // Used whenever the state's font is -1, or its number is not in the table.
      defaultFont_ = n;
      return;
    }
    if (w == "uc") {
      // Clamped to 0..1000 so a fallback skip is bounded.
      state_.UnicodeSkip = std::clamp(n, 0, 1000);
      return;
    }
    if (w == "u") {
      int v = n < 0 ? n + 65536 : n;
      if (v >= 0 && v <= 0xFFFF) AppendUnit(static_cast<char16_t>(v));
      // The next UnicodeSkip units are skipped: plain bytes, \'hh escapes, symbols or control
      // words.
      skipPending_ = state_.UnicodeSkip;
      return;
    }

    // Character formatting.
    if (w == "plain") {
      const TGroupState keep = state_;
      state_ = TGroupState{};
      state_.Dest = keep.Dest;
      state_.UnicodeSkip = keep.UnicodeSkip;
      return;
    }
    if (w == "f") {
      state_.Font = n;
      return;
    }
    if (w == "fs") {
      // \fs0 or a negative size restores 12 points; large sizes are capped at kMaxHalfPoints.
      state_.HalfPoints = n > 0 ? std::min(n, kMaxHalfPoints) : 24;
      return;
    }
    if (w == "b") {
      state_.Bold = on != 0;
      return;
    }
    if (w == "i") {
      state_.Italic = on != 0;
      return;
    }
    // Every underline style sets the same single flag; with a parameter of 0, any of them turns
    // underline off.
    if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulth" || w == "uldash" ||
        w == "ulwave" || w == "uldashd" || w == "uldashdd" || w == "ulhwave" || w == "ulldash" ||
        w == "ulthd" || w == "ulthdash" || w == "ululdbwave") {
      state_.Underline = on != 0;
      return;
    }
    if (w == "ulnone") {
      state_.Underline = false;
      return;
    }
    if (w == "strike" || w == "striked") {
      state_.StrikeOut = on != 0;
      return;
    }
    if (w == "v") {
      state_.Hidden = on != 0;
      return;
    }
    if (w == "cf") {
      // Kept as an index; ColorAt resolves it against the table whenever a format is built.
      state_.ColorIndex = n;
      return;
    }
    if (w == "cb" || w == "highlight" || w == "chcbpat") {
      state_.BackgroundIndex = n;
      return;
    }

    // Breaks and special characters.
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
      // Section, page and row ends all become paragraph ends.
      AppendUnit(kParagraphEnd);
      return;
    }
    if (w == "line") {
      AppendUnit(kLineBreak);
      return;
    }
    // A table cell end is shown as a tab.
    if (w == "tab" || w == "cell") {
      AppendUnit(kTab);
      return;
    }
    // Typographic words that each stand for a single unit.
    static const std::unordered_map<std::string_view, char16_t> kSpecial = {
        {"emdash", u'\u2014'},    {"endash", u'\u2013'},  {"emspace", u'\u2003'},
        {"enspace", u'\u2002'},   {"qmspace", u'\u2005'}, {"bullet", u'\u2022'},
        {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"zwj", u'\u200D'},     {"zwnj", u'\u200C'}};
    if (auto it = kSpecial.find(w); it != kSpecial.end()) AppendUnit(it->second);
    // Anything else (paragraph formatting, document settings we do not model) is ignored.
  }

  // \fN with a parameter commits the previous entry and starts a fresh one. Words that come before
  // any \fN are ignored.
  void FontTableWord(std::string_view w, bool hasParam, int n) {
    if (w == "f" && hasParam) {
      CommitFont();
      fontActive_ = true;
      fontNumber_ = n;
      fontEntry_ = TFontEntry{};
      return;
    }
    if (!fontActive_) return;
    if (w == "fcharset")
      fontEntry_.Charset = n;
    else if (w == "fprq")
      fontEntry_.PitchAndFamily =
          static_cast<std::uint8_t>((fontEntry_.PitchAndFamily & 0xF0) | (n & 3));
    else if (w == "fnil")
      SetFamily(FF_DONTCARE);
    else if (w == "froman")
      SetFamily(FF_ROMAN);
    else if (w == "fswiss")
      SetFamily(FF_SWISS);
    else if (w == "fmodern")
      SetFamily(FF_MODERN);
    else if (w == "fscript")
      SetFamily(FF_SCRIPT);
    else if (w == "fdecor")
      SetFamily(FF_DECORATIVE);
  }
  // The FF_ family values occupy the high nibble, so the pitch bits in the low nibble are kept.
  void SetFamily(std::uint8_t f) {
    fontEntry_.PitchAndFamily = static_cast<std::uint8_t>((fontEntry_.PitchAndFamily & 0x0F) | f);
  }

  // Decodes the name in the entry's own charset, falling back to the ANSI code page, then trims
  // it. A later entry with the same number replaces the earlier one. Clearing fontActive_ keeps a
  // ';' followed by '}' from committing the entry twice.
  void CommitFont() {
    if (!fontActive_) return;
    fontActive_ = false;
    const int cp = CodePageOfCharset(fontEntry_.Charset, ansiCodePage_);
    std::string name = Trim(Utf16ToUtf8(DecodeCodePage(fontNameBytes_, cp)));
    fontNameBytes_.clear();
    fontEntry_.Name = std::move(name);
    fonts_[fontNumber_] = fontEntry_;
  }

  void ColorTableWord(std::string_view w, int n) {
    // Components are clamped to 0..255.
    const int v = std::clamp(n, 0, 255);
    if (w == "red") {
      red_ = v;
      colorGiven_ = true;
    } else if (w == "green") {
      green_ = v;
      colorGiven_ = true;
    } else if (w == "blue") {
      blue_ = v;
      colorGiven_ = true;
    }
  }
  void ResetColor() {
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
  }

  // A byte of text in the current destination.
  void TextByte(char c) {
    switch (state_.Dest) {
      case TDest::Skip: return;
      case TDest::FontTable:
        // ';' ends an entry. Name bytes beyond 256 are dropped.
        if (c == ';') {
          CommitFont();
        } else if (fontActive_ && fontNameBytes_.size() < 256) {
          fontNameBytes_.push_back(c);
        }
        return;
      case TDest::ColorTable:
        if (c == ';') {
          // Packs red into the low byte and blue into bits 16-23, so "\red255\green0\blue0;" gives
          // 0x0000FF. An entry with no component, such as a leading ";", is stored as empty and
          // means the auto colour.
          colors_.push_back(colorGiven_ ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(
                                              red_ | (green_ << 8) | (blue_ << 16)))
                                        : std::nullopt);
          ResetColor();
        }
        return;
      case TDest::Text:
        // Hidden (\v) text is dropped, not stored.
        if (state_.Hidden) return;
        pendingBytes_.push_back(c);
        return;
    }
  }

  // Bytes of text collected since the last control word, decoded in the current font's code page
  // (a double-byte character may be split over two \'hh escapes, so bytes are decoded together).
  void Flush() {
    if (pendingBytes_.empty()) return;
    // The code page comes from the font in effect at flush time, which is why every control word
    // and brace flushes first.
    const int cp = CodePageOfCharset(CurrentFontEntry().Charset, ansiCodePage_);
    std::u16string units = DecodeCodePage(pendingBytes_, cp);
    pendingBytes_.clear();
    // One format for the whole run (looked up at its first shown character): building it per
    // character would cost more than the text.
    int format = -1;
    for (char16_t u : units) {
      // Control characters that come out of decoding are dropped.
      if (Dropped(u)) continue;
      // The format is built only once a unit is kept, so a run of dropped units interns nothing.
      if (format < 0) format = Intern(CurrentFormat());
      AppendDecoded(u, format);
    }
  }

  // Units that control words produce. Flushing first keeps the earlier bytes ahead of this unit in
  // the text.
  void AppendUnit(char16_t u) {
    if (state_.Dest != TDest::Text || state_.Hidden) return;
    Flush();
    AppendDecoded(u);
  }

  // Control characters other than our own breaks and tabs never enter the text.
  static bool Dropped(char16_t u) {
    return u < 0x20 && u != kTab && u != kLineBreak && u != kParagraphEnd;
  }

  void AppendDecoded(char16_t u) {
    if (!Dropped(u)) AppendDecoded(u, Intern(CurrentFormat()));
  }

  // A new run starts only when the format differs from the last run's, so Runs stay sorted by
  // Start, as FormatAt's binary search needs.
  void AppendDecoded(char16_t u, int format) {
    const int at = static_cast<int>(content_.Text.size());
    if (content_.Runs.empty() || content_.Runs.back().Format != format)
      content_.Runs.push_back({at, format});
    content_.Text.push_back(u);
  }

  // Looks up the state's \f number, or \deff when it is -1. A number missing from the table falls
  // back to \deff, and a missing \deff falls back to a built-in Times New Roman entry with
  // DEFAULT_CHARSET.
  const TFontEntry& CurrentFontEntry() const {
    static const TFontEntry kNone{"Times New Roman", DEFAULT_CHARSET, 0};
    auto it = fonts_.find(state_.Font >= 0 ? state_.Font : defaultFont_);
    if (it == fonts_.end()) it = fonts_.find(defaultFont_);
    return it == fonts_.end() ? kNone : it->second;
  }

  std::uint32_t ColorAt(int index, std::uint32_t none) const {
    // Indexes outside the table, and negative ones, give the caller's default.
    if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) {
      // Index 0 is "auto" unless the table gives it a value.
      if (index == 0 && !colors_.empty() && colors_[0]) return *colors_[0];
      return none;
    }
    return colors_[static_cast<std::size_t>(index)].value_or(none);
  }

  TCharFormat CurrentFormat() const {
    TCharFormat f;
    const TFontEntry& font = CurrentFontEntry();
    if (!font.Name.empty()) f.FontName = font.Name;
    f.Charset = static_cast<std::uint8_t>(std::clamp(font.Charset, 0, 255));
    f.PitchAndFamily = font.PitchAndFamily;
    f.HalfPoints = state_.HalfPoints;
    f.Bold = state_.Bold;
    f.Italic = state_.Italic;
    f.Underline = state_.Underline;
    f.StrikeOut = state_.StrikeOut;
    f.Color = ColorAt(state_.ColorIndex, 0);
    // A background is set only for a positive index whose table entry has a value; index 0 never
    // gives one.
    if (state_.BackgroundIndex > 0 &&
        static_cast<std::size_t>(state_.BackgroundIndex) < colors_.size() &&
        colors_[static_cast<std::size_t>(state_.BackgroundIndex)]) {
      f.HasBackground = true;
      f.Background = *colors_[static_cast<std::size_t>(state_.BackgroundIndex)];
    }
    return f;
  }

  // Removes duplicate formats through formatIndex_. The fast path compares only against the last
  // interned format, since neighbouring text usually shares a format.
  int Intern(const TCharFormat& f) {
    if (!content_.Formats.empty() && lastInterned_ >= 0 &&
        content_.Formats[static_cast<std::size_t>(lastInterned_)] == f)
      return lastInterned_;
    auto [it, added] = formatIndex_.try_emplace(f, static_cast<int>(content_.Formats.size()));
    if (added) content_.Formats.push_back(f);
    lastInterned_ = it->second;
    return it->second;
  }

  // \uN can produce half a pair (or a pair split by other text): such units become U+FFFD.
  void FixSurrogates() {
    auto& t = content_.Text;
    for (std::size_t i = 0; i < t.size(); ++i) {
      const bool high = t[i] >= 0xD800 && t[i] <= 0xDBFF;
      const bool low = t[i] >= 0xDC00 && t[i] <= 0xDFFF;
      if (high && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
        ++i;
      } else if (high || low) {
        t[i] = u'\uFFFD';
      }
    }
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool done_ = false;
  std::vector<TGroupState> stack_;
  TGroupState state_;
  // Number of currently open groups that were not pushed because of the depth cap.
  int overflow_ = 0;
  int skipPending_ = 0;
  bool starPending_ = false;  // "\*" was just read
  int ansiCodePage_ = 1252;
  int defaultFont_ = 0;

  // Font entries keyed by their \f number.
  std::map<int, TFontEntry> fonts_;
  bool fontActive_ = false;
  int fontNumber_ = 0;
  TFontEntry fontEntry_;
  // Raw bytes of the font name being read, decoded when the entry is committed.
  std::string fontNameBytes_;

  // The colour table in order, indexed by \cf and \cb numbers; an empty entry means auto.
  std::vector<std::optional<std::uint32_t>> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;

  // Raw text bytes waiting for Flush to decode them.
  std::string pendingBytes_;
  std::map<TCharFormat, int> formatIndex_;
  // Index of the most recently interned format, used by Intern's fast path.
  int lastInterned_ = -1;
  TContent content_;
};

}  // namespace

TContent ReadRtf(std::string_view bytes) {
  // Unlike LooksLikeRtf, this does not require "{\rtf"; bytes before the first '{' are read as
  // text in the default state.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  return TReader(bytes).Read();
}

// Produces one default format and a single run covering the text. CRLF, CR and LF each become one
// paragraph end, and control characters other than tab are dropped.
TContent ReadPlainText(std::string_view bytes) {
  TContent c;
  c.Formats.push_back(TCharFormat{});
  const std::u16string text = Utf8ToUtf16(SourceBytesToUtf8(bytes));
  c.Text.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      c.Text.push_back(kParagraphEnd);
    } else if (u == u'\n') {
      c.Text.push_back(kParagraphEnd);
    } else if (u >= 0x20 || u == kTab) {
      c.Text.push_back(u);
    }
  }
  // A run is added only when there is text, so empty input yields no runs.
  if (!c.Text.empty()) c.Runs.push_back({0, 0});
  return c;
}

}  // namespace richedit
