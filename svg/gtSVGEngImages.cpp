// Pictures beside the SVG pages: image items and shapes drawn as bitmaps, written as JPEG files
// named after the document and referred to by name; a picture already written the same way is
// referred to again instead of being written twice.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "JpegImage.h"
#include "gtSVGEng.h"
#include "gtSVGEng_p.h"
#include "gtUtils.h"

namespace {

bool SameSize(double width, double height, double otherWidth, double otherHeight) {
  return std::lround(width) == std::lround(otherWidth) &&
         std::lround(height) == std::lround(otherHeight);
}

// The JPEG form of a picture. A single row is doubled first: some decoders refuse pictures one
// row high.
std::string JpegBytes(TBitmap bitmap, int quality) {
  if (bitmap.Height() == 1) {
    TBitmap doubled = bitmap;
    doubled.SetHeight(2);
    for (int x = 0; x < bitmap.Width(); ++x) doubled.SetPixel(x, 1, bitmap.Pixel(x, 0));
    bitmap = std::move(doubled);
  }
  return EncodeJpeg(bitmap, quality);
}

}  // namespace

std::string TgtSVGEngine::WriteImageFile(const std::string& bytes, const std::string& suffix) {
  const std::string path = FileName() + "_" + std::to_string(imageCounter_++) + suffix;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::error_code ec;
      std::filesystem::remove(path, ec);
      throw std::runtime_error("SVG engine: the picture " + path + " could not be written");
    }
  }
  imageFiles_.push_back(path);
  return std::filesystem::path(path).filename().string();
}

void TgtSVGEngine::RemoveImageFiles() {
  std::error_code ec;
  for (const auto& f : imageFiles_) std::filesystem::remove(f, ec);
  imageFiles_.clear();
}

const TgtSVGImageSettings* TgtSVGEngine::FindWrittenImage(const TgtImageItem& item,
                                                          int naturalWidth,
                                                          int naturalHeight) const {
  const auto written = writtenImages_.find(item.ImageIndex);
  if (written == writtenImages_.end()) return nullptr;
  const TgtImageSettings& s = item.ImageSettings;
  for (const TgtSVGImageSettings& r : written->second) {
    if (r.OutputImageFormat != s.OutputImageFormat || r.ImagePixelFormat != s.ImagePixelFormat ||
        r.SourceDPI != s.SourceDPI || r.FitToItem != s.FitToItem)
      continue;
    if (s.OutputImageFormat == TgtOutputImageFormat::ifJPEG && r.JPEGQuality != s.JPEGQuality)
      continue;
    // Whether the earlier file holds the pixels this item shows depends on how each was scaled.
    bool match;
    if (r.Scaled && s.Scaled)
      match = true;
    else if (r.Scaled)
      match = SameSize(item.Width, item.Height, naturalWidth, naturalHeight);
    else if (s.Scaled)
      match = SameSize(r.ImageWidth, r.ImageHeight, naturalWidth, naturalHeight);
    else
      match = SameSize(r.ImageWidth, r.ImageHeight, item.Width, item.Height) &&
              (r.Cropped == s.Cropped ||
               SameSize(r.ImageWidth, r.ImageHeight, naturalWidth, naturalHeight));
    if (match) return &r;
  }
  return nullptr;
}

void TgtSVGEngine::RenderImage(TgtImageItem& item) {
  auto& images = Images();
  if (item.ImageIndex < 0 || item.ImageIndex >= static_cast<int>(images.size())) return;
  const auto& graphic = images[static_cast<std::size_t>(item.ImageIndex)];
  if (!graphic || graphic->Empty()) return;

  std::string name;
  if (const TgtSVGImageSettings* earlier =
          FindWrittenImage(item, graphic->Width(), graphic->Height())) {
    name = earlier->FileName;
  } else {
    TgtSVGImageSettings record;
    static_cast<TgtImageSettings&>(record) = item.ImageSettings;  // before the bitmap is made
    record.IsSupported = nullptr;
    const TBitmap bitmap =
        GetImageBitmap(item, *graphic, (capabilities_ & capNaturalImageSize) != 0);
    // PNG files would need a PNG encoder; until the platform has one, every picture is JPEG.
    name = WriteImageFile(JpegBytes(bitmap, item.ImageSettings.JPEGQuality), "_I.jpg");
    record.FileName = name;
    record.DispWidth = item.Bounds.Right - item.Bounds.Left;
    record.DispHeight = item.Bounds.Bottom - item.Bounds.Top;
    record.ImageWidth = item.Width;
    record.ImageHeight = item.Height;
    writtenImages_[item.ImageIndex].push_back(std::move(record));
  }

  const TgtRectD& b = item.Bounds;
  const double pw = item.Pen.Width;
  const int angle = item.ImageSettings.RotationAngle;
  const double l = b.Left - pw, t = b.Top - pw, r = b.Right + pw, btm = b.Bottom + pw;
  if (item.ImageSettings.DrawFrame) {
    auto side = [&](bool enabled, double x1, double y1, double x2, double y2) {
      if (!enabled) return;
      SetRotation(angle, l, t);
      RenderLine(item.Pen, x1, y1, x2, y2);
    };
    side(item.Frame.Left, l, t, l, btm);
    side(item.Frame.Top, l, t, r, t);
    side(item.Frame.Right, r, t, r, btm);
    side(item.Frame.Bottom, l, btm, r, btm);
  }
  if (item.Brush.Style != TBrushStyle::bsClear) {
    SetRotation(angle, l, t);
    TPen noPen;
    noPen.Style = TPenStyle::psClear;
    RenderRectangle(noPen, &item.Brush, l, t, r, btm);
  }
  svg::AppendImage(page_, item.X, item.Y, item.Width, item.Height, name, angle, l, t);
}

void TgtSVGEngine::RenderShapeBitmap(const TBitmap& bitmap, double x, double y) {
  if (bitmap.Empty()) return;
  // JPEG has no transparency: what the shape leaves out becomes white rather than the key
  // colour it was drawn on.
  TBitmap opaque = bitmap;
  if (bitmap.Transparent()) {
    const TColor key = bitmap.TransparentColor();
    opaque.SetTransparent(false);
    for (int py = 0; py < opaque.Height(); ++py)
      for (int px = 0; px < opaque.Width(); ++px)
        if (opaque.Pixel(px, py) == ColorToRGB(key)) opaque.SetPixel(px, py, clWhite);
  }
  const std::string name = WriteImageFile(JpegBytes(opaque, 100), "_S.jpg");
  svg::AppendImage(page_, x, y, bitmap.Width(), bitmap.Height(), name, 0, 0, 0);
}
