/*
 * Converts byte-character sets to and from a compact text of single members and "first-last" runs,
 * and builds the default identifier sets. The writer escapes '\' and '-' where they start a run so
 * that the reader takes them as members.
 */
#include "CharSet.h"

std::string CharSetToString(const TCharSet& set) {
  std::string out;
  unsigned c = 0;
  while (c < 256) {
    if (!set.Contains(static_cast<std::uint8_t>(c))) {
      ++c;
      continue;
    }
    // Extends the run while the next byte is also a member. For the set A..Z, c=65 and last=90
    // give "A-Z", and scanning resumes at 91.
    unsigned last = c;
    while (last + 1 < 256 && set.Contains(static_cast<std::uint8_t>(last + 1))) ++last;
    if (c == '\\' || c == '-') out += '\\';
    out += static_cast<char>(c);
    if (last > c) {
      out += '-';
      out += static_cast<char>(last);
    }
    c = last + 1;
  }
  return out;
}

TCharSet StringToCharSet(std::string_view text) {
  TCharSet set;
  std::uint8_t previous = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<std::uint8_t>(text[i]);
    if (c == '\\' && i + 1 < text.size()) {
      previous = static_cast<std::uint8_t>(text[++i]);
      set.Include(previous);
    } else if (c == '-' && i + 1 < text.size()) {
      auto last = static_cast<std::uint8_t>(text[++i]);
      // A range whose end lies below the previous character adds nothing. An escaped character
      // also counts as the previous one, so "\--/" adds '-' through '/'.
      if (last >= previous) set.IncludeRange(previous, last);
    } else {
      set.Include(c);
      previous = c;
    }
  }
  return set;
}

TCharSet DefaultFirstIdentChars() {
  TCharSet s;
  s.IncludeRange('A', 'Z');
  s.Include('_');
  s.IncludeRange('a', 'z');
  return s;
}

TCharSet DefaultOtherIdentChars() {
  TCharSet s = DefaultFirstIdentChars();
  s.IncludeRange('0', '9');
  return s;
}
