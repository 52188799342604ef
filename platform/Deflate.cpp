// Deflate and inflate through zlib. Inputs larger than zlib's 32-bit counters are fed in slices,
// and every loop is bounded by the input consumed or the output limit.
#include "Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

static_assert(kZlibStore == Z_NO_COMPRESSION && kZlibFastest == Z_BEST_SPEED &&
              kZlibBest == Z_BEST_COMPRESSION && kZlibDefault == Z_DEFAULT_COMPRESSION);

namespace {

// The largest slice handed to zlib in one call (its counters are 32-bit).
constexpr std::size_t kMaxSlice = std::size_t{1} << 30;
// Output is produced in chunks of this size.
constexpr std::size_t kChunk = 16384;

const Bytef* InputBytes(std::string_view s) { return reinterpret_cast<const Bytef*>(s.data()); }

std::string ZlibMessage(const char* what, const z_stream& zs, int ret) {
  std::string text = what;
  text += ": ";
  text += zs.msg != nullptr ? zs.msg : zError(ret);
  return text;
}

// Hands zlib the next slice of the source once it has used up the one before; `fed` counts the
// bytes handed over so far.
void FeedSlice(z_stream& zs, std::string_view source, std::size_t& fed) {
  if (zs.avail_in != 0 || fed >= source.size()) return;
  const std::size_t slice = std::min(kMaxSlice, source.size() - fed);
  zs.next_in = const_cast<Bytef*>(InputBytes(source) + fed);
  zs.avail_in = static_cast<uInt>(slice);
  fed += slice;
}

struct DeflateEnd {
  void operator()(z_stream* zs) const { deflateEnd(zs); }
};
struct InflateEnd {
  void operator()(z_stream* zs) const { inflateEnd(zs); }
};

}  // namespace

std::string DeflateBytes(std::string_view source, int zlibLevel) {
  z_stream zs{};
  int ret = deflateInit(&zs, zlibLevel);
  if (ret != Z_OK) throw EZlibError(ZlibMessage("Deflate set-up failed", zs, ret));
  std::unique_ptr<z_stream, DeflateEnd> guard(&zs);

  std::string out;
  std::size_t consumed = 0;
  for (;;) {
    FeedSlice(zs, source, consumed);
    int flush = consumed == source.size() ? Z_FINISH : Z_NO_FLUSH;
    std::size_t before = out.size();
    out.resize(before + kChunk);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    zs.avail_out = static_cast<uInt>(kChunk);
    ret = deflate(&zs, flush);
    out.resize(before + (kChunk - zs.avail_out));
    if (ret == Z_STREAM_END) break;
    // Z_BUF_ERROR only means no progress was possible in this call; with output space given
    // every call, it cannot repeat without more input.
    if (ret != Z_OK && ret != Z_BUF_ERROR) throw EZlibError(ZlibMessage("Deflate failed", zs, ret));
  }
  return out;
}

std::string InflateBytes(std::string_view source, std::size_t maxOutput) {
  z_stream zs{};
  int ret = inflateInit(&zs);
  if (ret != Z_OK) throw EZlibError(ZlibMessage("Inflate set-up failed", zs, ret));
  std::unique_ptr<z_stream, InflateEnd> guard(&zs);

  auto fail = [&](const char* what) -> EZlibError {
    std::size_t offset = static_cast<std::size_t>(zs.next_in - InputBytes(source));
    return EZlibError(std::string(what) + " at input offset " + std::to_string(offset));
  };

  std::string out;
  std::size_t fed = 0;
  zs.next_in = const_cast<Bytef*>(InputBytes(source));
  for (;;) {
    FeedSlice(zs, source, fed);
    // Ask for at most one byte beyond the limit, so an overlong stream is caught without
    // producing more than that (out.size() <= maxOutput holds here).
    std::size_t left = maxOutput - out.size();
    std::size_t room = left < kChunk ? left + 1 : kChunk;
    std::size_t before = out.size();
    out.resize(before + room);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
    zs.avail_out = static_cast<uInt>(room);
    ret = inflate(&zs, Z_NO_FLUSH);
    out.resize(before + (room - zs.avail_out));
    if (out.size() > maxOutput) throw fail("Inflated data exceeds the size limit");
    if (ret == Z_STREAM_END) {
      if (zs.avail_in != 0 || fed < source.size())
        throw fail("Data after the end of the Flate stream");
      return out;
    }
    switch (ret) {
      case Z_OK: break;
      case Z_NEED_DICT: throw fail("Flate stream needs a preset dictionary");
      case Z_DATA_ERROR:
        throw fail((std::string("Malformed Flate data (") + (zs.msg ? zs.msg : "data error") + ")")
                       .c_str());
      case Z_BUF_ERROR:
        // No progress although output room was given: the input ran out (zlib makes progress
        // whenever it has both, so this never loops).
        if (zs.avail_in == 0 && fed == source.size()) throw fail("Flate stream ends early");
        throw fail("Flate stream made no progress");
      default: throw EZlibError(ZlibMessage("Inflate failed", zs, ret));
    }
    if (ret == Z_OK && zs.avail_in == 0 && fed == source.size() && zs.avail_out != 0)
      throw fail("Flate stream ends early");
  }
}
