/*
 * Decides what a cell's text holds (integer, float, currency, time or plain text) and reads its
 * numeric value, taking every separator from a TgtSheetLocale. CellTypeOf first drops plausible
 * thousands separators, rewrites a parenthesised amount as a negative one, and then tries the
 * strict number syntax of TryTextToFloat, a currency prefix and TryTextToTime in that order.
 * NumberText is looser: it keeps only the characters a number can use and reads as much of them as
 * forms a number, so it gives a value for any text that CellTypeOf called a number.
 */
#include "gtSpdCellType.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Separators are removed only when grouping is plausible: "1,234.5" becomes "1234.5", while "1,23"
// and "12.5,000" are left unchanged and then fail as numbers.
std::string WithoutThousands(std::string_view text, const TgtSheetLocale& l) {
  const char t = l.ThousandSeparator, d = l.DecimalSeparator, s = l.DateSeparator;
  std::string out(text);
  // When the thousands and decimal separators are the same character there is no telling them
  // apart, so nothing is removed.
  if (t == d) return out;
  const auto firstD = out.find(d);
  const auto lastT = out.rfind(t);
  if (lastT == std::string::npos) return out;
  // Grouping is plausible: no separator in the fraction, and the last one followed by exactly
  // three digits.
  if (firstD != std::string::npos && lastT > firstD) return out;
  std::size_t digits = 0;
  for (std::size_t i = lastT + 1; i < out.size() && IsDigit(out[i]); ++i) ++digits;
  if (digits != 3) return out;
  // With the date separator equal to the decimal separator, two or more of them indicate a date,
  // not a grouped number: "1,234.5.6" is left unchanged.
  if (s == d) {
    std::size_t count = 0;
    for (char c : out) count += c == s;
    if (count >= 2) return out;
  }
  std::string r;
  for (char c : out)
    if (c != t) r += c;
  return r;
}

}  // namespace

bool TryTextToFloat(std::string_view text, char decimalSeparator, double* value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  // The text is copied with a '.' decimal point so from_chars can read it whatever the locale:
  // "-1,5e3" with ',' becomes "-1.5e3".
  std::string canonical;
  // A '+' is dropped here because from_chars does not accept a leading plus.
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') canonical += '-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < n && IsDigit(text[i])) canonical += text[i++], ++mantissaDigits;
  if (i < n && text[i] == decimalSeparator) {
    canonical += '.';
    ++i;
    while (i < n && IsDigit(text[i])) canonical += text[i++], ++mantissaDigits;
  }
  // Digits on either side of the separator count, so ".5" and "5." are accepted but "." and "-"
  // are not.
  if (mantissaDigits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    // An exponent mark without digits is taken as exponent 0, as the platform's converter does;
    // the cell-type rules then refuse such texts by their last character.
    ++i;
    std::string exponent = "e";
    if (i < n && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    std::size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) exponent += text[i++], ++expDigits;
    if (expDigits > 0) canonical += exponent;
  }
  // Anything left over, such as a second separator or letters, makes the text fail.
  if (i != n) return false;
  double v = 0;
  const auto r = std::from_chars(canonical.data(), canonical.data() + canonical.size(), v);
  // Overflow, and with from_chars also underflow such as "1e-400", report out of range and are
  // refused.
  if (r.ec == std::errc::result_out_of_range) return false;
  if (r.ec != std::errc() || !std::isfinite(v)) return false;
  if (value) *value = v;
  return true;
}

bool TryTextToTime(std::string_view text, char sep) {
  std::string_view body = text;
  bool ampm = false;
  auto endsWith = [&](std::string_view suffix) {
    if (body.size() < suffix.size()) return false;
    for (std::size_t k = 0; k < suffix.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(body[body.size() - suffix.size() + k])) !=
          suffix[k])
        return false;
    return true;
  };
  // The suffix is matched case-insensitively, and blanks before it are removed: "9:05 pm" leaves
  // "9:05".
  if (endsWith("AM") || endsWith("PM")) {
    ampm = true;
    body.remove_suffix(2);
    while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  }
  int parts[3] = {0, 0, 0};
  int count = 0;
  std::size_t i = 0;
  // Up to three groups of one to four digits are read, separated by the time separator; "0009:05"
  // still reads as 9 and 5.
  while (count < 3) {
    std::size_t digits = 0;
    int v = 0;
    while (i < body.size() && IsDigit(body[i]) && digits < 4)
      v = v * 10 + (body[i++] - '0'), ++digits;
    if (digits == 0) return false;
    parts[count++] = v;
    if (i < body.size() && body[i] == sep) {
      ++i;
      continue;
    }
    break;
  }
  // A fraction of one to three digits is allowed only after seconds: "12:30:15.250" passes,
  // "12:30.5" does not.
  if (count == 3 && i < body.size() && body[i] == '.') {
    ++i;
    std::size_t digits = 0;
    while (i < body.size() && IsDigit(body[i])) ++i, ++digits;
    if (digits == 0 || digits > 3) return false;
  }
  // At least hours and minutes are needed, and nothing may follow, so "1:2:3:4" fails at the
  // fourth group.
  if (i != body.size() || count < 2) return false;
  // Hours go from 1 to 12 with AM/PM and from 0 to 23 otherwise; seconds missing from the text
  // stay 0.
  if (ampm ? (parts[0] < 1 || parts[0] > 12) : parts[0] > 23) return false;
  return parts[1] <= 59 && parts[2] <= 59;
}

std::uint8_t CellTypeOf(std::string_view text, const TgtSheetLocale& l) {
  std::string s = WithoutThousands(text, l);
  // "(12.5)" turns into "-12.5", but only when the date separator differs from the other two
  // separators.
  if (l.DateSeparator != l.ThousandSeparator && l.DateSeparator != l.DecimalSeparator &&
      s.size() >= 2 && s.front() == '(' && s.back() == ')')
    s = "-" + s.substr(1, s.size() - 2);
  if (s.empty()) return ctText;
  const char last = s.back();
  // TryTextToFloat takes "1e" and "1e+" as valid numbers, so texts ending in a sign or exponent
  // mark are sent back to ctText here.
  const bool badEnd = last == '+' || last == '-' || last == 'e' || last == 'E';
  if (TryTextToFloat(s, l.DecimalSeparator, nullptr)) {
    if (badEnd) return ctText;
    // A decimal separator or an exponent makes a float: "4.0" and "4e2" are floats, "42" is an
    // integer.
    if (s.find(l.DecimalSeparator) != std::string::npos) return ctFloat;
    return s.find_first_of("eE") != std::string::npos ? ctFloat : ctInteger;
  }
  const std::string& cur = l.CurrencyString;
  // The currency string must start the text and be followed by at least one character; the rest
  // must be a strict number below the bound.
  if (!cur.empty() && s.size() > cur.size() && s.compare(0, cur.size(), cur) == 0) {
    double v = 0;
    if (TryTextToFloat(std::string_view(s).substr(cur.size()), l.DecimalSeparator, &v) &&
        std::fabs(v) < 922337203685477.0)
      return ctCurrency;
  }
  if (TryTextToTime(s, l.TimeSeparator)) return ctTime;
  return ctText;
}

// For example "$1,234.50" keeps "1234.50" and gives 1234.5, because currency signs, thousands
// separators and parentheses are dropped.
double NumberText(std::string_view text, const TgtSheetLocale& l) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  const std::string_view t = text.substr(b, e - b);
  std::string kept;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (IsDigit(c) || c == '+' || c == '-' || c == l.DecimalSeparator) {
      kept += c == l.DecimalSeparator ? '.' : c;
    } else if (c == 'e' || c == 'E') {
      kept += 'e';
      // An exponent mark without a sign gets '+', and a mark left without digits makes the read
      // fail: "e5" becomes "e+5" and gives 0.
      const bool signed_ = i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-');
      if (!signed_) kept += '+';
    }
  }
  // What is left is read as far as it makes a number.
  double v = 0;
  const char* first = kept.data();
  if (!kept.empty() && kept[0] == '+') ++first;
  // from_chars stops at the first character it cannot use, so "1-2" gives 1; overflow or no number
  // at all gives 0.
  const auto r = std::from_chars(first, kept.data() + kept.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0;
  return v;
}
