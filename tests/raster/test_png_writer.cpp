// The PNG writer byte for byte: chunk framing and CRC, the IDAT split, and a whole small page
// whose every chunk is worked out by hand from the PNG format and the page's settings.
#include <gtest/gtest.h>

#include <memory>

#include "RasterTestUtil.h"
#include "gtPNGEng.h"

using namespace raster_test;

namespace {

// CRC-32 bit by bit, the way PNG chunks are checked: reflected polynomial 0xEDB88320,
// register starting at all ones, complemented at the end.
std::uint32_t ReferenceCrc(const std::string& bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

std::string U32(std::uint32_t v) {
  return Bytes({static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)});
}

// A chunk as PNG frames it: length, type, data, CRC.
std::string Framed(const std::string& type, const std::string& data) {
  return U32(static_cast<std::uint32_t>(data.size())) + type + data +
         U32(ReferenceCrc(type + data));
}

}  // namespace

TEST(PNGCrc, KnownAnswers) {
  EXPECT_EQ(ReferenceCrc("123456789"), 0xCBF43926u);  // the CRC-32 check value
  EXPECT_EQ(ReferenceCrc("IEND"), 0xAE426082u);
  for (const std::string s : {"", "IEND", "123456789", "IHDR\0\0\0\x01"})
    EXPECT_EQ(PNGCrc32(s), ReferenceCrc(s)) << s;
}

TEST(PNGChunk, Framing) {
  std::string out;
  AppendPNGChunk(out, "IEND", {});
  EXPECT_EQ(out, Bytes({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  out.clear();
  AppendPNGChunk(out, "tEST", std::string("\x01\x02\x03", 3));
  EXPECT_EQ(out, Framed("tEST", std::string("\x01\x02\x03", 3)));
}

TEST(PNGChunk, ImageDataSplitsAt10240Bytes) {
  struct Case {
    std::size_t size;
    std::vector<std::size_t> chunks;
  };
  const Case cases[] = {
      {0, {0}}, {1, {1}}, {10239, {10239}}, {10240, {10240, 0}}, {20481, {10240, 10240, 1}}};
  for (const auto& c : cases) {
    std::string data(c.size, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 1);
    std::string out(8, '\0');  // stands for the signature, which Chunks skips
    AppendIDATChunks(out, data);
    std::vector<std::size_t> sizes;
    std::string joined;
    for (const auto& chunk : Chunks(out)) {
      EXPECT_EQ(chunk.Type, "IDAT");
      EXPECT_EQ(chunk.Crc, ReferenceCrc(chunk.Type + chunk.Data));
      sizes.push_back(chunk.Data.size());
      joined += chunk.Data;
    }
    EXPECT_EQ(sizes, c.chunks) << c.size;
    EXPECT_EQ(joined, data);
  }
}

TEST(PNGTransparency, ImageAlphaIsKeptAsAByte) {
  TgtPNGTransparency t;
  const struct {
    int set, alpha, readBack;
  } cases[] = {{0, 0, 0}, {50, 127, 49}, {100, 255, 100}, {101, 255, 100}, {-3, 0, 0}};
  for (const auto& c : cases) {
    t.SetImageAlpha(c.set);
    EXPECT_EQ(t.Alpha(), c.alpha) << c.set;
    EXPECT_EQ(t.ImageAlpha(), c.readBack) << c.set;
  }
}

// A 96 x 64 page tiled with a picture of noise, at twice its size: enough image data for two
// IDAT chunks. Every setting that adds a chunk is on, and one text value is empty.
TEST(PNGFile, SmallPageChunkByChunk) {
  ScratchDir dir;
  const int W = 96, H = 64;
  auto noise = std::make_shared<TBitmap>(W, H, pf24bit);
  std::uint32_t seed = 12345;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      seed = seed * 1103515245u + 12345u;
      noise->SetPixel(x, y, static_cast<TColor>((seed >> 8) & 0xFFFFFF));
    }
  TgtPNGEngine e;
  SetUpSmallPage(e, W, H);
  e.ScaleX = e.ScaleY = 2;
  e.BackgroundImage = noise;
  e.BackgroundImageDisplayType = TgtBackgroundDisplayType::dtTile;
  e.PixelDimensions.Enabled = true;
  e.PixelDimensions.XPixelsPerUnit = 3780;
  e.PixelDimensions.YPixelsPerUnit = 3779;
  e.PixelDimensions.UnitSpecifier = TgtPNGUnitSpecifier::usMeter;
  e.Transparency.Enabled = true;
  e.Transparency.TransColor = RGB(0x12, 0x34, 0x56);
  e.DocInfo.Title = u"Page pictures";
  e.DocInfo.Author = u"Ann \u00C5berg";  // Windows-1252 has it: one byte
  e.DocInfo.Creator = u"Quillmark";
  e.DocInfo.Subject = u"";
  e.DocInfo.Keywords = u"java, png \u0416";  // Windows-1252 lacks it: '?'
  e.SetFileName(dir / "tiny");
  e.BeginDoc();
  e.EndDoc();

  const std::string png = ReadFile(dir / "tiny1.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), Bytes({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  // The fixed chunks, framed and checked independently of the writer.
  const std::string head = Framed("IHDR", Bytes({0, 0, 0, 192, 0, 0, 0, 128, 8, 2, 0, 0, 0})) +
                           Framed("pHYs", Bytes({0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC3, 1})) +
                           Framed("tRNS", Bytes({0, 0x12, 0, 0x34, 0, 0x56}));
  EXPECT_EQ(png.substr(8, head.size()), head);
  EXPECT_EQ(png.substr(png.size() - 12),
            Bytes({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

  const std::vector<Chunk> chunks = Chunks(png);
  std::vector<std::string> types;
  for (const auto& c : chunks) {
    types.push_back(c.Type);
    EXPECT_EQ(c.Crc, ReferenceCrc(c.Type + c.Data)) << c.Type;
  }
  // IHDR, pHYs, tRNS, the IDAT chunks, six zTXt, IEND.
  ASSERT_GE(chunks.size(), 12u);
  const std::size_t idats = chunks.size() - 10;
  EXPECT_GE(idats, 2u);
  std::vector<std::string> expectedTypes = {"IHDR", "pHYs", "tRNS"};
  expectedTypes.insert(expectedTypes.end(), idats, "IDAT");
  expectedTypes.insert(expectedTypes.end(), 6, "zTXt");
  expectedTypes.push_back("IEND");
  EXPECT_EQ(types, expectedTypes);

  // The image data: every IDAT but the last holds 10240 bytes; together they inflate to the
  // rows of the page, each noise pixel shown as 2 x 2 pixels, filter type 0 on every row.
  std::string compressed;
  for (std::size_t i = 3; i < 3 + idats; ++i) {
    if (i + 1 < 3 + idats) {
      EXPECT_EQ(chunks[i].Data.size(), 10240u);
    }
    compressed += chunks[i].Data;
  }
  EXPECT_LT(chunks[2 + idats].Data.size(), 10240u);
  std::string expected;
  for (int y = 0; y < 2 * H; ++y) {
    expected += '\0';
    for (int x = 0; x < 2 * W; ++x) {
      const auto c = static_cast<std::uint32_t>(noise->Pixel(x / 2, y / 2));
      expected += static_cast<char>(c & 0xFF);
      expected += static_cast<char>((c >> 8) & 0xFF);
      expected += static_cast<char>((c >> 16) & 0xFF);
    }
  }
  EXPECT_EQ(Inflate(compressed) == expected, true);

  // The text chunks: keyword, 0, method 0, deflated Windows-1252 text; empty values too.
  const std::pair<std::string, std::string> texts[] = {{"Title", "Page pictures"},
                                                       {"Author",
                                                        "Ann \xC5"
                                                        "berg"},
                                                       {"Software", "Quillmark"},
                                                       {"Copyright", kPNGNotice},
                                                       {"Description", ""},
                                                       {"Comment", "java, png ?"}};
  for (std::size_t i = 0; i < 6; ++i) {
    const std::string& data = chunks[3 + idats + i].Data;
    const std::string& keyword = texts[i].first;
    ASSERT_GT(data.size(), keyword.size() + 2);
    EXPECT_EQ(data.substr(0, keyword.size() + 2), keyword + std::string(2, '\0'));
    EXPECT_EQ(Inflate(data.substr(keyword.size() + 2)), texts[i].second) << keyword;
  }
}

TEST(PNGFile, ColourTypesAndTransparency) {
  // One white 2 x 1 page per case: the IHDR colour type, the tRNS chunk and the samples.
  const struct Case {
    TgtPNGColorType type;
    bool transparency;
    int code;
    std::string trns;  // empty: no tRNS chunk
    std::string row;   // the inflated image data
  } cases[] = {
      {TgtPNGColorType::ctRGB, false, 2, "", Bytes({0, 255, 255, 255, 255, 255, 255})},
      {TgtPNGColorType::ctRGB, true, 2, Bytes({0, 255, 0, 255, 0, 255}),
       Bytes({0, 255, 255, 255, 255, 255, 255})},
      {TgtPNGColorType::ctGrayscale, false, 0, "", Bytes({0, 255, 255})},
      {TgtPNGColorType::ctGrayscale, true, 0, Bytes({0, 255}), Bytes({0, 255, 255})},
      // Alpha colour types: the image alpha (0 by default) only with transparency enabled.
      {TgtPNGColorType::ctRGBA, true, 6, "", Bytes({0, 255, 255, 255, 0, 255, 255, 255, 0})},
      {TgtPNGColorType::ctRGBA, false, 6, "", Bytes({0, 255, 255, 255, 255, 255, 255, 255, 255})},
      {TgtPNGColorType::ctGrayAlpha, true, 4, "", Bytes({0, 255, 0, 255, 0})},
  };
  for (const auto& c : cases) {
    TBitmap page(2, 1, pf32bit);
    page.Fill(clWhite);
    TgtPNGOptions options;
    options.ColorType = c.type;
    options.Transparency.Enabled = c.transparency;
    const std::vector<Chunk> chunks = Chunks(EncodePNG(page, options));
    ASSERT_GE(chunks.size(), 9u);
    EXPECT_EQ(static_cast<int>(chunks[0].Data.at(9)), c.code);
    const bool hasTrns = chunks[1].Type == "tRNS";
    EXPECT_EQ(hasTrns, !c.trns.empty()) << c.code;
    if (hasTrns) {
      EXPECT_EQ(chunks[1].Data, c.trns);
    }
    EXPECT_EQ(Inflate(chunks[hasTrns ? 2 : 1].Data), c.row) << c.code << ' ' << c.transparency;
  }
}
