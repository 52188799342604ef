// libFuzzer target for the object-description text reader. Any input must either parse or raise
// EObjectTextError; whatever parses must survive a write and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ObjectText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TOTObject object;
  try {
    object = ParseObjectText(text);
  } catch (const EObjectTextError&) {
    return 0;
  }
  // The reader only produces trees the writer can express, so from here on nothing may throw.
  std::string written = WriteObjectText(object);
  TOTObject again = ParseObjectText(written);
  if (!SameContent(object, again)) std::abort();
  if (WriteObjectText(again) != written) std::abort();
  return 0;
}
