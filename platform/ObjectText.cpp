// Reading the object-description text: a lexer that turns bytes into tokens (strings already
// joined from their adjacent pieces, numbers already converted) and a recursive parser over them.

#include "ObjectText.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <limits>
#include <string_view>

#include "TextUtils.h"

namespace {

// Each level costs three stack frames; 64 levels is far beyond any scheme (which uses two).
constexpr int kMaxCollectionDepth = 64;

// Once the text is used up, every call to Next returns End again.
enum class Tok { End, Ident, String, Integer, Float, Symbol };

// Only the field matching kind is filled. line is where the token starts, after any blanks.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // Ident: the (dotted) identifier; String: the bytes
  std::int64_t integer = 0;
  double real = 0;
  char symbol = 0;
  int line = 1;
};

bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || IsDigit(c); }
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A code up to 0xFF is appended as one byte, so #233 gives the byte 0xE9; larger codes go through
// AppendUtf8.
void AppendCodePoint(std::string& out, char32_t cp) {
  if (cp <= 0xFF)
    out += static_cast<char>(cp);
  else
    AppendUtf8(out, cp);
}

// Holds a view of the text, not a copy, so the text must outlive the lexer; Next yields one token
// per call.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  // A sign starts a number only when a digit or '$' follows at once. Otherwise '+' is the
  // concatenation symbol and '-' is an unexpected character.
  Token Next() {
    SkipBlanks();
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    if (IsIdentStart(c)) {
      t.kind = Tok::Ident;
      t.text = ReadDottedIdent();
    } else if (c == '\'' || c == '#') {
      t.kind = Tok::String;
      t.text = ReadString();
    } else if (IsDigit(c) || c == '$' ||
               ((c == '-' || c == '+') && pos_ + 1 < s_.size() &&
                (IsDigit(s_[pos_ + 1]) || s_[pos_ + 1] == '$'))) {
      ReadNumber(t);
    } else if (std::string_view("=:[],<>+").find(c) != std::string_view::npos) {
      t.kind = Tok::Symbol;
      t.symbol = c;
      ++pos_;
    } else {
      Fail(c == '(' || c == '{' ? "lists and binary data are not supported"
                                : "unexpected character");
    }
    return t;
  }

  [[noreturn]] void Fail(const std::string& what) const { throw EObjectTextError(what, line_); }

 private:
  // Every byte up to the space, control characters included, is blank; the line count stops at
  // INT_MAX.
  void SkipBlanks() {
    while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= ' ') {
      if (s_[pos_] == '\n' && line_ < INT_MAX) ++line_;
      ++pos_;
    }
  }

  // "Font.Name" is one token. A dot must be followed by a letter or '_', so "a." and "a.1" fail.
  std::string ReadDottedIdent() {
    std::size_t start = pos_;
    for (;;) {
      while (pos_ < s_.size() && IsIdentChar(s_[pos_])) ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != '.') break;
      ++pos_;
      if (pos_ >= s_.size() || !IsIdentStart(s_[pos_])) Fail("identifier expected after '.'");
    }
    return std::string(s_.substr(start, pos_ - start));
  }

  // Quoted pieces and #n codes that touch each other make one string.
  std::string ReadString() {
    std::string out;
    // Pieces must touch: 'ab'#65'c' gives "abAc". A blank ends the string, so the next piece
    // becomes a token of its own.
    while (pos_ < s_.size()) {
      if (s_[pos_] == '\'') {
        ReadQuoted(out);
      } else if (s_[pos_] == '#') {
        char32_t cp = ReadCharCode();
        // A high surrogate may pair with the code after it; a lone low surrogate becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF)
          cp = JoinSurrogate(cp);
        else if (cp >= 0xDC00 && cp <= 0xDFFF)
          cp = 0xFFFD;
        AppendCodePoint(out, cp);
      } else {
        break;
      }
    }
    return out;
  }

  // A doubled quote inside stands for one quote, so 'it''s' gives it's. A line break before the
  // closing quote fails.
  void ReadQuoted(std::string& out) {
    ++pos_;
    for (;;) {
      if (pos_ >= s_.size() || s_[pos_] == '\n' || s_[pos_] == '\r') Fail("unterminated string");
      char c = s_[pos_++];
      if (c != '\'') {
        out += c;
      } else if (pos_ < s_.size() && s_[pos_] == '\'') {
        out += '\'';
        ++pos_;
      } else {
        return;
      }
    }
  }

  // "#65" or "#$41"; codes past U+10FFFF are refused before they can overflow.
  char32_t ReadCharCode() {
    ++pos_;
    bool hex = pos_ < s_.size() && s_[pos_] == '$';
    if (hex) ++pos_;
    const unsigned base = hex ? 16 : 10;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    while (pos_ < s_.size()) {
      int d = hex ? HexValue(s_[pos_]) : (IsDigit(s_[pos_]) ? s_[pos_] - '0' : -1);
      if (d < 0) break;
      value = value * base + static_cast<std::uint32_t>(d);
      // The check runs after each digit, so value never exceeds 0x10FFFF*16+15 and cannot wrap;
      // #1114112 fails at its last digit.
      if (value > 0x10FFFF) Fail("character code out of range");
      ++digits;
      ++pos_;
    }
    if (digits == 0) Fail("character code expected after '#'");
    return value;
  }

  // A high surrogate followed at once by a low one is one character; alone it is U+FFFD.
  char32_t JoinSurrogate(char32_t high) {
    // A pair such as #$D83D#$DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Otherwise pos_
    // goes back, so the following code is read again as its own piece.
    std::size_t save = pos_;
    if (pos_ < s_.size() && s_[pos_] == '#') {
      char32_t low = ReadCharCode();
      if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
    }
    pos_ = save;
    return 0xFFFD;
  }

  // Next calls this only when a digit, or a sign followed by a digit or '$', is at pos_, so the
  // index after the sign stays in range.
  void ReadNumber(Token& t) {
    std::size_t start = pos_;
    bool negative = s_[pos_] == '-';
    if (s_[pos_] == '-' || s_[pos_] == '+') ++pos_;
    if (s_[pos_] == '$') {
      ++pos_;
      t.kind = Tok::Integer;
      t.integer = ReadHexInteger(negative);
    } else {
      std::size_t digitsStart = pos_;
      while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
      bool isFloat = false;
      // A '.' counts only with a digit after it, so in "1." the dot is left for the final check,
      // which fails.
      if (pos_ + 1 < s_.size() && s_[pos_] == '.' && IsDigit(s_[pos_ + 1])) {
        isFloat = true;
        ++pos_;
        while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
      }
      if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
        isFloat = true;
        ++pos_;
        if (pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) ++pos_;
        if (pos_ >= s_.size() || !IsDigit(s_[pos_])) Fail("invalid number");
        while (pos_ < s_.size() && IsDigit(s_[pos_])) ++pos_;
      }
      if (isFloat) {
        t.kind = Tok::Float;
        // from_chars takes no '+'; the '-' it handles itself.
        std::size_t from = negative ? start : digitsStart;
        auto [end, ec] = std::from_chars(s_.data() + from, s_.data() + pos_, t.real);
        if (ec != std::errc() || end != s_.data() + pos_) Fail("number out of range");
      } else {
        t.kind = Tok::Integer;
        t.integer = DecimalToInt64(s_.substr(digitsStart, pos_ - digitsStart), negative);
      }
    }
    // A number must not run into a name or a dot, so "12px" and "1.2.3" fail.
    if (pos_ < s_.size() && (IsIdentChar(s_[pos_]) || s_[pos_] == '.')) Fail("invalid number");
  }

  // Hexadecimal values are bit patterns: one that fits 32 bits is an Integer-sized value, so
  // $FF000008 is the colour -16777208; a longer one is a 64-bit pattern.
  std::int64_t ReadHexInteger(bool negative) {
    std::size_t start = pos_;
    while (pos_ < s_.size() && HexValue(s_[pos_]) >= 0) ++pos_;
    std::string_view digits = s_.substr(start, pos_ - start);
    while (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
    // This is tested before the zeros are stripped. "$0" has a digit, leaves digits empty and
    // gives 0, and more than 16 digits pass when the extra ones are leading zeros.
    if (pos_ == start) Fail("hexadecimal digits expected after '$'");
    if (digits.size() > 16) Fail("number out of range");
    std::uint64_t bits = 0;
    for (char c : digits) bits = (bits << 4) | static_cast<std::uint64_t>(HexValue(c));
    // $FFFFFFFF gives -1 through the 32-bit cast, and $100000000 gives 4294967296. A minus then
    // negates the result, so -$FFFFFFFF gives 1.
    std::int64_t value = digits.size() <= 8
                             ? static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))
                             : static_cast<std::int64_t>(bits);
    if (!negative) return value;
    if (value == std::numeric_limits<std::int64_t>::min()) Fail("number out of range");
    return -value;
  }

  std::int64_t DecimalToInt64(std::string_view digits, bool negative) {
    const std::uint64_t limit =
        negative ? std::uint64_t{1} << 63 : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    std::uint64_t magnitude = 0;
    for (char c : digits) {
      auto d = static_cast<std::uint64_t>(c - '0');
      // Checking before the multiply keeps magnitude within limit. For "9223372036854775808" the
      // last step has magnitude 922337203685477580 against (limit - 8) / 10 = 922337203685477579,
      // so it fails. With a minus the bound is 922337203685477580, and the result is the most
      // negative value.
      if (magnitude > (limit - d) / 10) Fail("number out of range");
      magnitude = magnitude * 10 + d;
    }
    // Two's complement conversion is defined in C++20, and covers the most negative value.
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Names a token in parser error messages.
std::string Describe(const Token& t) {
  switch (t.kind) {
    case Tok::End: return "end of text";
    case Tok::Ident: return "'" + t.text + "'";
    case Tok::String: return "a string";
    case Tok::Integer:
    case Tok::Float: return "a number";
    case Tok::Symbol: return std::string("'") + t.symbol + "'";
  }
  return "?";
}

// Compares case-insensitively through SameText; a dotted identifier never equals a keyword.
bool IsKeyword(const Token& t, std::string_view word) {
  return t.kind == Tok::Ident && SameText(t.text, word);
}
bool IsSymbol(const Token& t, char c) { return t.kind == Tok::Symbol && t.symbol == c; }
bool IsObjectKeyword(const Token& t) {
  return IsKeyword(t, "object") || IsKeyword(t, "inherited") || IsKeyword(t, "inline");
}

// tok_ is a one-token lookahead that the constructor primes. Each step leaves tok_ on the first
// token it did not consume.
class Parser {
 public:
  explicit Parser(std::string_view text) : lex_(text) { Advance(); }

  // "object Form1: TForm1" sets Name and ClassName, while "object TForm1" sets only ClassName.
  // Exactly one final 'end' must close the text.
  TOTObject ParseRoot() {
    if (!IsObjectKeyword(tok_)) Expected("'object'");
    Advance();
    TOTObject object;
    std::string first = TakePlainIdent("a class name");
    if (IsSymbol(tok_, ':')) {
      Advance();
      object.Name = std::move(first);
      object.ClassName = TakePlainIdent("a class name");
    } else {
      object.ClassName = std::move(first);
    }
    ParseProperties(object.Properties, 0);
    Advance();  // the "end" ParseProperties stopped at
    if (tok_.kind != Tok::End) Expected("end of text after the final 'end'");
    return object;
  }

 private:
  void Advance() { tok_ = lex_.Next(); }

  [[noreturn]] void Expected(const std::string& what) const {
    throw EObjectTextError(what + " expected but " + Describe(tok_) + " found", tok_.line);
  }

  std::string TakePlainIdent(const char* what) {
    if (tok_.kind != Tok::Ident || tok_.text.find('.') != std::string::npos) Expected(what);
    std::string ident = std::move(tok_.text);
    Advance();
    return ident;
  }

  // Assignments up to the "end" that closes them, which is left as the current token.
  void ParseProperties(std::vector<TOTProperty>& out, int depth) {
    // depth is passed on only to ParseValue, for the collection limit. Paths may be dotted, and
    // duplicate paths are kept in order.
    for (;;) {
      if (IsKeyword(tok_, "end")) return;
      if (IsObjectKeyword(tok_))
        throw EObjectTextError("nested objects are not supported", tok_.line);
      if (tok_.kind != Tok::Ident) Expected("a property name or 'end'");
      TOTProperty property;
      property.Line = tok_.line;
      property.Path = std::move(tok_.text);
      Advance();
      if (!IsSymbol(tok_, '=')) Expected("'='");
      Advance();
      property.Value = ParseValue(depth);
      out.push_back(std::move(property));
    }
  }

  TOTValue ParseValue(int depth) {
    TOTValue v;
    switch (tok_.kind) {
      case Tok::String:
        v.kind = TOTValue::Kind::String;
        v.Str = std::move(tok_.text);
        Advance();
        // 'ab' + #65 gives "abA"; each '+' must be followed by a string.
        while (IsSymbol(tok_, '+')) {
          Advance();
          if (tok_.kind != Tok::String) Expected("a string after '+'");
          v.Str += tok_.text;
          Advance();
        }
        return v;
      case Tok::Integer:
        v.kind = TOTValue::Kind::Integer;
        v.Int = tok_.integer;
        Advance();
        return v;
      case Tok::Float:
        v.kind = TOTValue::Kind::Float;
        v.Float = tok_.real;
        Advance();
        return v;
      case Tok::Ident:
        // Any other identifier becomes an Ident value as written.
        if (IsKeyword(tok_, "end") || IsObjectKeyword(tok_)) Expected("a value");
        v.kind = TOTValue::Kind::Ident;
        v.Str = std::move(tok_.text);
        Advance();
        return v;
      case Tok::Symbol:
        if (tok_.symbol == '[') return ParseSet();
        if (tok_.symbol == '<') return ParseCollection(depth);
        break;
      case Tok::End: break;
    }
    // Expected never returns, so no value is needed after it.
    Expected("a value");
  }

  // [] is an empty set and [a, b] holds a and b. A trailing comma fails because TakePlainIdent
  // meets ']'.
  TOTValue ParseSet() {
    TOTValue v;
    v.kind = TOTValue::Kind::Set;
    Advance();
    if (IsSymbol(tok_, ']')) {
      Advance();
      return v;
    }
    for (;;) {
      v.Idents.push_back(TakePlainIdent("a set member"));
      if (IsSymbol(tok_, ']')) break;
      if (!IsSymbol(tok_, ',')) Expected("',' or ']'");
      Advance();
    }
    Advance();
    return v;
  }

  // The outermost collection has depth 0, so at most 64 collections nest before the check throws.
  // Each item is 'item', then properties, then 'end', and the Advance after ParseProperties steps
  // over that 'end'.
  TOTValue ParseCollection(int depth) {
    if (depth >= kMaxCollectionDepth)
      throw EObjectTextError("collections nested too deeply", tok_.line);
    TOTValue v;
    v.kind = TOTValue::Kind::Collection;
    Advance();
    while (!IsSymbol(tok_, '>')) {
      if (!IsKeyword(tok_, "item")) Expected("'item' or '>'");
      Advance();
      TOTItem item;
      ParseProperties(item.Properties, depth + 1);
      Advance();
      v.Items.push_back(std::move(item));
    }
    Advance();
    return v;
  }

  Lexer lex_;
  Token tok_;
};

}  // namespace

// The parser only views text, which stays alive for the whole call.
TOTObject ParseObjectText(const std::string& text) { return Parser(text).ParseRoot(); }
