// Arbitrary bytes as a Flate stream: inflation either succeeds within its output cap or raises
// EZlibError; what it gives back deflates and inflates to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    const std::string plain = InflateBytes(input, 1 << 20);
    if (InflateBytes(DeflateBytes(plain, 6), 1 << 21) != plain) std::abort();
  } catch (const EZlibError&) {
  }
  return 0;
}
