/*
 * Maps the three compression levels to zlib levels and appends stream bytes, deflated or copied
 * unchanged; the Flate filter hands encoding and decoding to the deflate and inflate routines, and
 * the base filter returns an empty string for both.
 */
#include "gtFilters.h"

#include "InternalError.h"

int ZlibLevel(TgtCompressionLevel level) {
  switch (level) {
    case TgtCompressionLevel::clFastest: return kZlibFastest;
    case TgtCompressionLevel::clNormal: return kZlibNormal;
    case TgtCompressionLevel::clMaxCompress: return kZlibBest;
  }
  // Only a value outside the three enumerators falls through to here.
  InternalError("ZlibLevel: unknown compression level");
}

std::size_t CompressStream(std::string_view source, std::string& destination,
                           TgtCompressionLevel level, bool enabled) {
  if (!enabled) {
    destination.append(source);
    return source.size();
  }
  std::string packed = DeflateBytes(source, ZlibLevel(level));
  destination.append(packed);
  // The count is of the packed bytes, not the source's.
  return packed.size();
}

std::string TgtFilter::EncodeString(std::string_view, int) const { return {}; }
std::string TgtFilter::DecodeString(std::string_view, std::size_t) const { return {}; }

std::string TgtFlateFilter::EncodeString(std::string_view source, int level) const {
  return DeflateBytes(source, level);
}

std::string TgtFlateFilter::DecodeString(std::string_view source, std::size_t maxOutput) const {
  return InflateBytes(source, maxOutput);
}
