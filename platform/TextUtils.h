// Text helpers: encodings, ASCII case-insensitive comparison, trimming.
#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16. Invalid UTF-8 sequences decode byte by byte as Windows-1252; unpaired
// surrogates encode as U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
// Appends one code point (at most U+10FFFF, not a surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// Windows-1252 ("the system ANSI code page") <-> UTF-8. Characters that Windows-1252 lacks
// become '?'. The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls.
std::string Cp1252ToUtf8(std::string_view ansi);
std::string Utf8ToCp1252(std::string_view utf8);
// One character each way; a code point Windows-1252 lacks becomes '?'.
char32_t Cp1252ToCodePoint(unsigned char b);
char CodePointToCp1252(char32_t cp);
// One byte per UTF-16 unit ('?' where Windows-1252 has no character, surrogates included);
// false when any unit had to become '?'.
bool Utf16ToCp1252Exact(std::u16string_view text, std::string& out);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// Source text as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16 with a byte-order mark (either
// order) is decoded, valid UTF-8 stays as it is, and anything else is taken as Windows-1252.
std::string SourceBytesToUtf8(std::string_view bytes);

// Comparison without regard to the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
std::string LowerCase(std::string_view s);  // ASCII letters only
std::string UpperCase(std::string_view s);  // ASCII letters only

// A 32-bit integer as settings files hold it: an optional sign, then decimal digits or
// hexadecimal digits after "$" or "0x". Hexadecimal is a bit pattern, so "$FFFFFFFF" is -1.
// False (value untouched) for anything else, blanks and values out of range included.
bool TryStrToInt(std::string_view s, int& value);

// Removes characters up to and including the blank (control characters too) at the ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
