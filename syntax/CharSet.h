// A set of byte characters, and the compact string form schemes store such sets in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TCharSet {
 public:
  constexpr TCharSet() = default;

  constexpr bool Contains(std::uint8_t c) const { return (words_[c >> 6] >> (c & 63)) & 1; }
  constexpr void Include(std::uint8_t c) { words_[c >> 6] |= std::uint64_t{1} << (c & 63); }
  constexpr void Exclude(std::uint8_t c) { words_[c >> 6] &= ~(std::uint64_t{1} << (c & 63)); }
  constexpr void IncludeRange(std::uint8_t first, std::uint8_t last) {
    for (unsigned c = first; c <= last; ++c) Include(static_cast<std::uint8_t>(c));
  }
  void IncludeAll(std::string_view chars) {
    for (char c : chars) Include(static_cast<std::uint8_t>(c));
  }
  constexpr bool Empty() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }

  constexpr TCharSet& operator|=(const TCharSet& o) {
    for (int i = 0; i < 4; ++i) words_[i] |= o.words_[i];
    return *this;
  }
  constexpr TCharSet operator-(const TCharSet& o) const {
    TCharSet r = *this;
    for (int i = 0; i < 4; ++i) r.words_[i] &= ~o.words_[i];
    return r;
  }
  constexpr bool operator==(const TCharSet&) const = default;

 private:
  std::array<std::uint64_t, 4> words_{};
};

// Runs of consecutive members written as "first-last", a leading '\' or '-' escaped with '\':
// the set {'-'} is "\-", the letters and underscore are "A-Z_a-z".
std::string CharSetToString(const TCharSet& set);
// Reads that form: "\x" adds x, "-x" adds the range from the previous character to x.
TCharSet StringToCharSet(std::string_view text);

// Identifier sets of a new block: A..Z, '_', a..z may start an identifier, digits continue it.
TCharSet DefaultFirstIdentChars();
TCharSet DefaultOtherIdentChars();
