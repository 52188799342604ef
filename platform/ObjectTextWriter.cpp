// Writing the object-description text, and comparing trees for equal content.

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "NumberFormat.h"
#include "ObjectText.h"

namespace {

void Indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level) * 2, ' '); }

// The shortest text that reads back to the same double, with ".0" added where it would
// otherwise read back as an integer.
void AppendFloat(std::string& out, double value) {
  // Refused because the text has no spelling for an infinity or a NaN.
  if (!std::isfinite(value))
    throw std::invalid_argument("object text cannot hold an infinite or NaN number");
  const std::size_t start = out.size();
  AppendShortest(out, value);
  // Only the characters appended from start are searched, so a dot already in out (such as in the
  // path "P.Size") is not counted. If the shortest form is "2", it becomes "2.0" and reads back as
  // a Float, not an Integer.
  if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

// Declared ahead because collection items recurse back into WriteValue through WriteProperties.
void WriteProperties(std::string& out, const std::vector<TOTProperty>& properties, int level);

void WriteValue(std::string& out, const TOTValue& v, int level) {
  switch (v.kind) {
    case TOTValue::Kind::String: out += QuoteObjectTextString(v.Str); break;
    case TOTValue::Kind::Integer: AppendInteger(out, v.Int); break;
    case TOTValue::Kind::Float: AppendFloat(out, v.Float); break;
    case TOTValue::Kind::Ident: out += v.Str; break;
    case TOTValue::Kind::Set:
      out += '[';
      for (std::size_t i = 0; i < v.Idents.size(); ++i) {
        if (i > 0) out += ", ";
        out += v.Idents[i];
      }
      out += ']';
      break;
    case TOTValue::Kind::Collection:
      // Each item goes on its own line one level deeper, with its properties two levels deeper.
      // The closing '>' follows the last "end" directly, and an empty collection is written as
      // "<>".
      out += '<';
      for (std::size_t i = 0; i < v.Items.size(); ++i) {
        out += '\n';
        Indent(out, level + 1);
        out += "item\n";
        WriteProperties(out, v.Items[i].Properties, level + 2);
        Indent(out, level + 1);
        out += "end";
      }
      out += '>';
      break;
  }
}

void WriteProperties(std::string& out, const std::vector<TOTProperty>& properties, int level) {
  for (const auto& p : properties) {
    Indent(out, level);
    out += p.Path;
    out += " = ";
    WriteValue(out, p.Value, level);
    out += '\n';
  }
}

// Declared ahead because SameValue and SameProperties recurse into each other through collection
// items.
bool SameProperties(const std::vector<TOTProperty>& a, const std::vector<TOTProperty>& b);

bool SameValue(const TOTValue& a, const TOTValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case TOTValue::Kind::String:
    case TOTValue::Kind::Ident: return a.Str == b.Str;
    case TOTValue::Kind::Integer: return a.Int == b.Int;
    case TOTValue::Kind::Float: return a.Float == b.Float;
    case TOTValue::Kind::Set: return a.Idents == b.Idents;
    case TOTValue::Kind::Collection:
      if (a.Items.size() != b.Items.size()) return false;
      for (std::size_t i = 0; i < a.Items.size(); ++i)
        if (!SameProperties(a.Items[i].Properties, b.Items[i].Properties)) return false;
      return true;
  }
  return false;
}

bool SameProperties(const std::vector<TOTProperty>& a, const std::vector<TOTProperty>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Path != b[i].Path || !SameValue(a[i].Value, b[i].Value)) return false;
  return true;
}

}  // namespace

std::string QuoteObjectTextString(const std::string& bytes) {
  if (bytes.empty()) return "''";
  std::string out;
  bool quoted = false;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    bool printable = b >= 32 && b <= 126;
    // Quotes open on the first printable byte and close before each unprintable one. For the bytes
    // a, LF, b this gives 'a'#10'b'.
    if (printable != quoted) {
      out += '\'';
      quoted = printable;
    }
    if (!printable) {
      out += '#';
      // Codes are written per byte in decimal, so a UTF-8 character becomes several codes, each at
      // most 255, which the parser reads back as single bytes.
      AppendInteger(out, b);
    } else if (c == '\'') {
      out += "''";
    } else {
      out += c;
    }
  }
  if (quoted) out += '\'';
  return out;
}

std::string WriteObjectText(const TOTObject& object) {
  std::string out = "object ";
  // With an empty name the header is just "object TClass".
  if (!object.Name.empty()) out += object.Name + ": ";
  out += object.ClassName;
  out += '\n';
  WriteProperties(out, object.Properties, 1);
  out += "end\n";
  return out;
}

bool SameContent(const TOTObject& a, const TOTObject& b) {
  return a.Name == b.Name && a.ClassName == b.ClassName &&
         SameProperties(a.Properties, b.Properties);
}
