// The PNG writer of the PNG page engine: the signature, chunks with their CRC, IHDR, pHYs, tRNS,
// the image data in IDAT chunks of 10240 bytes, six compressed text chunks and IEND. Integers
// are big-endian, as PNG files store them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Bitmap.h"
#include "Graphics.h"
#include "gtCstDocEngSettings.h"

enum class TgtPNGColorType { ctGrayscale, ctRGB, ctRGBA, ctGrayAlpha };
enum class TgtPNGUnitSpecifier { usNone, usMeter };

class TgtPNGTransparency {
 public:
  bool Enabled = false;
  TColor TransColor = clWhite;
  // A percentage 0..100, kept as an alpha byte (value * 255 div 100) and read back from it
  // (alpha * 100 div 255), so 50 reads back as 49.
  int ImageAlpha() const { return alpha_ * 100 / 255; }
  void SetImageAlpha(int percent);
  std::uint8_t Alpha() const { return alpha_; }

 private:
  std::uint8_t alpha_ = 0;
};

struct TgtPNGPixelDimensions {
  bool Enabled = false;
  std::uint32_t XPixelsPerUnit = 1;
  std::uint32_t YPixelsPerUnit = 1;
  TgtPNGUnitSpecifier UnitSpecifier = TgtPNGUnitSpecifier::usNone;
};

struct TgtPNGOptions {
  TgtPNGColorType ColorType = TgtPNGColorType::ctRGB;
  TgtPNGTransparency Transparency;
  TgtPNGPixelDimensions PixelDimensions;
  TgtDocInfo DocInfo;
};

// The eight bytes every PNG file starts with.
inline constexpr std::string_view kPNGSignature{"\x89PNG\r\n\x1A\n", 8};
// Data bytes of every IDAT chunk but the last.
inline constexpr std::size_t kPNGIdatChunkSize = 10240;
// The text of the legal-notice ("Copyright") text chunk.
extern const char* const kPNGNotice;

// CRC-32 of ISO 3309 (reflected polynomial 0xEDB88320, initial value and final complement
// 0xFFFFFFFF) over a chunk's type and data.
std::uint32_t PNGCrc32(std::string_view typeAndData);
// Length, type, data, CRC.
void AppendPNGChunk(std::string& out, std::string_view type, std::string_view data);
// Compressed image data as IDAT chunks of kPNGIdatChunkSize bytes; the last holds the remainder,
// and is empty when the size is a multiple of the chunk size (an empty input gives one empty
// chunk).
void AppendIDATChunks(std::string& out, std::string_view compressed);
// A zTXt chunk's data: keyword, 0, compression method 0, the text deflated at level 9.
std::string ZTXtData(std::string_view keyword, std::string_view latin1Text);

// The rows as PNG image data before compression: per row filter type 0 and the row's samples in
// the colour type (8 bits per sample; alpha the given byte for every pixel).
std::string PNGImageData(const TBitmap& bitmap, TgtPNGColorType colorType, std::uint8_t alpha);

// A whole PNG file of the bitmap.
std::string EncodePNG(const TBitmap& bitmap, const TgtPNGOptions& options);
