// Deflate and inflate in the zlib format (RFC 1950/1951), on byte strings (std::string holds
// bytes, not text). Every writer that compresses (PDF streams, PNG image data and text chunks,
// spreadsheet containers) goes through here, so zlib is linked in one place.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised when zlib reports an error, and when data to inflate is malformed, truncated or would
// inflate beyond the caller's limit. The message names the reason and, for inflation, the input
// offset at which zlib stopped.
class EZlibError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// zlib's compression levels: 0 stores, 1..9 trade speed for size, -1 is zlib's default (6).
inline constexpr int kZlibStore = 0;
inline constexpr int kZlibFastest = 1;
inline constexpr int kZlibNormal = 6;
inline constexpr int kZlibBest = 9;
inline constexpr int kZlibDefault = -1;

// Deflates bytes in the zlib format at a zlib level (-1..9).
std::string DeflateBytes(std::string_view source, int zlibLevel);

// What inflating is allowed to produce unless the caller says otherwise: far more than any
// stream this system writes, small enough that a hostile stream cannot exhaust memory.
inline constexpr std::size_t kDefaultInflateLimit = std::size_t{256} * 1024 * 1024;

// Inflates one complete zlib stream. Throws EZlibError for a bad header or checksum, corrupt
// data, a stream that ends early, bytes after the end of the stream, or output that would pass
// maxOutput bytes.
std::string InflateBytes(std::string_view source, std::size_t maxOutput = kDefaultInflateLimit);
