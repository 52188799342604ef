/*
 * Writes a whole PNG file of a bitmap into a string. EncodePNG appends the signature and then each
 * chunk through AppendPNGChunk, which frames the data with its big-endian length and a CRC from
 * PNGCrc32 over the type and data. PNGImageData turns the rows into 8-bit samples with filter
 * None. That data is deflated as one stream and split by AppendIDATChunks. Six zTXt chunks of
 * document text follow, and IEND closes the file.
 */
#include "gtPNGWriter.h"

#include <algorithm>
#include <array>

#include "Deflate.h"
#include "TextUtils.h"

const char* const kPNGNotice =
    "The pictured source code belongs to its authors; this picture of it was made with "
    "Quillmark.";

namespace {

// Most significant byte first, so 0x01020304 is written as 01 02 03 04.
void PutU32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>((v >> 16) & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// Only the low 16 bits are written; higher bits are dropped.
void PutU16(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// The zlib format at the highest level, as the image data and the text chunks are stored.
std::string Deflate9(std::string_view source) { return DeflateBytes(source, kZlibBest); }

// The CRC register's update for each byte value.
const std::array<std::uint32_t, 256>& CrcTable() {
  // Built once, on the first call, by a function-local static; each entry is its byte value
  // shifted through eight reflected steps.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// An unlisted value falls back to the RGB code, matching the 3 samples of SamplesPerPixel's
// fallback, so IHDR and the row layout agree.
std::uint8_t ColorTypeCode(TgtPNGColorType type) {
  switch (type) {
    case TgtPNGColorType::ctGrayscale: return 0;
    case TgtPNGColorType::ctRGB: return 2;
    case TgtPNGColorType::ctRGBA: return 6;
    case TgtPNGColorType::ctGrayAlpha: return 4;
  }
  return 2;
}

// At bit depth 8 this is also the number of bytes per pixel in a row.
int SamplesPerPixel(TgtPNGColorType type) {
  switch (type) {
    case TgtPNGColorType::ctGrayscale: return 1;
    case TgtPNGColorType::ctRGB: return 3;
    case TgtPNGColorType::ctRGBA: return 4;
    case TgtPNGColorType::ctGrayAlpha: return 2;
  }
  return 3;
}

std::string Latin1(const std::u16string& text) {
  std::string out;
  Utf16ToCp1252Exact(text, out);  // characters Windows-1252 lacks become '?'
  return out;
}

}  // namespace

void TgtPNGTransparency::SetImageAlpha(int percent) {
  // The percentage is clamped first, so 150 gives 255 and -5 gives 0; 50 gives 12750 / 100 = 127.
  alpha_ = static_cast<std::uint8_t>(std::clamp(percent, 0, 100) * 255 / 100);
}

std::uint32_t PNGCrc32(std::string_view typeAndData) {
  const auto& table = CrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  // The byte XORed into the register's low byte selects the table entry, and the register shifts
  // right by one byte.
  for (unsigned char b : typeAndData) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void AppendPNGChunk(std::string& out, std::string_view type, std::string_view data) {
  // The length counts only the data, not the type or the CRC.
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  // start marks where the type begins, so the CRC covers type and data but not the length.
  const std::size_t start = out.size();
  out.append(type);
  out.append(data);
  PutU32(out, PNGCrc32(std::string_view(out).substr(start)));
}

void AppendIDATChunks(std::string& out, std::string_view compressed) {
  std::size_t at = 0;
  // at never exceeds the size, so the subtraction cannot wrap; 25000 bytes give chunks of 10240,
  // 10240 and 4520.
  while (compressed.size() - at >= kPNGIdatChunkSize) {
    AppendPNGChunk(out, "IDAT", compressed.substr(at, kPNGIdatChunkSize));
    at += kPNGIdatChunkSize;
  }
  AppendPNGChunk(out, "IDAT", compressed.substr(at));
}

std::string ZTXtData(std::string_view keyword, std::string_view latin1Text) {
  std::string data(keyword);
  // This zero ends the keyword; the next byte is the compression method.
  data += '\0';
  data += '\0';  // compression method 0: deflate
  data += Deflate9(latin1Text);
  return data;
}

std::string PNGImageData(const TBitmap& bitmap, TgtPNGColorType colorType, std::uint8_t alpha) {
  const int samples = SamplesPerPixel(colorType);
  const auto width = static_cast<std::size_t>(bitmap.Width());
  // One filter byte plus the samples, so a 100-pixel RGB row takes 1 + 300 = 301 bytes.
  const std::size_t rowBytes = 1 + width * static_cast<std::size_t>(samples);
  // The buffer starts zeroed and holds every row back to back, with no padding.
  std::string data(rowBytes * static_cast<std::size_t>(bitmap.Height()), '\0');
  const bool gray =
      colorType == TgtPNGColorType::ctGrayscale || colorType == TgtPNGColorType::ctGrayAlpha;
  const bool withAlpha =
      colorType == TgtPNGColorType::ctRGBA || colorType == TgtPNGColorType::ctGrayAlpha;
  // Bytes per pixel for the formats whose scanlines are read directly; any other format (0) goes
  // through Pixel() one pixel at a time.
  const int direct = bitmap.PixelFormat() == pf32bit ? 4 : bitmap.PixelFormat() == pf24bit ? 3 : 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    auto* out =
        reinterpret_cast<std::uint8_t*>(data.data()) + rowBytes * static_cast<std::size_t>(y);
    *out++ = 0;  // filter type None
    const std::uint8_t* row = bitmap.ScanLine(y);
    for (std::size_t x = 0; x < width; ++x) {
      unsigned r, g, b;
      if (direct != 0) {
        // 24- and 32-bit rows hold blue, green, red: read straight from the row.
        const std::uint8_t* p = row + x * static_cast<std::size_t>(direct);
        b = p[0];
        g = p[1];
        r = p[2];
      } else {
        // The colour value holds red in its low byte, then green, then blue.
        const auto rgb = static_cast<std::uint32_t>(bitmap.Pixel(static_cast<int>(x), y));
        r = rgb & 0xFF;
        g = (rgb >> 8) & 0xFF;
        b = (rgb >> 16) & 0xFF;
      }
      if (gray) {
        *out++ = static_cast<std::uint8_t>((r + g + b) / 3);
      } else {
        *out++ = static_cast<std::uint8_t>(r);
        *out++ = static_cast<std::uint8_t>(g);
        *out++ = static_cast<std::uint8_t>(b);
      }
      // The same alpha byte goes into every pixel; there is no per-pixel alpha.
      if (withAlpha) *out++ = alpha;
    }
  }
  return data;
}

std::string EncodePNG(const TBitmap& bitmap, const TgtPNGOptions& options) {
  // Thrown before any output is built, so an empty bitmap yields no partial file.
  if (bitmap.Empty()) throw EBitmapError("PNG: the bitmap is empty");
  std::string out(kPNGSignature);

  std::string ihdr;
  PutU32(ihdr, static_cast<std::uint32_t>(bitmap.Width()));
  PutU32(ihdr, static_cast<std::uint32_t>(bitmap.Height()));
  // Every colour type is written with 8 bits per sample, matching PNGImageData.
  ihdr += '\x08';  // bit depth
  ihdr += static_cast<char>(ColorTypeCode(options.ColorType));
  // All three are 0, so interlacing is off and IHDR holds 4 + 4 + 1 + 1 + 3 = 13 bytes.
  ihdr.append(3, '\0');  // compression, filter and interlace methods
  AppendPNGChunk(out, "IHDR", ihdr);

  if (options.PixelDimensions.Enabled) {
    std::string phys;
    PutU32(phys, options.PixelDimensions.XPixelsPerUnit);
    PutU32(phys, options.PixelDimensions.YPixelsPerUnit);
    // Unit byte 1 means metres; 0 means the unit is unknown and only the aspect ratio counts.
    phys += options.PixelDimensions.UnitSpecifier == TgtPNGUnitSpecifier::usMeter ? '\x01' : '\0';
    AppendPNGChunk(out, "pHYs", phys);
  }

  // Transparency is opt-in: without Enabled a page is opaque, white included. With it, the
  // transparent colour goes into tRNS for the colour types without alpha, and the image alpha
  // into every pixel of those with alpha.
  const TgtPNGTransparency& t = options.Transparency;
  const auto rgb = static_cast<std::uint32_t>(ColorToRGB(t.TransColor));
  const std::uint32_t r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  if (t.Enabled && options.ColorType == TgtPNGColorType::ctRGB) {
    std::string trns;
    // tRNS samples are 16-bit fields even at bit depth 8, so the high byte is 0.
    PutU16(trns, r);
    PutU16(trns, g);
    PutU16(trns, b);
    AppendPNGChunk(out, "tRNS", trns);
  } else if (t.Enabled && options.ColorType == TgtPNGColorType::ctGrayscale) {
    std::string trns;
    // The grey key uses the same average as PNGImageData, so white (255, 255, 255) maps to 255 and
    // matches the white pixels.
    PutU16(trns, (r + g + b) / 3);
    AppendPNGChunk(out, "tRNS", trns);
  }

  // Without transparency the alpha colour types get 255 in every pixel, which is fully opaque.
  const std::uint8_t alpha = t.Enabled ? t.Alpha() : 0xFF;
  // The whole image is compressed as one stream before it is split, so the IDAT chunks are
  // consecutive pieces of a single zlib stream.
  AppendIDATChunks(out, Deflate9(PNGImageData(bitmap, options.ColorType, alpha)));

  const TgtDocInfo& info = options.DocInfo;
  // The text is converted to Windows-1252; each chunk is written even when its text is empty.
  AppendPNGChunk(out, "zTXt", ZTXtData("Title", Latin1(info.Title)));
  AppendPNGChunk(out, "zTXt", ZTXtData("Author", Latin1(info.Author)));
  AppendPNGChunk(out, "zTXt", ZTXtData("Software", Latin1(info.Creator)));
  AppendPNGChunk(out, "zTXt", ZTXtData("Copyright", kPNGNotice));
  AppendPNGChunk(out, "zTXt", ZTXtData("Description", Latin1(info.Subject)));
  AppendPNGChunk(out, "zTXt", ZTXtData("Comment", Latin1(info.Keywords)));
  // IEND has no data, so its CRC covers only the type.
  AppendPNGChunk(out, "IEND", {});
  return out;
}
