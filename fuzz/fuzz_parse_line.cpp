// Arbitrary text through the tokenizer with every bundled scheme, line after line with the state
// carried over as an editor carries it. Every line must keep exactly one style per character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "TokenDump.h"
#include "dcSyntax.h"

namespace {

TSyntaxParser* Load(const char* name) {
  auto* parser = new TSyntaxParser;  // lives for the whole run
  parser->SyntaxScheme().LoadFromFile(std::string(QUILLMARK_SOURCE_DIR) + "/data/" + name);
  parser->SetUseGlobalOptions(true);
  return parser;
}

void Scan(TSyntaxParser& parser, std::string_view text, std::uint32_t firstState) {
  std::uint32_t state = firstState;
  std::string styles;
  for (auto line : SplitLines(text)) {
    parser.InitStyleString(0, line, styles);
    state = parser.ParseLine(line, state, styles);
    if (styles.size() != line.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TSyntaxParser* const parsers[] = {
      Load("java.sch"),   Load("html.sch"),   Load("c.sch"),
      Load("cpp.sch"),    Load("csharp.sch"), Load("javascript.sch"),
      Load("python.sch"), Load("xml.sch"),    Load("sql.sch"),
  };
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::uint32_t state = 0;
  if (size >= 4) {  // the first bytes double as an arbitrary start state
    state =
        data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  }
  for (TSyntaxParser* parser : parsers) {
    Scan(*parser, text, 0);
    Scan(*parser, text, state);
  }
  return 0;
}
