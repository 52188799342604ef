// Flate compression as the PDF engine speaks of it: its Compression property with the level
// mapping, CompressStream, and the filter classes. The zlib work itself is Deflate.h's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Deflate.h"

enum class TgtCompressionLevel { clFastest, clNormal, clMaxCompress };

// The PDF engine's Compression property.
struct TgtCompression {
  bool Enabled = true;
  TgtCompressionLevel Level = TgtCompressionLevel::clMaxCompress;
};

// The zlib level for a compression level: clFastest is 1, clNormal 6 and clMaxCompress 9, so
// each name means what it says (no compression at all is Enabled = false).
int ZlibLevel(TgtCompressionLevel level);

// Appends source to destination: deflated in the zlib format at the level's zlib level when
// enabled, copied otherwise. Returns the number of bytes appended.
std::size_t CompressStream(std::string_view source, std::string& destination,
                           TgtCompressionLevel level, bool enabled);

// The filter interface: the base encodes to nothing and decodes to nothing.
class TgtFilter {
 public:
  virtual ~TgtFilter() = default;
  // level is a zlib level for the Flate filter (-1..9).
  virtual std::string EncodeString(std::string_view source, int level) const;
  virtual std::string DecodeString(std::string_view source,
                                   std::size_t maxOutput = kDefaultInflateLimit) const;
};

class TgtFlateFilter : public TgtFilter {
 public:
  std::string EncodeString(std::string_view source, int level) const override;
  std::string DecodeString(std::string_view source,
                           std::size_t maxOutput = kDefaultInflateLimit) const override;
};
