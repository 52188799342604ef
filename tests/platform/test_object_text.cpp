/*
 * Exercises the reader and writer of the object text form. ParseObjectText turns a document into a
 * TOTObject tree: properties with a dotted Path, a 1-based Line and a Value whose Kind is string,
 * integer, float, identifier, set or collection of items. WriteObjectText and
 * QuoteObjectTextString turn trees and byte strings back into text, and SameContent compares two
 * trees. The tests fix the accepted value forms, the line each EObjectTextError reports, the
 * nesting bound, and that writing then reading gives back both the canonical bytes and the tree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "ObjectText.h"

namespace {

using Kind = TOTValue::Kind;

// The value of "X = <text>" inside a one-property object.
TOTValue ValueOf(const std::string& valueText) {
  // Wrapping the value in a one-property object tests only the value grammar. If a case yields no
  // property, the count check fails and at() then throws instead of reading past the empty list.
  TOTObject o = ParseObjectText("object T\n  X = " + valueText + "\nend\n");
  EXPECT_EQ(o.Properties.size(), 1u);
  return o.Properties.at(0).Value;
}

// Shaped like a highlighter scheme: dotted paths, nested collections, a quoted backslash, a
// '#13#10 +' string continued on the next line, hex numbers, a set and a float. The Line values
// asserted below count the 'object' line as 1, so editing this text shifts them.
const char* const kScheme = R"(object Holder: THolder
  P.Name = 'Java'
  P.SyntaxBlocks = <
    item
      Name = 'Default'
      ID = 0
      ParentID = -1
      UseMetaSymbol = True
      MetaSymbol = '\'
      FIText = $1
      SingleLineCommentDelimiters = <
        item
          FontID = 2
          LeftDelimiter = '//'
        end>
      NumPrefixes = <>
    end
    item
      Name = 'Javadoc'#13#10 +
        'block'
    end>
  P.FontTable = <
    item
      FontID = 1
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Courier New'
      Font.Style = [fsBold, fsItalic]
      BackColor = $FF000005
      Scale = 1.5
    end>
  P.SyntaxVersion = 3
end
)";

TEST(ObjectText, ParsesSchemeShapedDocument) {
  TOTObject o = ParseObjectText(kScheme);
  EXPECT_EQ(o.Name, "Holder");
  EXPECT_EQ(o.ClassName, "THolder");
  ASSERT_EQ(o.Properties.size(), 4u);
  EXPECT_EQ(o.Properties[0].Path, "P.Name");
  // Lines are 1-based: 'P.Name' is on the document's second line.
  EXPECT_EQ(o.Properties[0].Line, 2);
  EXPECT_EQ(o.Properties[3].Path, "P.SyntaxVersion");
  EXPECT_EQ(o.Properties[3].Value.Int, 3);

  const TOTValue& blocks = o.Properties[1].Value;
  ASSERT_EQ(blocks.kind, Kind::Collection);
  ASSERT_EQ(blocks.Items.size(), 2u);
  const auto& first = blocks.Items[0].Properties;
  // The eight properties are Name, ID, ParentID, UseMetaSymbol, MetaSymbol, FIText,
  // SingleLineCommentDelimiters and NumPrefixes, so indices 3 to 7 pick UseMetaSymbol through
  // NumPrefixes.
  ASSERT_EQ(first.size(), 8u);
  // True is not a keyword of the grammar: it stays an identifier holding its text.
  EXPECT_EQ(first[3].Value.kind, Kind::Ident);
  EXPECT_EQ(first[3].Value.Str, "True");
  // Inside quotes a backslash is an ordinary byte, not an escape, so the value is one backslash.
  EXPECT_EQ(first[4].Value.Str, "\\");
  // $1 is read as a hexadecimal integer.
  EXPECT_EQ(first[5].Value.Int, 1);
  const TOTValue& comments = first[6].Value;
  ASSERT_EQ(comments.Items.size(), 1u);
  EXPECT_EQ(comments.Items[0].Properties[1].Value.Str, "//");
  EXPECT_EQ(comments.Items[0].Properties[1].Line, 14);
  EXPECT_EQ(first[7].Value.kind, Kind::Collection);
  EXPECT_TRUE(first[7].Value.Items.empty());
  // The quoted pieces, the #13#10 codes and the string after the '+' on the next line join into
  // one value.
  EXPECT_EQ(blocks.Items[1].Properties[0].Value.Str, "Javadoc\r\nblock");

  // The font item holds FontID, Font.Charset, Font.Color, Font.Height, Font.Name, Font.Style,
  // BackColor and Scale.
  const auto& font = o.Properties[2].Value.Items.at(0).Properties;
  ASSERT_EQ(font.size(), 8u);
  EXPECT_EQ(font[1].Path, "Font.Charset");
  EXPECT_EQ(font[1].Value.Str, "DEFAULT_CHARSET");
  EXPECT_EQ(font[3].Value.Int, -13);
  EXPECT_EQ(font[5].Value.kind, Kind::Set);
  EXPECT_EQ(font[5].Value.Idents, (std::vector<std::string>{"fsBold", "fsItalic"}));
  // $FF000005 is taken as a 32-bit pattern and sign-extended: 0xFF000005 - 2^32 = -16777211.
  EXPECT_EQ(font[6].Value.Int, -16777211);  // clWindow
  EXPECT_EQ(font[7].Value.kind, Kind::Float);
  EXPECT_EQ(font[7].Value.Float, 1.5);
}

TEST(ObjectText, KeywordsIgnoreCaseAndNameIsOptional) {
  // Keywords match in any case, and the final 'EnD' needs no newline after it. With no colon, the
  // single identifier is the class name and Name stays empty.
  TOTObject o = ParseObjectText("OBJECT TFoo\n  A = <ITEM End>\nEnD");
  EXPECT_EQ(o.Name, "");
  EXPECT_EQ(o.ClassName, "TFoo");
  EXPECT_EQ(o.Properties.at(0).Value.Items.size(), 1u);
  // 'inherited' and 'inline' open an object just as 'object' does.
  EXPECT_EQ(ParseObjectText("inherited F: TForm end").Name, "F");
  EXPECT_EQ(ParseObjectText("inline F: TFrame end").ClassName, "TFrame");
}

TEST(ObjectText, StringForms) {
  struct Case {
    const char* text;
    // A std::string rather than a const char*, so the #0 case can hold a zero byte and keep its
    // length.
    std::string bytes;
  } cases[] = {
      {"''", ""},
      {"''''", "'"},
      {"'it''s'", "it's"},
      {"'a'#13#10'b' + 'c'", "a\r\nbc"},
      {"'a' +\n   'b'+'c'", "abc"},
      {"#$41#66'x'#$2a", "ABx*"},
      {"#0", std::string(1, '\0')},
      {"#233", "\xE9"},                      // up to 255: the byte itself
      {"#8364", "\xE2\x82\xAC"},             // beyond: the character in UTF-8
      {"#55357#56832", "\xF0\x9F\x98\x80"},  // a surrogate pair is one character
      {"#55357'x'", "\xEF\xBF\xBDx"},        // a lone half is U+FFFD
      {"#00000000000065", "A"},
      {"'caf\xC3\xA9'", "caf\xC3\xA9"},  // bytes inside quotes stay as they are
  };
  for (const auto& c : cases) {
    TOTValue v = ValueOf(c.text);
    EXPECT_EQ(v.kind, Kind::String) << c.text;
    EXPECT_EQ(v.Str, c.bytes) << c.text;
  }
}

TEST(ObjectText, Numbers) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"0", 0},
      {"-5", -5},
      {"+5", 5},
      {"$ff", 255},
      {"$FF000008", -16777208},  // a 32-bit pattern, as the colour clWindowText
      {"-16777208", -16777208},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", -2147483647 - 1},
      {"$0000000080000000", -2147483647 - 1},
      {"$100000000", 4294967296},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"-$10", -16},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  // Hex literals with up to eight significant digits are a 32-bit pattern and are sign-extended,
  // even with leading zeros ($80000000 and $0000000080000000 both give INT32_MIN). More
  // significant digits are read as 64 bits: $100000000 gives 2^32, and sixteen F's give -1.
  for (const auto& c : cases) {
    TOTValue v = ValueOf(c.text);
    EXPECT_EQ(v.kind, Kind::Integer) << c.text;
    EXPECT_EQ(v.Int, c.value) << c.text;
  }
  // A decimal point or an exponent makes the value a Float. 7e+2 shows that the exponent may carry
  // a sign and needs no point.
  struct FloatCase {
    const char* text;
    double value;
  } floats[] = {{"1.5", 1.5}, {"-2.5e-3", -2.5e-3}, {"1E10", 1e10}, {"0.1", 0.1}, {"7e+2", 700}};
  for (const auto& c : floats) {
    TOTValue v = ValueOf(c.text);
    EXPECT_EQ(v.kind, Kind::Float) << c.text;
    EXPECT_EQ(v.Float, c.value) << c.text;
  }
}

TEST(ObjectText, IdentifiersSetsAndCollections) {
  EXPECT_EQ(ValueOf("clBlue").Str, "clBlue");
  // A dotted name is one identifier value, not a property path.
  EXPECT_EQ(ValueOf("Form1.Button1").Str, "Form1.Button1");
  TOTValue empty = ValueOf("[]");
  EXPECT_EQ(empty.kind, Kind::Set);
  EXPECT_TRUE(empty.Idents.empty());
  EXPECT_EQ(ValueOf("[ fsBold ,fsStrikeOut ]").Idents,
            (std::vector<std::string>{"fsBold", "fsStrikeOut"}));
  // An empty collection may hold blanks between its brackets.
  TOTValue none = ValueOf("< >");
  EXPECT_EQ(none.kind, Kind::Collection);
  EXPECT_TRUE(none.Items.empty());
  // Items may sit on one line, and the properties inside an item need no separators.
  TOTValue two = ValueOf("<item end item A = 1 B = 'b' end>");
  ASSERT_EQ(two.Items.size(), 2u);
  EXPECT_TRUE(two.Items[0].Properties.empty());
  EXPECT_EQ(two.Items[1].Properties.size(), 2u);
}

TEST(ObjectText, SyntaxErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    // The message is matched as a substring of what(), so each case checks the key wording and not
    // the full text.
    const char* message;
  } cases[] = {
      {"", 1, "'object' expected but end of text found"},
      {"\n\nthing T\nend", 3, "'object' expected"},
      {"object A.B\nend", 1, "a class name expected"},
      {"object T\n  A 1\nend", 2, "'=' expected but a number found"},
      {"object T\n  A = 'abc\nend", 2, "unterminated string"},
      {"object T\n  A = 'x' 'y'\nend", 2, "a property name or 'end' expected but a string"},
      {"object T\n  A = 'a' +\n\n  B = 1\nend", 4, "a string after '+' expected"},
      {"object T\n  A = 99999999999999999999\nend", 2, "number out of range"},
      {"object T\n  A = -9223372036854775809\nend", 2, "number out of range"},
      {"object T\n  A = $1FFFFFFFFFFFFFFFF\nend", 2, "number out of range"},
      {"object T\n  A = -$8000000000000000\nend", 2, "number out of range"},
      {"object T\n  A = 1e999\nend", 2, "number out of range"},
      {"object T\n  A = #1114112\nend", 2, "character code out of range"},
      {"object T\n  A = #$\nend", 2, "character code expected"},
      {"object T\n  A = $\nend", 2, "hexadecimal digits expected"},
      {"object T\n  A = 12abc\nend", 2, "invalid number"},
      {"object T\n  A = 1.\nend", 2, "invalid number"},
      {"object T\n  A = 1e\nend", 2, "invalid number"},
      {"object T\n  P. = 1\nend", 2, "identifier expected after '.'"},
      {"object T\n  A = [a,\n  b,]\nend", 3, "a set member expected but ']' found"},
      {"object T\n  A = [a b]\nend", 2, "',' or ']' expected"},
      {"object T\n  A = [1]\nend", 2, "a set member expected"},
      {"object T\n  A = <foo>\nend", 2, "'item' or '>' expected"},
      {"object T\n  A = <\n    item\n      B = 1\n    >\nend", 5,
       "a property name or 'end' expected but '>' found"},
      {"object T\n  A = end\nend", 2, "a value expected"},
      {"object T\n  A = =\nend", 2, "a value expected but '=' found"},
      {"object T\n  object U\n  end\nend", 2, "nested objects are not supported"},
      {"object T\n  A = (1 2)\nend", 2, "lists and binary data are not supported"},
      {"object T\n  A = @\nend", 2, "unexpected character"},
      {"object T\n  A = 1\n", 3, "a property name or 'end' expected but end of text found"},
      {"object T\nend\nobject U\nend", 3, "end of text after the final 'end' expected"},
  };
  for (const auto& c : cases) {
    try {
      ParseObjectText(c.text);
      // Getting here means the text was accepted, which no case in the table may be.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const EObjectTextError& e) {
      EXPECT_EQ(e.Line(), c.line) << c.text;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.text << "\n  gave: " << e.what();
    }
  }
}

// Builds depth collections, each holding one item whose only property opens the next, then closes
// them all. Depth 64 is the deepest the reader accepts.
std::string NestedCollections(int depth) {
  std::string text = "object T\n";
  for (int i = 0; i < depth; ++i) text += "A = <item\n";
  for (int i = 0; i < depth; ++i) text += "end>\n";
  return text + "end\n";
}

TEST(ObjectText, NestingIsBounded) {
  // 64 levels parse and 65 throw. The 100000-level text must also end in EObjectTextError.
  EXPECT_NO_THROW(ParseObjectText(NestedCollections(64)));
  EXPECT_THROW(ParseObjectText(NestedCollections(65)), EObjectTextError);
  EXPECT_THROW(ParseObjectText(NestedCollections(100000)), EObjectTextError);
}

TEST(ObjectText, QuotesStrings) {
  struct Case {
    std::string bytes;
    const char* quoted;
  } cases[] = {
      {"", "''"},         {"ab", "'ab'"},   {"a\tb", "'a'#9'b'"}, {"it's", "'it''s'"},
      {"\r\n", "#13#10"}, {"\xE9", "#233"}, {"~\x7F", "'~'#127"}, {std::string("x\0", 2), "'x'#0"},
  };
  // Printable runs go inside quotes with ' doubled. Tab, CR, LF, 0x7F, zero and bytes above 127
  // become #n codes outside the quotes, and a string made only of codes has no quotes at all.
  for (const auto& c : cases) EXPECT_EQ(QuoteObjectTextString(c.bytes), c.quoted);
}

TEST(ObjectText, WritesCanonicalLayout) {
  // The writer's layout is the reader's canonical form: reading it and writing it again gives
  // the same bytes.
  const std::string canonical = R"(object Holder: THolder
  P.Name = 'x'#9'y'
  P.SyntaxBlocks = <
    item
      Name = 'Default'
      Font.Style = [fsBold]
      Tokens = <>
    end
    item
    end
    item
      Inner = <
        item
          Color = -16777208
        end>
      Ratio = 0.1
      Whole = 2.0
      Big = 1e+300
      Flags = []
    end>
  P.SyntaxVersion = 3
end
)";
  // Parsing then writing returns the input byte for byte. That means two spaces of indent per
  // level, 'end>' closing a collection on its last item's line, '<>' and '[]' when empty, and
  // floats in shortest form, keeping '.0' on whole values (2.0) and using an exponent for large
  // ones (1e+300).
  TOTObject o = ParseObjectText(canonical);
  EXPECT_EQ(WriteObjectText(o), canonical);

  // A default object with no Name writes only its class name, with no colon and an empty body.
  TOTObject bare;
  bare.ClassName = "TBare";
  EXPECT_EQ(WriteObjectText(bare), "object TBare\nend\n");
}

TEST(ObjectText, WriteThenParseGivesTheSameTree) {
  TOTObject o = ParseObjectText(kScheme);
  TOTObject again = ParseObjectText(WriteObjectText(o));
  EXPECT_TRUE(SameContent(o, again));

  TOTObject built;
  built.ClassName = "T";
  // Line is 0 here while the reparsed tree has real lines, so the true result below shows that
  // SameContent does not compare Line.
  auto add = [&](const char* path, TOTValue v) { built.Properties.push_back({path, v, 0}); };
  TOTValue s;
  s.kind = Kind::String;
  // All 256 byte values, zero included, must survive quoting and #n codes.
  for (int b = 0; b < 256; ++b) s.Str += static_cast<char>(b);
  add("AllBytes", s);
  // Signed zeros, a tiny negative, the largest double and a large whole number must each read back
  // as the same double.
  for (double d : {0.0, -0.0, 1.0, 0.1, -1e-300, 1.7976931348623157e308, 123456789012345678.0}) {
    TOTValue f;
    f.kind = Kind::Float;
    f.Float = d;
    add("F", f);
  }
  for (std::int64_t i : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                         std::numeric_limits<std::int64_t>::max()}) {
    // Only Int is set; kind keeps its default.
    TOTValue n;
    n.Int = i;
    add("N", n);
  }
  TOTObject back = ParseObjectText(WriteObjectText(built));
  EXPECT_TRUE(SameContent(built, back)) << WriteObjectText(built);

  // Properties[1] is the first F, holding 0.0; changing it to 0.25 shows that SameContent compares
  // float values.
  built.Properties[1].Value.Float = 0.25;
  EXPECT_FALSE(SameContent(built, back));
}

TEST(ObjectText, WriterRefusesNumbersTheTextCannotHold) {
  TOTObject o;
  o.ClassName = "T";
  TOTValue f;
  f.kind = Kind::Float;
  f.Float = std::numeric_limits<double>::infinity();
  o.Properties.push_back({"F", f, 0});
  // Infinity has no form in the number syntax, so the writer throws std::invalid_argument rather
  // than writing text.
  EXPECT_THROW(WriteObjectText(o), std::invalid_argument);
}

}  // namespace
