// Recognising numbers in cell text, and reading them, with separators that come from one place
// (TgtSheetLocale) rather than from the machine's locale, so outputs are the same everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TgtSheetLocale {
  char ThousandSeparator = ',';
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string CurrencyString = "$";
};

// Cell types: 0..4 come from the text; 5 and 6 only from cells set directly.
enum TgtCellType : std::uint8_t {
  ctText = 0,
  ctInteger = 1,
  ctFloat = 2,
  ctCurrency = 3,
  ctTime = 4,
  ctDate = 5,
  ctDateTime = 6
};

// The type of a (trimmed, 8-bit) cell text.
std::uint8_t CellTypeOf(std::string_view text, const TgtSheetLocale& locale);

// The value a number cell is written with: the text reduced to signs, digits, exponent marks
// and the decimal separator. 0 when nothing of a number is left.
double NumberText(std::string_view text, const TgtSheetLocale& locale);

// Strict number syntax: optional sign, digits with one optional decimal separator (at least one
// digit), optional exponent mark with optional sign and digits. *value gets the number.
bool TryTextToFloat(std::string_view text, char decimalSeparator, double* value);
// h:m[:s[.ms]] with an optional AM/PM suffix.
bool TryTextToTime(std::string_view text, char timeSeparator);
