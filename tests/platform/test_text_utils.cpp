/*
 * Checks the text helpers against fixed inputs: UTF-8 and UTF-16 conversions both ways, the
 * Windows-1252 fallback for bytes that are not valid UTF-8, choosing one encoding for a whole
 * source file by byte order mark or validity, ASCII-only case folding and comparison, trimming,
 * and integer parsing in decimal and hex. The tests are independent of each other. Converters are
 * mostly checked by round trips, and single results against hand-written byte and code-unit
 * sequences.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextUtils.h"

namespace {

TEST(TextUtils, Utf8Utf16RoundTrip) {
  const char* cases[] = {
      "",
      "plain ASCII",
      "caf\xC3\xA9",
      "\xE2\x82\xAC 5",
      "\xE6\x97\xA5\xE6\x9C\xAC",
      "\xF0\x9F\x98\x80 smile",
      "\xF4\x8F\xBF\xBF",
      "a\0b",
  };
  for (const char* c : cases) {
    std::string s(c);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(s)), s) << s;
  }
  // A four-byte sequence becomes a surrogate pair: (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) +
  // 0x10000 = 0x1F600, and the next line checks the way back.
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
}

TEST(TextUtils, InvalidUtf8DecodesBytesAsCp1252) {
  struct Case {
    const char* bytes;
    std::u16string expected;
  } cases[] = {
      {"caf\xE9", u"caf\u00E9"},
      {"\x80\x9F", u"\u20AC\u0178"},
      {"\xC3", u"\u00C3"},                                // cut short at the end
      {"\xC3(", u"\u00C3("},                              // bad continuation
      {"\xC0\xAF", u"\u00C0\u00AF"},                      // overlong
      {"\xED\xA0\x80", u"\u00ED\u00A0\u20AC"},            // encoded surrogate
      {"\xF4\x90\x80\x80", u"\u00F4\u0090\u20AC\u20AC"},  // past U+10FFFF
      {"ok\xC3\xA9\xE9", u"ok\u00E9\u00E9"},              // valid and invalid side by side
  };
  // Each byte of a failing sequence is read on its own as a Windows-1252 character, so
  // continuation bytes go through the 0x80..0x9F table too, while a valid sequence right after a
  // bad byte still decodes as UTF-8.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected) << c.bytes;
}

TEST(TextUtils, UnpairedSurrogatesBecomeReplacementCharacter) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'a'}),
            "\xEF\xBF\xBD"
            "a");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDC00}), "\xEF\xBF\xBD");
  // A low surrogate ahead of a high one does not pair, so each becomes its own replacement.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(TextUtils, Cp1252HighControlRange) {
  // The published Windows-1252 table for 0x80..0x9F; the five holes are the C1 controls.
  const char16_t expected[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (int b = 0x80; b <= 0x9F; ++b) {
    std::string byte(1, static_cast<char>(b));
    // Going through UTF-16 checks the code unit rather than the UTF-8 bytes; b = 0x80 is compared
    // with expected[0].
    EXPECT_EQ(Utf8ToUtf16(Cp1252ToUtf8(byte)), std::u16string(1, expected[b - 0x80])) << b;
  }
}

TEST(TextUtils, Cp1252EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    // All 256 bytes must survive, the five C1 holes included, which the table above maps to code
    // points of the same value.
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(byte)), byte) << b;
  }
  EXPECT_EQ(Cp1252ToUtf8("\xE9\xA0"), "\xC3\xA9\xC2\xA0");
}

TEST(TextUtils, Utf8ToCp1252ReplacesMissingCharacters) {
  struct Case {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xE2\x82\xAC", "\x80"},   // euro sign
      {"\xC5\x93", "\x9C"},       // oe ligature
      {"\xE6\x97\xA5", "?"},      // CJK
      {"\xF0\x9F\x98\x80", "?"},  // astral: one character, one '?'
      {"\xC2\x80", "?"},          // U+0080 has no byte of its own
      {"a\xE9z", "a\xE9z"},       // stray byte already Windows-1252
  };
  // A character with no Windows-1252 byte turns into a single '?', while a lone byte that is not
  // valid UTF-8 passes through unchanged.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.ansi) << c.utf8;
}

TEST(TextUtils, SourceBytesAreOneEncodingOrTheOther) {
  EXPECT_TRUE(IsValidUtf8("caf\xC3\xA9"));
  EXPECT_FALSE(IsValidUtf8("caf\xE9"));
  EXPECT_FALSE(IsValidUtf8("\xEF\xBF"));
  EXPECT_EQ(SourceBytesToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // One stray byte makes the whole file Windows-1252, the valid-looking pair included.
  EXPECT_EQ(SourceBytesToUtf8("\xC3\xA9\xE9"), "\xC3\x83\xC2\xA9\xC3\xA9");
}

TEST(TextUtils, ByteOrderMarksDecideTheEncoding) {
  using namespace std::string_literals;
  // The s suffix builds a std::string with its full length, keeping the zero bytes of the UTF-16
  // cases that a const char* would end at.
  const struct {
    std::string bytes, utf8;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "class A",
       "class A"},  // UTF-8 mark dropped
      {"\xEF\xBB\xBF"
       "caf\xE9",
       "caf\xC3\xA9"},  // dropped, the rest Windows-1252
      {"\xFF\xFE"
       "c\0\xE9\0\n\0"s,
       "c\xC3\xA9\n"},  // UTF-16 little-endian
      {"\xFE\xFF"
       "\0c\x03\xA9\xD8\x3D\xDE\x00"s,
       "c\xCE\xA9\xF0\x9F\x98\x80"},  // big-endian, pair
      {"\xFF\xFE"
       "a\0b"s,
       "a\xEF\xBF\xBD"},  // odd last byte: a replacement
      {"\xFF\xFE", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceBytesToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(TextUtils, CaseInsensitiveComparison) {
  EXPECT_TRUE(SameText("clWindowText", "CLWINDOWTEXT"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_FALSE(SameText("\xC3\xA4", "\xC3\x84"));  // non-ASCII letters are not folded
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  EXPECT_LT(CompareText("ab", "ABC"), 0);
  // '_' is 0x5F and 'Z' is 0x5A, so with letters raised to upper case the underscore sorts after
  // z.
  EXPECT_GT(CompareText("_", "z"), 0);  // letters compare as upper case
  EXPECT_EQ(LowerCase("MiXeD \xC3\x84"), "mixed \xC3\x84");
  EXPECT_EQ(UpperCase("MiXeD \xC3\xA4"), "MIXED \xC3\xA4");
}

TEST(TextUtils, TrimRemovesBlanksAndControlsOnly) {
  EXPECT_EQ(Trim(" \t\x01 a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  // The cases trim space, tab, 0x01, CR, LF and NUL, but 0xA0 is not treated as a blank.
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
}

TEST(TextUtils, TryStrToInt) {
  // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in int, so the
  // literal -2147483648 would not have type int.
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"42", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {"$FF", true, 255},
      {"0x10", true, 16},
      {"0XfF", true, 255},
      {"$FFFFFFFF", true, -1},
      {"$FF000008", true, -16777208},
      {"-$10", true, -16},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"$100000000", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"$", false, 0},
      {"0x", false, 0},
      {"12abc", false, 0},
      {" 5", false, 0},
      {"5 ", false, 0},
      {"True", false, 0},
      {"1.5", false, 0},
  };
  // Eight hex digits wrap into the signed range, "$FFFFFFFF" to -1 and "$FF000008" to 4278190088 -
  // 4294967296 = -16777208, while a ninth digit or a decimal past the int range fails.
  for (const auto& c : cases) {
    // The sentinel shows that a failed parse leaves the output untouched.
    int value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text;
  }
}

}  // namespace
