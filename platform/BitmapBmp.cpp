// BMP files: reading (untrusted input, every offset checked) and writing.
//
// Layout as Microsoft documents it: BITMAPFILEHEADER (14 bytes: "BM", file size, two reserved
// words, offset of the pixel rows), an info header (BITMAPCOREHEADER 12 bytes, BITMAPINFOHEADER
// 40 bytes or one of its longer versions), bit-field masks, the colour table, then the rows,
// each padded to 4 bytes, bottom row first unless the height is negative. All little-endian.
#include <bit>
#include <fstream>
#include <iterator>
#include <string>

#include "Bitmap.h"
#include "Bitmap_p.h"

using namespace bitmap_internal;

namespace {

// These are the compression codes read at offset 16 of a 40-byte or longer info header; ParseInfo
// throws EBitmapError for any other value, and a 12-byte core header always counts as BI_RGB.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// 96 pixels per inch divided by 0.0254 metres per inch is 3779.5, which rounds to 3780.
constexpr std::int32_t kPelsPerMeter96 = 3780;  // 96 pixels per inch

// A run-length encoded image may describe at most this many pixels, plus this many per byte of
// encoded data: a few bytes of RLE can otherwise ask for a huge image.
constexpr std::int64_t kRleFreePixels = std::int64_t{1} << 20;
// For example, 1000 bytes of run-length data may describe at most 2^20 + 1024 * 1000 = 2,072,576
// pixels, so a 2000 x 2000 image (4,000,000 pixels) is refused before anything is allocated.
constexpr std::int64_t kRlePixelsPerByte = 1024;

// A region of the input with bounds-checked little-endian reads. Offsets in messages are those
// of the whole input (base + offset) in the named part ("file", "bitmap info", "pixel data").
class Bytes {
 public:
  // base is where data starts within the whole input: LoadFromBytes passes 14 for the info header
  // and offBits for the pixel rows, so reported offsets point into the file itself.
  Bytes(std::span<const std::uint8_t> data, std::size_t base, const char* part)
      : data_(data), base_(base), part_(part) {}

  std::size_t Size() const { return data_.size(); }
  std::span<const std::uint8_t> Data() const { return data_; }

  [[noreturn]] void Fail(const std::string& what, std::size_t offset) const {
    throw EBitmapError("BMP: " + what + " at offset " + std::to_string(base_ + offset) +
                       " of the " + part_);
  }
  // The check tests offset first and then compares count with size - offset, so offset + count is
  // never computed and cannot wrap around.
  void Need(std::size_t offset, std::size_t count, const char* what) const {
    if (offset > data_.size() || count > data_.size() - offset)
      Fail(std::string(what) + " (" + std::to_string(count) + " bytes) runs past the end (" +
               std::to_string(base_ + data_.size()) + " bytes)",
           offset);
  }
  std::uint8_t U8(std::size_t offset) const {
    Need(offset, 1, "byte");
    return data_[offset];
  }
  std::uint16_t U16(std::size_t offset) const {
    Need(offset, 2, "16-bit field");
    return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  std::uint32_t U32(std::size_t offset) const {
    Need(offset, 4, "32-bit field");
    return static_cast<std::uint32_t>(data_[offset]) |
           (static_cast<std::uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(data_[offset + 3]) << 24);
  }
  // This reinterprets the bits as signed, so 0xFFFFFFFF reads as -1; a negative height marks
  // top-down rows.
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t base_;
  const char* part_;
};

// What the info header says, checked for sense.
struct TDibInfo {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, positive
  bool topDown = false;
  int bitCount = 0;
  std::uint32_t compression = BI_RGB;
  std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  std::vector<TColor> palette;
  // With a 40-byte header and BI_BITFIELDS this becomes 52 to skip the masks, and then grows by
  // the colour table; LoadFromBytes uses it to check that offBits lies past the headers.
  std::size_t end = 0;  // offset after header, masks and colour table within the info bytes
};

// The result always has eight digits, so a mask of 0x1F appears as "0x0000001F" in messages.
std::string Hex(std::uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "0x";
  for (int shift = 28; shift >= 0; shift -= 4) s += digits[(v >> shift) & 0xF];
  return s;
}

// Reads the header at the start of in and rejects bad sizes, bit counts, compressions and masks;
// for indexed images it also reads the colour table. Any failure throws before a bitmap is built.
TDibInfo ParseInfo(const Bytes& in) {
  TDibInfo info;
  info.headerSize = in.U32(0);
  std::size_t paletteEntrySize = 4;
  std::uint32_t colorsUsed = 0;
  if (info.headerSize == 12) {
    // A core header holds unsigned 16-bit sizes, so it cannot mark top-down rows or compression;
    // its colour entries are 3 bytes instead of 4.
    in.Need(0, 12, "BITMAPCOREHEADER");
    info.width = in.U16(4);
    info.height = in.U16(6);
    info.bitCount = in.U16(10);
    paletteEntrySize = 3;
  } else if (info.headerSize == 40 || info.headerSize == 52 || info.headerSize == 56 ||
             info.headerSize == 108 || info.headerSize == 124) {
    // The whole header is checked up front, so the reads at fixed offsets below stay inside it
    // even for the longer versions.
    in.Need(0, info.headerSize, "info header");
    info.width = in.I32(4);
    const std::int64_t height = in.I32(8);
    info.topDown = height < 0;
    // The height is kept in 64 bits, so negating INT32_MIN gives 2147483648 without overflow; the
    // size limit below then rejects it.
    info.height = height < 0 ? -height : height;
    info.bitCount = in.U16(14);
    info.compression = in.U32(16);
    colorsUsed = in.U32(32);
  } else {
    in.Fail("unsupported info header size " + std::to_string(info.headerSize), 0);
  }
  info.end = info.headerSize;

  if (info.width <= 0 || info.height <= 0)
    in.Fail("image size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                " has no pixels",
            4);
  // Both sides are at most 32768 at this point, so the 64-bit product cannot overflow. For
  // example, 32768 x 16384 = 2^29 pixels exceeds 2^28 and fails.
  if (info.width > kMaxBitmapSide || info.height > kMaxBitmapSide ||
      info.width * info.height > kMaxBitmapPixels)
    in.Fail("image size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                " is above the limit",
            4);

  const int bpp = info.bitCount;
  const std::size_t bitCountOffset = info.headerSize == 12 ? 10 : 14;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    in.Fail("unsupported bit count " + std::to_string(bpp), bitCountOffset);
  switch (info.compression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
      if (bpp != (info.compression == BI_RLE8 ? 8 : 4))
        in.Fail("compression " + std::to_string(info.compression) + " with " + std::to_string(bpp) +
                    " bits per pixel",
                16);
      // DecodeRle always counts rows from the bottom, so a top-down run-length image is refused
      // rather than drawn upside down.
      if (info.topDown) in.Fail("run-length encoded image with top-down rows", 8);
      break;
    case BI_BITFIELDS:
      if (bpp != 16 && bpp != 32)
        in.Fail("bit fields with " + std::to_string(bpp) + " bits per pixel", 16);
      break;
    default: in.Fail("unsupported compression " + std::to_string(info.compression), 16);
  }

  if (info.compression == BI_BITFIELDS) {
    // The masks follow a 40-byte header; the longer headers hold them at the same place.
    for (std::size_t i = 0; i < 3; ++i) info.masks[i] = in.U32(40 + 4 * i);
    if (info.headerSize == 40) info.end = 52;
    const std::uint32_t limit = bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::uint32_t m = info.masks[i];
      // shifted is the mask moved down to bit 0. A contiguous run of ones plus 1 is a power of
      // two, so ANDing the two gives zero: 0x07E0 shifts to 0x3F and 0x3F & 0x40 = 0. A gapped
      // mask like 0x0500 shifts to 5, and 5 & 6 = 4, so it fails. A zero mask passes and yields a
      // channel of 0.
      const std::uint32_t shifted = m == 0 ? 0 : m >> std::countr_zero(m);
      if (m > limit || (shifted & (shifted + 1)) != 0)
        in.Fail("bit field mask " + Hex(m) + " is not a run of bits inside the pixel", 40 + 4 * i);
    }
  } else if (bpp == 16) {
    // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels are B, G, R, X bytes;
    // DecodeRows recognises these masks and stores the pixels unchanged.
    info.masks[0] = 0x7C00;
    info.masks[1] = 0x03E0;
    info.masks[2] = 0x001F;
  } else if (bpp == 32) {
    info.masks[0] = 0x00FF0000;
    info.masks[1] = 0x0000FF00;
    info.masks[2] = 0x000000FF;
  }

  if (bpp <= 8) {
    // full is 2, 16 or 256. A colorsUsed of 0 means the full table; more than full is refused.
    const std::uint32_t full = 1u << bpp;
    if (colorsUsed > full)
      in.Fail(
          std::to_string(colorsUsed) + " colours for " + std::to_string(bpp) + " bits per pixel",
          32);
    const std::uint32_t count = colorsUsed == 0 ? full : colorsUsed;
    in.Need(info.end, count * paletteEntrySize, "colour table");
    // The palette always has full entries. Indices beyond a short table show black, matching the
    // padding rule of SetPalette.
    info.palette.assign(full, clBlack);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = info.end + i * paletteEntrySize;
      // Colour-table entries store blue first, then green, then red.
      info.palette[i] = RGB(in.U8(at + 2), in.U8(at + 1), in.U8(at));
    }
    info.end += count * paletteEntrySize;
  }
  return info;
}

// One channel of a bit-field pixel scaled to 8 bits.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // For example, mask 0x07E0 gives shift 5 and max 63. Get then scales with rounding: 63 becomes
  // (63*255+31)/63 = 255, and 32 becomes (8160+31)/63 = 130.
  explicit TChannel(std::uint32_t m) : mask(m) {
    if (m != 0) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  std::uint32_t Get(std::uint32_t pixel) const {
    if (max == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>((std::uint64_t{v} * 255 + max / 2) / max);
  }
};

void DecodeRows(const TDibInfo& info, const Bytes& bits, TBitmap& out) {
  const auto width = static_cast<int>(info.width);
  const auto height = static_cast<int>(info.height);
  const int bpp = info.bitCount;
  // stride is the distance between file rows. Only the used bytes of the last row must be present,
  // so a file may omit the padding after its final row. For example, width 3 at 24 bits gives
  // lastRow = (72+7)/8 = 9.
  const std::int64_t stride = RowStride(info.width, bpp);
  const std::int64_t lastRow = (info.width * bpp + 7) / 8;
  const std::int64_t needed = stride * (info.height - 1) + lastRow;
  if (static_cast<std::uint64_t>(needed) > bits.Size())
    bits.Fail("pixel rows of " + std::to_string(width) + " x " + std::to_string(height) + " at " +
                  std::to_string(bpp) + " bits need " + std::to_string(needed) + " bytes, " +
                  std::to_string(bits.Size()) + " there,",
              0);

  const std::uint32_t* m = info.masks;
  TPixelFormat format;
  bool generic = false;
  switch (bpp) {
    case 1: format = pf1bit; break;
    case 4: format = pf4bit; break;
    case 8: format = pf8bit; break;
    // 5-5-5 and 5-6-5 pixels are kept raw as pf15bit and pf16bit. Any other masks are scaled to 8
    // bits per channel into pf24bit, which is the generic path.
    case 16:
      if (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x001F) {
        format = pf15bit;
      } else if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x001F) {
        format = pf16bit;
      } else {
        format = pf24bit;
        generic = true;
      }
      break;
    case 24: format = pf24bit; break;
    default:
      format = pf32bit;
      // Standard 8-8-8 masks are copied raw. Any other 32-bit masks are scaled per channel like
      // 16-bit ones.
      generic = !(m[0] == 0x00FF0000 && m[1] == 0x0000FF00 && m[2] == 0x000000FF);
      break;
  }
  out = TBitmap(width, height, format);
  if (bpp <= 8) out.SetPalette(info.palette);
  const TChannel red(m[0]), green(m[1]), blue(m[2]);
  const std::uint8_t* data = bits.Data().data();
  for (int y = 0; y < height; ++y) {
    // y counts from the top of the bitmap; the file's first row is the bottom one unless the rows
    // are top-down.
    const int fileRow = info.topDown ? y : height - 1 - y;
    const std::uint8_t* row = data + stride * fileRow;
    if (generic || bpp == 16 || bpp == 32) {
      const int bytes = bpp / 8;
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * bytes;
        std::uint32_t v = p[0] | (p[1] << 8);
        if (bytes == 4)
          v |= (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // The generic path builds raw values as red << 16 | green << 8 | blue from the scaled
        // channels.
        if (generic)
          out.SetRawPixel(x, y, (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v));
        else
          out.SetRawPixel(x, y, bytes == 4 ? (v & 0xFFFFFF) : v);
      }
    } else {
      // Indexed and 24-bit rows are stored as the file stores them; bits beyond the last pixel
      // of an indexed row are cleared.
      std::uint8_t* dst = out.ScanLine(y);
      std::copy(row, row + lastRow, dst);
      // This clears the unused low bits of the last byte. For example, width 3 at 1 bit gives
      // usedBits 3, and 0xFF00 >> 3 = 0x1FE0 truncates to 0xE0, keeping the three leftmost pixels.
      const int usedBits = static_cast<int>((info.width * bpp) % 8);
      if (usedBits != 0)
        dst[lastRow - 1] = static_cast<std::uint8_t>(dst[lastRow - 1] & (0xFF00u >> usedBits));
    }
  }
}

// BI_RLE8 / BI_RLE4: pairs (count, value) or escapes (0, 0 end of line; 0, 1 end of bitmap;
// 0, 2, dx, dy move; 0, n then n literal pixels padded to a 16-bit boundary). Pixels that fall
// outside the image are dropped; the end of the data ends the bitmap.
void DecodeRle(const TDibInfo& info, const Bytes& bits, TBitmap& out) {
  // The pixel budget is checked before the bitmap is allocated.
  const std::int64_t pixels = info.width * info.height;
  if (pixels > kRleFreePixels + kRlePixelsPerByte * static_cast<std::int64_t>(bits.Size()))
    bits.Fail("run-length data of " + std::to_string(bits.Size()) + " bytes for " +
                  std::to_string(pixels) + " pixels",
              0);
  const bool four = info.compression == BI_RLE4;
  out =
      TBitmap(static_cast<int>(info.width), static_cast<int>(info.height), four ? pf4bit : pf8bit);
  out.SetPalette(info.palette);
  // x may run past the width and row past the height through long runs or move escapes; put drops
  // such pixels instead of failing.
  std::int64_t x = 0, row = 0;  // row counts from the bottom
  auto put = [&](std::uint32_t index) {
    if (x < info.width && row < info.height)
      out.SetRawPixel(static_cast<int>(x), static_cast<int>(info.height - 1 - row), index);
    ++x;
  };
  std::size_t i = 0;
  const std::size_t n = bits.Size();
  // Truncated data or an early end-of-bitmap leaves the remaining pixels as the constructor made
  // them.
  while (i < n && row < info.height) {
    bits.Need(i, 2, "run");
    const std::uint8_t count = bits.U8(i);
    const std::uint8_t value = bits.U8(i + 1);
    i += 2;
    if (count > 0) {
      // An RLE4 run alternates the high and low nibble: count 5 with value 0x12 gives pixels 1, 2,
      // 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 0xFu : value >> 4) : value);
      continue;
    }
    switch (value) {
      case 0:
        x = 0;
        ++row;
        break;
      case 1: return;
      case 2:
        bits.Need(i, 2, "move escape");
        // dx and dy are unsigned bytes, so a move escape only goes right and towards the top.
        x += bits.U8(i);
        row += bits.U8(i + 1);
        i += 2;
        break;
      default: {
        // RLE4 packs two pixels per byte, rounded up: a literal of 5 pixels takes 3 bytes.
        const std::size_t bytes = four ? (value + 1u) / 2u : value;
        bits.Need(i, bytes, "literal run");
        for (int k = 0; k < value; ++k) {
          const std::uint8_t b =
              bits.U8(i + (four ? static_cast<std::size_t>(k / 2) : static_cast<std::size_t>(k)));
          put(four ? ((k & 1) ? b & 0xFu : b >> 4) : b);
        }
        // Literal runs are padded to an even byte count: 3 bytes advance 4, and 5 RLE8 pixels
        // advance 6.
        i += bytes + (bytes & 1);
        break;
      }
    }
  }
}

// The compression code alone chooses the decoder; ParseInfo has already matched it with the bit
// count.
void Decode(const TDibInfo& info, const Bytes& bits, TBitmap& out) {
  if (info.compression == BI_RLE8 || info.compression == BI_RLE4)
    DecodeRle(info, bits, out);
  else
    DecodeRows(info, bits, out);
}

// Little-endian emitters into a byte sink.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low word is written first, which keeps the output little-endian.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The transparency settings carry over to the newly decoded bitmap. Only a fixed colour is copied,
// because in tmAuto mode the colour comes from the new pixels; SetTransparentColor also switches
// the target to tmFixed.
void KeepTransparency(const TBitmap& from, TBitmap& to) {
  to.SetTransparent(from.Transparent());
  if (from.TransparentMode() == TTransparentMode::tmFixed)
    to.SetTransparentColor(from.TransparentColor());
}

}  // namespace

// The image is decoded into a separate bitmap, so if loading throws, this bitmap stays unchanged.
void TBitmap::LoadFromBytes(std::span<const std::uint8_t> file) {
  const Bytes whole(file, 0, "file");
  if (file.size() < kFileHeaderSize)
    whole.Fail(
        "file of " + std::to_string(file.size()) + " bytes is shorter than the 14-byte file header",
        0);
  if (file[0] != 'B' || file[1] != 'M') whole.Fail("no \"BM\" signature", 0);
  const std::uint32_t offBits = whole.U32(10);
  // The info header is parsed from byte 14 with base 14, so offsets in error messages are file
  // offsets.
  const Bytes infoBytes(file.subspan(kFileHeaderSize), kFileHeaderSize, "file");
  const TDibInfo info = ParseInfo(infoBytes);
  const std::size_t headersEnd = kFileHeaderSize + info.end;
  if (offBits < headersEnd)
    whole.Fail("pixel data offset " + std::to_string(offBits) +
                   " lies inside the headers (they end at " + std::to_string(headersEnd) + ")",
               10);
  // An offset equal to the file size is allowed; it leaves zero pixel bytes for Decode to judge.
  if (offBits > file.size())
    whole.Fail("pixel data offset " + std::to_string(offBits) + " is beyond the end (" +
                   std::to_string(file.size()) + " bytes)",
               10);
  TBitmap loaded;
  Decode(info, Bytes(file.subspan(offBits), offBits, "file"), loaded);
  KeepTransparency(*this, loaded);
  *this = std::move(loaded);
}

void TBitmap::LoadFromDIB(std::span<const std::uint8_t> infoData,
                          std::span<const std::uint8_t> bits) {
  // Without a file header there is no offBits check; the rows are read from the separate bits
  // span, and offsets count from the start of each span.
  const TDibInfo info = ParseInfo(Bytes(infoData, 0, "bitmap info"));
  TBitmap loaded;
  Decode(info, Bytes(bits, 0, "pixel data"), loaded);
  KeepTransparency(*this, loaded);
  *this = std::move(loaded);
}

void TBitmap::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EBitmapError("cannot open " + path);
  const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  try {
    LoadFromBytes(data);
  } catch (const EBitmapError& e) {
    // The path is prefixed to the decoder's message, which already gives the byte offset.
    throw EBitmapError(path + ": " + e.what());
  }
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
  // An empty bitmap cannot be saved because ParseInfo refuses a width or height of 0, so such a
  // file could not be loaded again.
  if (Empty()) throw EBitmapError("BMP: an empty bitmap cannot be saved");
  const int bpp = BitsPerPixel(format_);
  const bool bitFields = format_ == pf16bit;
  // pf16bit writes three 4-byte masks instead of a table. Indexed formats write their whole
  // palette, and the other formats have an empty palette, so they write nothing here.
  const std::size_t tableBytes = bitFields ? 12 : palette_.size() * 4;
  const std::size_t offBits = kFileHeaderSize + kInfoHeaderSize + tableBytes;
  // Rows are copied verbatim because the in-memory row layout is the file's. For example, 3 x 2 at
  // pf24bit: stride 12 gives 24 image bytes, offBits 54 and a 78-byte file.
  const std::size_t imageBytes =
      static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
  std::vector<std::uint8_t> out;
  out.reserve(offBits + imageBytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  // Sizes are capped at 2^28 pixels of at most 4 bytes, so the file size fits in 32 bits.
  PutU32(out, static_cast<std::uint32_t>(offBits + imageBytes));
  PutU32(out, 0);  // two reserved words
  PutU32(out, static_cast<std::uint32_t>(offBits));
  // BITMAPINFOHEADER
  PutU32(out, kInfoHeaderSize);
  PutU32(out, static_cast<std::uint32_t>(width_));
  PutU32(out, static_cast<std::uint32_t>(height_));  // positive: bottom row first
  PutU16(out, 1);                                    // planes
  PutU16(out, static_cast<std::uint32_t>(bpp));
  PutU32(out, bitFields ? BI_BITFIELDS : BI_RGB);
  PutU32(out, static_cast<std::uint32_t>(imageBytes));
  PutU32(out, kPelsPerMeter96);
  PutU32(out, kPelsPerMeter96);
  PutU32(out, 0);  // colours used: the whole table
  PutU32(out, 0);  // colours important: all
  if (bitFields) {
    PutU32(out, 0xF800);
    PutU32(out, 0x07E0);
    PutU32(out, 0x001F);
  }
  for (TColor c : palette_) PutU32(out, ColorToWord(c));  // RGBQUAD: blue, green, red, 0
  // The height was written as positive, so the bottom row must come first.
  for (int y = height_ - 1; y >= 0; --y) out.insert(out.end(), ScanLine(y), ScanLine(y) + stride_);
  return out;
}

void TBitmap::SaveToFile(const std::string& path) const {
  const std::vector<std::uint8_t> data = SaveToBytes();
  // SaveToBytes has already run, so an empty bitmap throws before the file is created or
  // truncated.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw EBitmapError("cannot create " + path);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Without the flush, a failed write might go unnoticed until the stream closes, where no error
  // is reported.
  if (!out.flush()) throw EBitmapError("cannot write " + path);
}
