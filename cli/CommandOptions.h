// The options of quillmark-cli's commands as tables: each command parses its arguments and prints
// its help from the same table, so the help cannot leave an option out or name one that no
// longer exists. An option the table lacks is answered with the nearest one it has.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TCommandOption {
  std::string Short;  // "-o"; empty when the option has no short form
  std::string Long;   // "--output"
  std::string Value;  // what the option takes, for the help ("OUTPUT"); empty for a switch
  std::string Help;   // one paragraph, wrapped by the help
};

// The option an argument names ("-o" or "--output"); null when none does.
const TCommandOption* FindCommandOption(std::span<const TCommandOption> options,
                                        std::string_view argument);

// An option's line of the help with its text broken at blanks into lines of at most 80
// characters that start in column 24.
std::string OptionHelp(const std::string& option, const std::string& text);
// The lines of every option of the table, in its order.
std::string OptionsHelp(std::span<const TCommandOption> options);

// Every name of the table, short and long, in its order.
std::vector<std::string> OptionNames(std::span<const TCommandOption> options);

// The candidate closest to `given` by edit distance (a swap of two neighbouring characters counts
// as one edit), or one that `given` begins at least three characters of; empty when none comes
// close enough to be a likely slip. The first of equally close candidates wins.
std::string NearestWord(std::string_view given, const std::vector<std::string>& candidates);

// "unknown option '--scehme' for convert; did you mean '--scheme'? (try convert --help)"; the
// question is left out when no candidate is near.
std::string UnknownOptionMessage(const std::string& given, const std::string& command,
                                 const std::vector<std::string>& candidates);
