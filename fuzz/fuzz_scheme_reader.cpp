// Arbitrary bytes as a scheme file: a load either succeeds and leaves a scheme that prepares and
// writes back, or fails with an exception and changes nothing.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "dcSyntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TSyntaxParser parser;
  try {
    parser.SyntaxScheme().LoadFromText(text, "fuzz.sch");
  } catch (const std::exception&) {
    return 0;
  }
  std::string saved = parser.SyntaxScheme().SaveToText();
  TSyntaxScheme again;
  again.LoadFromText(saved, "saved.sch");  // what we write we must read
  std::string styles;
  std::string line = "abc 123 /* x */ \"s\" <b>";
  parser.InitStyleString(0, line, styles);
  parser.ParseLine(line, 0, styles);
  return 0;
}
