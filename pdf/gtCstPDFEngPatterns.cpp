// The page background, the tiling patterns (hatched brushes and the background picture), the
// shared resource dictionary and the coordinate mapping of the PDF engine.
#include <cmath>

#include "Bitmap.h"
#include "JpegImage.h"
#include "gtCstPDFEng.h"
#include "gtPDFFont.h"

// ---- coordinates ----------------------------------------------------------------------------

double TgtCustomPDFEngine::MapX(double x) const {
  // Item units become points: 72/ppi turns screen pixels into points, and InputXRes/ppi scales for
  // the input resolution. With ppi 96 and InputXRes 96, x = 96 maps to 72.
  const double ppi = ScreenPPI();
  return x * (72.0 / ppi) * InputXRes / ppi;
}

double TgtCustomPDFEngine::MapY(double y) const {
  const double ppi = ScreenPPI();
  const double scaled = y * (72.0 / ppi) * InputYRes / ppi;
  // PDF's y grows upwards, so y is measured down from the current page's height; without page info
  // or with a zero height, y is only scaled.
  const auto index = static_cast<std::size_t>(CurrentPage() - 1);
  if (CurrentPage() < 1 || index >= pageInfos_.size() || pageInfos_[index].Height == 0)
    return scaled;
  // Example: ppi and InputYRes 96 and Height 842, so y = 96 scales to 72 and maps to 842 - 72 =
  // 770.
  return pageInfos_[index].Height * InputYRes / ppi - scaled;
}

// MapX has no offset, so a width maps like an x coordinate.
double TgtCustomPDFEngine::MapWidth(double w) const { return MapX(w); }

// A size is scaled like MapY but never flipped against the page height.
double TgtCustomPDFEngine::MapHeight(double h) const {
  const double ppi = ScreenPPI();
  return h * (72.0 / ppi) * InputYRes / ppi;
}

// ---- patterns -------------------------------------------------------------------------------

namespace {

// Links a brush style to its pattern resource name and the content stream of one 5 by 5 cell.
struct HatchPattern {
  TBrushStyle Style;
  const char* Name;
  const char* Content;
};

constexpr HatchPattern kHatchPatterns[] = {
    {TBrushStyle::bsHorizontal, "PH", "2 J 2 j 0.3 w 0 2.5 m 5 2.5 l S"},
    {TBrushStyle::bsVertical, "PV", "2 J 2 j 0.3 w 2.5 0 m 2.5 5 l S"},
    {TBrushStyle::bsFDiagonal, "PFD", "2 J 2 j 0.3 w 0 2.5 m 2.5 0 l 5 2.5 m 2.5 5 l S"},
    {TBrushStyle::bsBDiagonal, "PBD", "2 J 2 j 0.3 w 0 2.5 m 2.5 5 l 2.5 0 m 5 2.5 l S"},
    {TBrushStyle::bsCross, "PC", "2 J 2 j 0.3 w 0 2.5 m 5 2.5 l 2.5 0 m 2.5 5 l S"},
    {TBrushStyle::bsDiagCross, "PDC", "2 J 2 j 0.3 w 2.5 0 m 5 2.5 l 2.5 5 l 0 2.5 l s"},
};

// PaintType 2 makes these uncolored patterns: the colour comes with scn in the /CSP space, which
// BuildResources declares as [/Pattern /DeviceRGB]. BBox and steps match the 5-unit cell.
constexpr char kHatchDictionary[] =
    "/Type /Pattern\r\n/Resources << /ProcSet [/PDF ] >>\r\n/PatternType 1\r\n/PaintType 2\r\n"
    "/TilingType 1\r\n/BBox [0 0 5 5]\r\n/XStep 5\r\n/YStep 5\r\n";

}  // namespace

// The first use of a style appends its name with a new object number, and later uses find that
// entry. A style with no hatch entry, such as solid or clear, yields an empty string.
std::string TgtCustomPDFEngine::UsePattern(TBrushStyle style) {
  for (const auto& p : kHatchPatterns) {
    if (p.Style != style) continue;
    for (const auto& [name, number] : patterns_)
      if (name == p.Name) return name;
    patterns_.emplace_back(p.Name, NewObjectNumber());
    return p.Name;
  }
  return {};
}

std::string TgtCustomPDFEngine::BrushFill(const TBrush& brush) {
  if (brush.Style == TBrushStyle::bsClear) return {};
  if (brush.Style == TBrushStyle::bsSolid) return FormatPDFColor(brush.Color) + " rg ";
  // Hatched brushes select the pattern space, then give the RGB components and the pattern name to
  // scn.
  return "/CSP cs " + FormatPDFColor(brush.Color) + " /" + UsePattern(brush.Style) + " scn n ";
}

// ---- page background ------------------------------------------------------------------------

std::string TgtCustomPDFEngine::PageBackground() {
  // The page is first filled with BackgroundColor; a picture, if any, is painted over it through
  // the PI pattern.
  const double W = PagePointsWidth(), H = PagePointsHeight();
  std::string ops = FormatPDFColor(BackgroundColor) + " rg n 0.0000 0.0000 " + FormatPDFNumber(W) +
                    " " + FormatPDFNumber(H) + " re f \r\n";
  if (BackgroundImage && !BackgroundImage->Empty()) {
    const double w = BackgroundImage->Width(), h = BackgroundImage->Height();
    // The filled rectangle, and the pattern cell the picture is drawn in.
    double x = 0, y = 0, fillW = w, fillH = h;
    using enum TgtBackgroundDisplayType;
    // Horizontal placement: centre variants centre the picture and right variants align its right
    // edge. Example: W 595 and w 100 give x = 247.5. Left variants keep x = 0.
    switch (BackgroundImageDisplayType) {
      case dtTopCenter:
      case dtCenter:
      case dtBottomCenter: x = W / 2 - w / 2; break;
      case dtTopRight:
      case dtCenterRight:
      case dtBottomRight: x = W - w; break;
      default: break;
    }
    // The origin is bottom-left, so top variants set y = H - h; bottom variants keep y = 0.
    switch (BackgroundImageDisplayType) {
      case dtTopLeft:
      case dtTopCenter:
      case dtTopRight: y = H - h; break;
      case dtCenterLeft:
      case dtCenter:
      case dtCenterRight: y = H / 2 - h / 2; break;
      default: break;
    }
    if (BackgroundImageDisplayType == dtTile) {
      // The whole page is filled; tiles repeat the picture at its size from the top-left corner.
      y = H - h;
      fillW = W;
      fillH = H;
    }
    const bool tile = BackgroundImageDisplayType == dtTile;
    // A tiled background fills the whole page from the origin. The cells still start at x and y,
    // because WritePatterns puts them into the pattern's matrix.
    ops += "/CSP cs /PI scn n " + FormatPDFNumber(tile ? 0 : x) + " " +
           FormatPDFNumber(tile ? 0 : y) + " " + FormatPDFNumber(fillW) + " " +
           FormatPDFNumber(fillH) + " re f";
    // The picture object and its placement are fixed when the first background is built; later
    // pages reuse them.
    if (backgroundImageObject_ == 0) {
      backgroundX_ = x;
      backgroundY_ = y;
      backgroundW_ = w;
      backgroundH_ = h;
      WriteBackgroundImageObject(w, h);
    }
  }
  // q and Q keep the fill colour and pattern from reaching later page content.
  return "\r\nq\r\n" + ops + "\r\nQ";
}

void TgtCustomPDFEngine::WriteBackgroundImageObject(double w, double h) {
  backgroundImageObject_ = NewObjectNumber();
  // The picture drawn on a 24-bit bitmap of its own size (transparency against white).
  TBitmap bitmap(BackgroundImage->Width(), BackgroundImage->Height(), pf24bit);
  // White shows through the picture's transparent parts.
  bitmap.Fill(clWhite);
  {
    TBitmapCanvas canvas(bitmap);
    canvas.Draw(0, 0, *BackgroundImage);
  }
  std::string data, filter;
  if (ImageSettings.OutputImageFormat == TgtOutputImageFormat::ifJPEG) {
    data = EncodeJpeg(bitmap, ImageSettings.JPEGQuality);
    filter = "/Filter/DCTDecode";
  } else {
    std::string rgb;
    rgb.reserve(static_cast<std::size_t>(bitmap.Width()) *
                static_cast<std::size_t>(bitmap.Height()) * 3);
    // Each pixel's three bytes are written in reverse order, which turns the scanline layout into
    // DeviceRGB's red, green, blue order.
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < bitmap.Width(); ++x) {
        rgb += static_cast<char>(row[3 * x + 2]);
        rgb += static_cast<char>(row[3 * x + 1]);
        rgb += static_cast<char>(row[3 * x]);
      }
    }
    // Without compression the bytes stay raw and no filter is named.
    CompressStream(rgb, data, Compression.Level, Compression.Enabled);
    if (Compression.Enabled) filter = "/Filter/FlateDecode";
  }
  // Encryption runs after compression with generation 0, so /Length counts the encrypted bytes.
  EncryptStream(data, 0, backgroundImageObject_);
  // The offset is recorded before the object's text is appended, so it points at the object's
  // first byte.
  pageObjectOffsets_.emplace_back(pageObjects_.size(), backgroundImageObject_);
  pageObjects_ += std::to_string(backgroundImageObject_) +
                  " 0 obj\r\n<< /Type/XObject/Subtype/Image/Name/Img0/Width " +
                  std::to_string(static_cast<int>(w)) + "/Height " +
                  std::to_string(static_cast<int>(h)) + "/BitsPerComponent 8" + filter +
                  "/ColorSpace/DeviceRGB/Length " + std::to_string(data.size()) +
                  ">>\r\nstream\r\n" + data + "\r\nendstream\r\nendobj\r\n";
}

// ---- resources and pattern objects ----------------------------------------------------------

std::string TgtCustomPDFEngine::BuildResources() {
  const bool background =
      BackgroundImage && !BackgroundImage->Empty() && backgroundImageObject_ != 0;
  // PI gets its object number here; WritePatterns writes its stream.
  if (background) patterns_.emplace_back("PI", NewObjectNumber());
  std::string s;
  if (!patterns_.empty()) {
    s += "/ColorSpace <</CSP [/Pattern /DeviceRGB]>>\r\n/Pattern <<";
    for (const auto& [name, number] : patterns_) s += "/" + name + " " + ObjectRef(number);
    s += ">>\r\n";
  }
  if (!fonts_.empty()) {
    s += "/Font <<";
    // Fonts are named F plus their index in fonts_, so the content must use the same index.
    for (std::size_t i = 0; i < fonts_.size(); ++i)
      s += "/F" + std::to_string(i) + " " + ObjectRef(fonts_[i]->Info.ObjectNumber) + " ";
    s += ">>\r\n";
  }
  s += "/ProcSet 4 0 R";
  if (background || !imageObjects_.empty()) {
    s += "/XObject << ";
    if (background) s += "/Img0 " + ObjectRef(backgroundImageObject_) + " ";
    for (const auto& [name, number] : imageObjects_)
      s += "/" + name + " " + ObjectRef(number) + " ";
    s += ">>";
  }
  return s + "\r\n";
}

// The data arrives compressed or is compressed here. With compression, or on request, /Length
// points to an object holding the size, written after the stream. /Filter follows
// Compression.Enabled even when compressed data is passed in.
void TgtCustomPDFEngine::WriteStreamObject(int number, std::string_view content,
                                           const std::string& dictionary, bool lengthObjectAlways,
                                           std::string* compressed) {
  std::string data;
  if (compressed != nullptr)
    data = std::move(*compressed);
  else
    CompressStream(content, data, Compression.Level, Compression.Enabled);
  int lengthObject = 0;
  std::string body = dictionary;
  if (Compression.Enabled || lengthObjectAlways) {
    lengthObject = NewObjectNumber();
    body += "/Length\r\n" + ObjectRef(lengthObject);
    if (Compression.Enabled) body += "/Filter/FlateDecode";
  } else {
    body += "/Length " + std::to_string(data.size()) + "\r\n";
  }
  EncryptStream(data, 0, number);
  WriteObject(body, number, false);
  WriteRaw("stream\r\n");
  WriteRaw(data);
  WriteRaw("\r\nendstream\r\nendobj\r\n");
  // The length object holds the size after encryption.
  if (lengthObject != 0) WriteObject(std::to_string(data.size()), lengthObject, true);
}

void TgtCustomPDFEngine::WritePatterns() {
  for (const auto& [name, number] : patterns_) {
    // PI is a coloured tiling pattern (PaintType 1). Its matrix moves the tile grid to the
    // picture's position, and its steps equal the picture size, so tiles touch.
    if (name == "PI") {
      const std::string w = FormatPDFNumber(backgroundW_), h = FormatPDFNumber(backgroundH_);
      const std::string dictionary =
          "/Type/Pattern/PatternType 1/PaintType 1/Resources << /ProcSet [/PDF /ImageC] /XObject "
          "<< /Img0 " +
          ObjectRef(backgroundImageObject_) + " >> \r\n>>/TilingType 1/BBox [0 0 " + w + " " + h +
          "]/Matrix [1 0 0 1 " + FormatPDFNumber(backgroundX_) + " " +
          FormatPDFNumber(backgroundY_) + "]/XStep " + w + "/YStep " + h;
      // The cm scales the image's unit square to w by h points.
      WriteStreamObject(number, "\r\nq\r\n" + w + " 0 0 " + h + " 0 0 cm\r\n/Img0 Do\r\nQ",
                        dictionary);
      continue;
    }
    // Hatch patterns share one dictionary and differ only in their cell content.
    for (const auto& p : kHatchPatterns)
      if (name == p.Name) WriteStreamObject(number, p.Content, kHatchDictionary);
  }
}
