/*
 * Looks an argument up in a command's option table and lays out the table's help. It also turns a
 * mistyped option into a suggestion: OptionNames gives the list that NearestWord searches, first
 * for a candidate beginning with at least three given characters and then by an edit distance
 * small enough to be a slip. UnknownOptionMessage wraps that result in the error line.
 */
#include "CommandOptions.h"

#include <algorithm>

const TCommandOption* FindCommandOption(std::span<const TCommandOption> options,
                                        std::string_view argument) {
  // The short form is compared only when it exists, so an empty argument never matches an option
  // that has none.
  for (const TCommandOption& o : options)
    if (argument == o.Long || (!o.Short.empty() && argument == o.Short)) return &o;
  return nullptr;
}

std::string OptionHelp(const std::string& option, const std::string& text) {
  constexpr std::size_t kIndent = 24, kWidth = 80;
  std::string out, line = "  " + option;
  // An option too long for its column gets a line of its own.
  if (line.size() + 2 > kIndent) {
    out = line + "\n";
    line.clear();
  }
  // Pads to column 24; after the option was moved, this is 24 blanks.
  line.resize(kIndent, ' ');
  bool lineEmpty = true;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A word goes to the next line only when the line already holds one, so a word longer than the
    // width is placed alone and never broken.
    if (!lineEmpty && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = std::string(kIndent, ' ');
      lineEmpty = true;
    }
    line += (lineEmpty ? "" : " ") + word;
    lineEmpty = false;
    // At the last word end equals text.size(), so start passes the end and the loop stops.
    start = end + 1;
  }
  return out + line + "\n";
}

std::string OptionsHelp(std::span<const TCommandOption> options) {
  std::string out;
  for (const TCommandOption& o : options) {
    // For example "-o, --output OUTPUT".
    std::string names = o.Short.empty() ? o.Long : o.Short + ", " + o.Long;
    if (!o.Value.empty()) names += " " + o.Value;
    out += OptionHelp(names, o.Help);
  }
  return out;
}

std::vector<std::string> OptionNames(std::span<const TCommandOption> options) {
  std::vector<std::string> names;
  for (const TCommandOption& o : options) {
    if (!o.Short.empty()) names.push_back(o.Short);
    names.push_back(o.Long);
  }
  return names;
}

namespace {

// Edit distance with neighbouring swaps (optimal string alignment), two rows and the one before.
std::size_t Distance(std::string_view a, std::string_view b) {
  // before, previous and row hold the rows for i-2, i-1 and i. The swaps shift them down, and
  // row's old storage is fully rewritten on the next pass. Example: "--scehme" to "--scheme" costs
  // 1 through the swap check.
  std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(row);
  }
  // With an empty a no row is computed, and the initial row gives b.size().
  return previous[b.size()];
}

// The part of a name after its dashes: "scheme" of "--scheme".
std::string_view Bare(std::string_view name) {
  // A name of only dashes yields npos, clamped to the size, so the result is empty.
  return name.substr(std::min(name.find_first_not_of('-'), name.size()));
}

}  // namespace

std::string NearestWord(std::string_view given, const std::vector<std::string>& candidates) {
  // A value glued on with "=" is not part of the name.
  given = given.substr(0, given.find('='));
  const std::string_view bare = Bare(given);
  // Table order decides a prefix match, e.g. "--sch" returns the first option whose bare name
  // starts with "sch".
  if (bare.size() >= 3)
    for (const std::string& c : candidates)
      if (Bare(c).starts_with(bare)) return c;
  std::string best;
  std::size_t bestDistance = 0;
  for (const std::string& c : candidates) {
    // Distance is taken on the whole name with its dashes, so "-scheme" against "--scheme" is 1.
    const std::size_t d = Distance(given, c);
    // A slip, not another word: one edit in a short name, at most two in a long one.
    const std::size_t allowed = std::min<std::size_t>(2, (Bare(c).size() + 1) / 3);
    // d > 0 leaves out an exact match; the strict < keeps the first of equally close candidates.
    if (d > 0 && d <= allowed && (best.empty() || d < bestDistance)) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

std::string UnknownOptionMessage(const std::string& given, const std::string& command,
                                 const std::vector<std::string>& candidates) {
  std::string message = "unknown option '" + given + "' for " + command;
  if (const std::string nearest = NearestWord(given, candidates); !nearest.empty())
    message += "; did you mean '" + nearest + "'?";
  return message + " (try " + command + " --help)";
}
