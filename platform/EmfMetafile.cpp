// TMetafile and TMetafileCanvas.

#include "EmfMetafile.h"

#include <cmath>

#include "EmfReader.h"
#include "FileUtils.h"
#include "Graphics.h"

namespace {

// Frame edges in .01 mm to pixels at ScreenPPI.
int FramePixels(std::int32_t from, std::int32_t to) {
  double hundredths = static_cast<double>(to) - static_cast<double>(from);
  double px = std::round(hundredths * ScreenPPI() / 2540.0);
  if (!(px >= 0)) return 0;
  if (px > 1e9) return 1000000000;
  return static_cast<int>(px);
}

}  // namespace

void TMetafile::SetBytes(std::vector<std::uint8_t> bytes) {
  TEmrHeader header = ReadEmfHeader(bytes);
  width_ = FramePixels(header.Frame.Left, header.Frame.Right);
  height_ = FramePixels(header.Frame.Top, header.Frame.Bottom);
  bytes_ = std::move(bytes);
}

void TMetafile::SaveToFile(const std::string& fileName) const {
  if (bytes_.empty()) InternalError("saving an empty metafile to " + fileName);
  WriteFileBytes(fileName, std::string(bytes_.begin(), bytes_.end()));
}

void TMetafile::LoadFromFile(const std::string& fileName) {
  std::string data = ReadFileBytes(fileName);
  SetBytes(std::vector<std::uint8_t>(data.begin(), data.end()));
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile)
    : TEmfWriter(metafile.Width(), metafile.Height()), metafile_(metafile) {}

TMetafileCanvas::~TMetafileCanvas() {
  if (closed_) return;
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; a failure here leaves the metafile as it was.
  }
}

void TMetafileCanvas::Close() {
  if (closed_) return;
  closed_ = true;
  int width = metafile_.Width();
  int height = metafile_.Height();
  metafile_.SetBytes(Finish());
  // Keep the size the canvas was made for rather than the one rounded back from the frame.
  metafile_.SetWidth(width);
  metafile_.SetHeight(height);
}
