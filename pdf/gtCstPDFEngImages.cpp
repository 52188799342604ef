// Images as image XObjects: one object per picture of the image list and size it is shown at,
// written with the page that first shows it and placed by every page that shows it again.
//
// The data is the picture as the item shows it, 24-bit RGB rows from the top (Flate-compressed
// when compression is on), JPEG, or one bit per pixel in CCITT fax codes. A picture that cannot
// be shown (no bitmap, a size that is not finite, negative or larger than any bitmap we make, a
// position far off the page) is left out.
#include <algorithm>
#include <cmath>

#include "Bitmap.h"
#include "JpegImage.h"
#include "gtCstPDFEng.h"
#include "gtCstPDFEngShapes_p.h"
#include "gtUtils.h"

using namespace pdf_shapes;

namespace {

// The picture is made at the size it is shown at, in screen pixels: 16 million of them (a
// square of 4096, over 40 inches a side) are far beyond any page.
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

// The bitmap pixels an item's size asks for, or 0 when it is beyond what we make.
int BitmapSide(double size) {
  const double r = std::max(1.0, std::round(size));
  return r > kMaxBitmapSide ? 0 : static_cast<int>(r);
}

bool Placeable(const TgtImageItem& item) {
  for (double v : {item.X, item.Y, item.Width, item.Height, item.Bounds.Left, item.Bounds.Top})
    if (!Drawable(v)) return false;
  if (item.Width < 0 || item.Height < 0) return false;
  const int w = BitmapSide(item.Width), h = BitmapSide(item.Height);
  return w > 0 && h > 0 && std::int64_t{w} * h <= kMaxImagePixels;
}

bool SameVariant(const TgtPDFImageSettings& v, const TgtImageItem& item) {
  const TgtImageSettings& s = item.ImageSettings;
  if (v.OutputImageFormat != s.OutputImageFormat || v.ImagePixelFormat != s.ImagePixelFormat ||
      v.SourceDPI != s.SourceDPI)
    return false;
  if (s.OutputImageFormat == TgtOutputImageFormat::ifJPEG && v.JPEGQuality != s.JPEGQuality)
    return false;
  // The bitmap depends on how the item fits its picture; the same picture at the same size under
  // the same fitting is the same image.
  return v.FitToItem == s.FitToItem && v.Transparent == s.Transparent && v.Cropped == s.Cropped &&
         v.DispWidth == item.Width && v.DispHeight == item.Height &&
         v.ImageWidth == BitmapSide(item.Width) && v.ImageHeight == BitmapSide(item.Height);
}

std::string RgbRows(const TBitmap& bitmap) {
  const TBitmap rgb = bitmap.PixelFormat() == pf24bit ? bitmap : [&] {
    TBitmap copy(bitmap.Width(), bitmap.Height(), pf24bit);
    TBitmapCanvas canvas(copy);
    canvas.Draw(0, 0, bitmap);
    return copy;
  }();
  std::string out;
  out.reserve(static_cast<std::size_t>(rgb.Width()) * static_cast<std::size_t>(rgb.Height()) * 3);
  for (int y = 0; y < rgb.Height(); ++y) {
    const std::uint8_t* row = rgb.ScanLine(y);
    for (int x = 0; x < rgb.Width(); ++x) {
      out += static_cast<char>(row[3 * x + 2]);
      out += static_cast<char>(row[3 * x + 1]);
      out += static_cast<char>(row[3 * x]);
    }
  }
  return out;
}

// The dictionary entries of fax-coded data. The filter's defaults fit what EncodeCCITT writes:
// no EOL before each row, no byte alignment, the end-of-block marker at the end, and black
// decoded as 0, which DeviceGray shows as black.
std::string FaxFormat(bool group4, int width, int height) {
  return "/BitsPerComponent 1/Filter[/CCITTFaxDecode]/ColorSpace/DeviceGray /DecodeParms [<</K " +
         std::string(group4 ? "-1" : "0") + " /Columns " + std::to_string(width) + " /Rows " +
         std::to_string(height) + " >>]";
}

}  // namespace

void TgtCustomPDFEngine::WriteImageObject(int number, const std::string& name, int width,
                                          int height, const std::string& format, std::string data) {
  EncryptStream(data, 0, number);
  pageObjectOffsets_.emplace_back(pageObjects_.size(), number);
  pageObjects_ += std::to_string(number) + " 0 obj\r\n<< /Type/XObject/Subtype/Image/Name/" + name +
                  "/Width " + std::to_string(width) + "/Height " + std::to_string(height) + format +
                  "/Length " + std::to_string(data.size()) + ">>\r\nstream\r\n" + data +
                  "\r\nendstream\r\nendobj\r\n";
  imageObjects_.emplace_back(name, number);
}

void TgtCustomPDFEngine::PlaceImage(const TgtImageItem& item, const std::string& name) {
  const double w = MapWidth(item.Width == 0 ? 1 : item.Width);
  const double h = MapHeight(item.Height == 0 ? 1 : item.Height);
  const int angle = item.ImageSettings.RotationAngle;
  const bool rotated = angle % 360 != 0;
  const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
  // Rotation turns the picture about its bounds' top-left corner, counter-clockwise.
  const double ox = MapX(item.Bounds.Left), oy = MapY(item.Bounds.Top);
  const auto turn = [&](double x, double y) {
    return std::pair{ox + (x - ox) * c - (y - oy) * s, oy + (x - ox) * s + (y - oy) * c};
  };
  const auto text = [](std::pair<double, double> p) {
    return FormatPDFNumber(p.first) + " " + FormatPDFNumber(p.second);
  };

  if (item.ImageSettings.DrawFrame) {
    const TgtRectD& b = item.Bounds;
    const auto corner = [&](double x, double y) { return text(turn(MapX(x), MapY(y))); };
    const std::string tl = corner(b.Left, b.Top), tr = corner(b.Right, b.Top),
                      br = corner(b.Right, b.Bottom), bl = corner(b.Left, b.Bottom);
    if (Fills(&item.Brush))
      pageContent_ += "\r\nq\r\n" + BrushFill(item.Brush) + tl + " m " + tr + " l " + br + " l " +
                      bl + " l h f\r\nQ";
    const TgtFrame& f = item.Frame;
    if (Strokes(item.Pen, false) && PenDrawable(item.Pen) &&
        (f.Left || f.Top || f.Right || f.Bottom)) {
      std::string sides;
      if (f.Left && f.Top && f.Right && f.Bottom) {
        sides = tl + " m " + tr + " l " + br + " l " + bl + " l s";
      } else {
        const auto side = [&](bool on, const std::string& from, const std::string& to) {
          if (on) sides += from + " m " + to + " l ";
        };
        side(f.Left, tl, bl);
        side(f.Top, tl, tr);
        side(f.Right, tr, br);
        side(f.Bottom, bl, br);
        sides += "S";
      }
      pageContent_ += "\r\nq\r\n" + StrokeSetup(item.Pen) + sides + "\r\nQ";
    }
  }

  const double x = MapX(item.X), y = MapY(item.Y + item.Height);
  if (!rotated) {
    pageContent_ += "\r\nq\r\n" + FormatPDFNumber(w) + " 0 0 " + FormatPDFNumber(h) + " " +
                    FormatPDFNumber(x) + " " + FormatPDFNumber(y) + " cm\r\n/" + name + " Do\r\nQ";
    return;
  }
  pageContent_ += "\r\nq 1 0 0 1 " + text(turn(x, y)) + " cm\r" + FormatPDFNumber(c) + " " +
                  FormatPDFNumber(s) + " " + FormatPDFNumber(-s) + " " + FormatPDFNumber(c) +
                  " 0 0 cm\r" + FormatPDFNumber(w) + " 0 0 " + FormatPDFNumber(h) + " 0 0 cm\r /" +
                  name + " Do\r\nQ";
}

void TgtCustomPDFEngine::RenderImage(TgtImageItem& item) {
  if ((ItemsToRender & irImage) == 0) return;
  auto& images = Images();
  if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(images.size())) return;
  const auto& graphic = images[static_cast<std::size_t>(item.ImageIndex)];
  if (!graphic || graphic->Empty() || !Placeable(item)) return;

  const auto index = static_cast<std::size_t>(item.ImageIndex);
  if (imageVariants_.size() <= index) imageVariants_.resize(index + 1);
  auto& variants = imageVariants_[index];
  std::size_t position = 0;
  while (position < variants.size() && !SameVariant(variants[position], item)) ++position;
  std::string name = "Img" + std::to_string(index) + std::to_string(position);
  if (position == variants.size()) {
    // Index and position written next to each other can repeat (1 and 10, 11 and 0): a name
    // taken by another picture gets a separator.
    for (const auto& [taken, number] : imageObjects_)
      if (taken == name) name = "Img" + std::to_string(index) + "_" + std::to_string(position);
  } else {
    name = variants[position].Name;
  }
  if (position == variants.size()) {
    TgtPDFImageSettings variant;
    static_cast<TgtImageSettings&>(variant) = item.ImageSettings;  // before the bitmap is made
    variant.IsSupported = nullptr;
    variant.ObjectNumber = NewObjectNumber();
    variant.DispWidth = item.Width;
    variant.DispHeight = item.Height;
    variant.ImageWidth = BitmapSide(item.Width);
    variant.ImageHeight = BitmapSide(item.Height);
    variant.Name = name;
    const TBitmap bitmap = GetImageBitmap(item, *graphic, false);
    std::string data, format;
    const auto outputFormat = variant.OutputImageFormat;
    if (outputFormat == TgtOutputImageFormat::ifCCITT3 ||
        outputFormat == TgtOutputImageFormat::ifCCITT4) {
      const bool group4 = outputFormat == TgtOutputImageFormat::ifCCITT4;
      data = EncodeCCITT(bitmap, group4);
      if (!data.empty()) format = FaxFormat(group4, bitmap.Width(), bitmap.Height());
    } else if (outputFormat == TgtOutputImageFormat::ifJPEG) {
      data = EncodeJpeg(bitmap, variant.JPEGQuality);
      format = "/BitsPerComponent 8/Filter/DCTDecode/ColorSpace/DeviceRGB";
    }
    if (format.empty()) {
      // RGB rows: for ifBMP, and for every format this engine has no encoder of, so the
      // picture is still shown.
      data.clear();
      CompressStream(RgbRows(bitmap), data, Compression.Level, Compression.Enabled);
      format = Compression.Enabled ? "/BitsPerComponent 8/Filter/FlateDecode/ColorSpace/DeviceRGB"
                                   : "/BitsPerComponent 8/ColorSpace/DeviceRGB";
    }
    WriteImageObject(variant.ObjectNumber, name, bitmap.Width(), bitmap.Height(), format,
                     std::move(data));
    variants.push_back(std::move(variant));
  }
  PlaceImage(item, name);
}

void TgtCustomPDFEngine::RenderImageStream(TgtImageStream& item) {
  if ((ItemsToRender & irImage) == 0 || item.Stream.empty() || item.Value1 <= 0 ||
      item.Value2 <= 0 || !Placeable(item))
    return;
  // JPEG data as the item holds it: always an object of its own.
  const std::string name = "ImgS" + std::to_string(imageStreams_++);
  WriteImageObject(NewObjectNumber(), name, item.Value1, item.Value2,
                   "/BitsPerComponent 8/Filter/DCTDecode/ColorSpace/DeviceRGB", item.Stream);
  PlaceImage(item, name);
}
