/*
 * Parses a command-line colour written as #RRGGBB into a TColor and rejects every other spelling,
 * naming the option.
 */
#include "CliValues.h"

#include <cstdint>
#include <stdexcept>

TColor ParseCliColor(const std::string& text, const std::string& option) {
  if (text.size() == 7 && text[0] == '#' &&
      text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
    // Exactly six hex digits, so stoul cannot fail and fits 24 bits: "#1A2B3C" gives 0x1A2B3C,
    // split into red 0x1A, green 0x2B and blue 0x3C.
    const unsigned v = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    return RGB(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xFF),
               static_cast<std::uint8_t>(v & 0xFF));
  }
  throw std::invalid_argument(option + " takes a colour as #RRGGBB, not '" + text + "'");
}
