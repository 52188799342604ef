/*
 * Checks that character sets turn into text and read back the same. Ranges are written as
 * first-last, and a lone '-' or '\' is escaped with a backslash. The reading rules for odd input
 * are checked too. Of and Range build the expected sets, so each case compares a whole set.
 */
#include <gtest/gtest.h>

#include "CharSet.h"

namespace {

TCharSet Of(std::initializer_list<int> chars) {
  TCharSet s;
  for (int c : chars) s.Include(static_cast<std::uint8_t>(c));
  return s;
}

TCharSet Range(int first, int last) {
  TCharSet s;
  s.IncludeRange(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(last));
  return s;
}

}  // namespace

TEST(CharSetStrings, WriteAndReadBack) {
  struct Case {
    TCharSet set;
    std::string text;
  };
  TCharSet letters = DefaultFirstIdentChars();
  TCharSet high = Range(128, 255);
  high.Include('$');
  const Case cases[] = {
      {letters, "A-Z_a-z"},       {Of({'-'}), "\\-"},
      {Of({'\\'}), "\\\\"},       {Range('-', '/'), "\\--/"},
      {Range('Z', '\\'), "Z-\\"}, {Of({'a', 'c'}), "ac"},
      {Range('a', 'b'), "a-b"},   {high, std::string("$\x80-\xFF")},
      {TCharSet(), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharSetToString(c.set), c.text);
    EXPECT_EQ(StringToCharSet(c.text), c.set) << c.text;
  }
}

TEST(CharSetStrings, ReadingRules) {
  EXPECT_EQ(StringToCharSet("-\x03"), Range(0, 3)) << "a range at the start runs from #0";
  EXPECT_EQ(StringToCharSet("z-a"), Of({'z'})) << "a backward range adds nothing";
  EXPECT_EQ(StringToCharSet("a-cx-z"), Of({'a', 'b', 'c', 'x', 'y', 'z'}));
  EXPECT_EQ(StringToCharSet("a-c-e"), Range('a', 'e')) << "the range end does not become previous";
}
