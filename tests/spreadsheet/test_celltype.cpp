// Numbers in cell text: which texts become number cells, and the values they are written with.
#include <gtest/gtest.h>

#include "gtSpdCellType.h"

namespace {

// One row of the type table: a cell text and the cell-type constant that CellTypeOf must return
// for it under a default TgtSheetLocale.
struct TypeCase {
  const char* text;
  std::uint8_t type;
};

class CellTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(CellTypes, FollowTheText) {
  // The text is streamed into the failure message because the generated case names are only
  // indices and would not show which input broke.
  EXPECT_EQ(CellTypeOf(GetParam().text, TgtSheetLocale{}), GetParam().type) << GetParam().text;
}

// Cases are named by their place in the list, so "Case0" is "12" and "Case11" is "1,23", the first
// of the grouping cases that must stay text.
INSTANTIATE_TEST_SUITE_P(
    DefaultSeparators, CellTypes,
    ::testing::Values(
        TypeCase{"12", ctInteger}, TypeCase{"-12", ctInteger}, TypeCase{"+7", ctInteger},
        TypeCase{"1,234", ctInteger}, TypeCase{"1,234.50", ctFloat}, TypeCase{"3.14", ctFloat},
        TypeCase{".5", ctFloat}, TypeCase{"1e5", ctFloat}, TypeCase{"1E-3", ctFloat},
        TypeCase{"(12)", ctInteger}, TypeCase{"(1.5)", ctFloat},
        // Grouping that is not plausible stays text.
        TypeCase{"1,23", ctText}, TypeCase{"1,2345", ctText}, TypeCase{"1.5,000", ctText},
        // A number may not end in a sign or an exponent mark.
        TypeCase{"1e", ctText}, TypeCase{"12-", ctText}, TypeCase{"5+", ctText},
        TypeCase{"$12.50", ctCurrency}, TypeCase{"$1,000", ctCurrency}, TypeCase{"$", ctText},
        TypeCase{"12:30", ctTime}, TypeCase{"23:59:59", ctTime}, TypeCase{"1:05 PM", ctTime},
        TypeCase{"24:00", ctText}, TypeCase{"0x1F", ctText}, TypeCase{"10L", ctText},
        TypeCase{"1.0f", ctText}, TypeCase{"int", ctText}, TypeCase{"", ctText},
        TypeCase{"-", ctText}, TypeCase{"1e999", ctText}, TypeCase{"case 1:", ctText}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// The default locale types "(12)" as an integer; changing only DateSeparator to '.' turns the same
// text into a label.
TEST(CellTypes, ParenthesesNeedADateSeparatorOfItsOwn) {
  TgtSheetLocale l;
  l.DateSeparator = '.';
  EXPECT_EQ(CellTypeOf("(12)", l), ctText);
}

// With the separators swapped, '.' groups thousands and ',' marks the decimals, so both the type
// and the value follow the locale: "1.234,5" is a float worth 1234.5.
TEST(CellTypes, CommaDecimalLocale) {
  TgtSheetLocale l;
  l.ThousandSeparator = '.';
  l.DecimalSeparator = ',';
  l.DateSeparator = '-';
  EXPECT_EQ(CellTypeOf("1.234,5", l), ctFloat);
  EXPECT_DOUBLE_EQ(NumberText("1.234,5", l), 1234.5);
}

struct ValueCase {
  const char* text;
  double value;
};

class NumberTexts : public ::testing::TestWithParam<ValueCase> {};

TEST_P(NumberTexts, KeepDigitsSignsAndExponents) {
  EXPECT_DOUBLE_EQ(NumberText(GetParam().text, TgtSheetLocale{}), GetParam().value)
      << GetParam().text;
}

// Spaces around " -12 " are ignored, "$12.50" loses its currency sign and gives 12.5, and a text
// with no number in it, "abc", gives 0.
INSTANTIATE_TEST_SUITE_P(DefaultSeparators, NumberTexts,
                         ::testing::Values(ValueCase{"1,234.50", 1234.5}, ValueCase{" -12 ", -12},
                                           ValueCase{"$12.50", 12.5}, ValueCase{"1e5", 100000},
                                           ValueCase{"2E-2", 0.02}, ValueCase{"+3", 3},
                                           ValueCase{"abc", 0}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

}  // namespace
