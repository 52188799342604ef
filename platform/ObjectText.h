// The object-description text in which forms and scheme files are stored:
//
//   object Holder: THolderClass
//     P.Name = 'Java'#13#10 + 'more'
//     P.Items = <
//       item
//         Font.Style = [fsBold, fsItalic]
//         Size = $10
//       end>
//   end
//
// ParseObjectText turns such a text into a tree of values without interpreting property names;
// WriteObjectText writes a tree back in the same form.
//
// - Keywords (object, end, item) ignore case; "inherited" and "inline" are read as "object".
//   Nested objects, lists "(...)" and binary data "{...}" are refused.
// - Strings are byte strings: quoted text is kept as its bytes (a doubled quote is one quote),
//   #n or #$hh with n <= 255 is the byte n, a larger n is the character U+n in UTF-8 (a pair of
//   surrogate codes makes one character, a lone one is U+FFFD). Pieces that touch are one
//   string; '+' joins strings, also across lines.
// - Integers are 64-bit: decimal with an optional sign, or $ hexadecimal. A hexadecimal value
//   below 2^32 is a 32-bit pattern, so $FF000008 is -16777208 like the colour it names; a longer
//   one is a 64-bit pattern. Values that do not fit are errors, never wrapped.
// - A number with a fraction or an exponent is a Float; identifiers may be dotted (Form1.Button1).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct TOTProperty;

// One collection item: its property assignments in file order.
struct TOTItem {
  std::vector<TOTProperty> Properties;
};

struct TOTValue {
  enum class Kind { String, Integer, Float, Ident, Set, Collection };
  Kind kind = Kind::Integer;
  std::string Str;                  // String: the bytes; Ident: the identifier
  std::int64_t Int = 0;             // Integer
  double Float = 0;                 // Float
  std::vector<std::string> Idents;  // Set: its members in file order
  std::vector<TOTItem> Items;       // Collection
};

struct TOTProperty {
  std::string Path;  // "P.Name", "Font.Color": dotted identifiers as written
  TOTValue Value;
  int Line = 0;  // 1-based line of the property name, for messages
};

struct TOTObject {
  std::string Name;  // may be empty
  std::string ClassName;
  std::vector<TOTProperty> Properties;
};

// A syntax error in the text: what was expected and the 1-based line where it went wrong.
class EObjectTextError : public std::runtime_error {
 public:
  EObjectTextError(const std::string& what, int line)
      : std::runtime_error(what + " (line " + std::to_string(line) + ")"), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

// Parses one top-level object. Throws EObjectTextError on any syntax error, including text after
// the final "end" other than blanks. Nesting of collections is limited to a fixed depth so that
// hostile input cannot exhaust the stack.
TOTObject ParseObjectText(const std::string& text);

// Writes the object with two-blank indentation per level and LF line ends. Strings are quoted
// where their bytes are printable ASCII (32..126) and written as #n codes otherwise; long strings
// are not split. Names, paths and identifier values are written as given, so they must be
// identifiers for the text to read back. Throws std::invalid_argument for a Float that is
// infinite or NaN, which the text cannot express.
std::string WriteObjectText(const TOTObject& object);

// The quoted form of one string value as WriteObjectText writes it ('' for an empty string).
std::string QuoteObjectTextString(const std::string& bytes);

// True when both trees hold the same names, classes and values, whatever lines they came from.
// WriteObjectText followed by ParseObjectText gives a tree that is the SameContent as the first.
bool SameContent(const TOTObject& a, const TOTObject& b);
