// Arbitrary bytes as a font file: the table directory, single tables and a face rebuilt as a
// standalone font are read with every offset checked; malformed data raises EFontError only.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view file(reinterpret_cast<const char*>(data), size);
  for (unsigned face = 0; face < 3; ++face) {
    try {
      ReadSfntDirectory(file, face);
      SfntTable(file, face, "name");
      SfntTable(file, face, "OS/2");
      const std::string standalone = SfntFaceAsStandalone(file, face);
      ReadSfntDirectory(standalone, 0);  // what we rebuild must read back
    } catch (const EFontError&) {
    }
  }
  return 0;
}
