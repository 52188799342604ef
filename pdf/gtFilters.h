// Flate compression for the page formats: the PDF engine's CompressStream with its level mapping,
// and the small filter classes the PNG engine and the engine base use. Everything works on byte
// strings (std::string holds bytes, not text).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

enum class TgtCompressionLevel { clFastest, clNormal, clMaxCompress };

// The PDF engine's Compression property.
struct TgtCompression {
  bool Enabled = true;
  TgtCompressionLevel Level = TgtCompressionLevel::clMaxCompress;
};

// Raised when zlib reports an error, and when data to inflate is malformed, truncated or would
// inflate beyond the caller's limit. The message names the reason and, for inflation, the input
// offset at which zlib stopped.
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The zlib level for a compression level: clFastest stores (0), clNormal is 1, clMaxCompress is
// zlib's default (-1, which zlib treats as 6).
int ZlibLevel(TgtCompressionLevel level);

// Appends source to destination: deflated in the zlib format at the level's zlib level when
// enabled, copied otherwise. Returns the number of bytes appended.
std::size_t CompressStream(std::string_view source, std::string& destination,
                           TgtCompressionLevel level, bool enabled);

// Deflates bytes in the zlib format at a zlib level (-1..9).
std::string DeflateBytes(std::string_view source, int zlibLevel);

// What inflating is allowed to produce unless the caller says otherwise: far more than any
// stream this system writes, small enough that a hostile stream cannot exhaust memory.
inline constexpr std::size_t kDefaultInflateLimit = std::size_t{256} * 1024 * 1024;

// Inflates one complete zlib stream. Throws EZlibError for a bad header or checksum, corrupt
// data, a stream that ends early, bytes after the end of the stream, or output that would pass
// maxOutput bytes.
std::string InflateBytes(std::string_view source, std::size_t maxOutput = kDefaultInflateLimit);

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
