// libFuzzer target for PDF shapes, paths and clips: the bytes are read as page items of every
// kind the metafile processor makes (shapes with any pen and brush, poly-polygons, poly-shapes,
// poly-draw points, path operations, clip regions, images in every output format, ends of
// metafiles, new pages), with points that may be huge, not finite or missing, and counts that
// may not match the points. The engine writes them into memory. Nothing may crash, the file must
// end with its trailer, and every "q" written must be matched by a "Q".

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "Bitmap.h"
#include "HeadlessPdf.h"

namespace {

class TItemReader {
 public:
  TItemReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int Int16() {
    const int lo = Byte(), hi = Byte();
    return static_cast<std::int16_t>(lo | hi << 8);
  }
  double Coordinate() {
    switch (const std::uint8_t b = Byte()) {
      case 0xFF: return std::numeric_limits<double>::quiet_NaN();
      case 0xFE: return std::numeric_limits<double>::infinity();
      case 0xFD: return 1e300;
      case 0xFC: return -2e6;
      default: return (b | Byte() << 8) / 4.0 - 100;
    }
  }
  // A picture's size: small, so each input stays quick, or one that cannot be shown.
  double Size() {
    switch (const std::uint8_t b = Byte()) {
      case 0xFF: return std::numeric_limits<double>::quiet_NaN();
      case 0xFE: return -5;
      case 0xFD: return 1e7;
      case 0xFC: return 40000;
      default: return b / 2.0;
    }
  }
  TgtPoints Points(std::size_t n) {
    TgtPoints p(n);
    for (auto& point : p) point = {Coordinate(), Coordinate()};
    return p;
  }
  TPen Pen() {
    TPen p;
    p.Style = static_cast<TPenStyle>(Byte() % 7);
    const std::uint8_t w = Byte();
    p.Width = w == 0xFF ? 1 << 30 : w == 0xFE ? -5 : w % 8;
    p.Color = static_cast<TColor>(Byte() * 0x010101);
    return p;
  }
  TBrush Brush() {
    TBrush b;
    b.Style = static_cast<TBrushStyle>(Byte() % 8);
    b.Color = static_cast<TColor>(Byte() * 0x000101);
    return b;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

std::unique_ptr<TgtShapeItem> ReadShape(TItemReader& in, std::uint8_t type) {
  auto s = std::make_unique<TgtShapeItem>();
  s->ShapeType = type;
  s->Points = in.Points(in.Byte() % 9);
  s->PointCount = in.Byte() % 2 ? static_cast<int>(s->Points.size()) : in.Byte() % 12 - 2;
  s->Pen = in.Pen();
  if (in.Byte() % 3) s->Brush = std::make_unique<TBrush>(in.Brush());
  return s;
}

// Each item is one byte of kind and its fields; items past the input's end read zeros.
void AddItem(TgtPDFEngine& pdf, TItemReader& in) {
  const std::uint8_t kind = in.Byte() % 18;
  auto& items = pdf.CurrentItems();
  if (kind <= 9) {
    items.push_back(ReadShape(in, kind));
  } else if (kind == 10) {
    auto pp = std::make_unique<TgtPolyPolygonItem>();
    pp->Brush = in.Brush();
    pp->PolygonCount = in.Byte() % 5 - 1;
    for (int i = in.Byte() % 5; i > 0; --i) pp->Counts.push_back(in.Byte() % 8 - 1);
    pp->Points = in.Points(in.Byte() % 10);
    pp->Alternate = in.Byte() % 2;
    items.push_back(std::move(pp));
  } else if (kind == 11) {
    auto ps = std::make_unique<TgtPolyShapeItem>();
    const std::uint8_t type = in.Byte() % 2 ? stPolygon : stPolyline;
    for (int i = in.Byte() % 4; i > 0; --i) ps->Shapes.push_back(ReadShape(in, type));
    items.push_back(std::move(ps));
  } else if (kind == 12) {
    auto p = std::make_unique<TgtPathItem>();
    p->Operation = in.Byte() % 9;
    if (in.Byte() % 4) p->Pen = std::make_unique<TPen>(in.Pen());
    if (in.Byte() % 4) p->Brush = std::make_unique<TBrush>(in.Brush());
    p->Alternate = in.Byte() % 2;
    p->ClipMode = in.Byte() % 7;
    items.push_back(std::move(p));
  } else if (kind == 13) {
    auto c = std::make_unique<TgtClipItem>();
    c->ResetClip = in.Byte() % 3 == 0;
    c->CombineMode = in.Byte() % 7;
    for (int i = in.Byte() % 4; i > 0; --i)
      c->Rects.push_back({in.Int16(), in.Int16(), in.Int16(), in.Int16()});
    c->Count = in.Byte() % 2 ? static_cast<int>(c->Rects.size()) : in.Byte() % 6 - 1;
    items.push_back(std::move(c));
  } else if (kind == 14) {
    auto d = std::make_unique<TgtPolyDrawItem>();
    d->Points = in.Points(in.Byte() % 9);
    for (std::size_t i = in.Byte() % 10; i > 0; --i) d->Types.push_back(in.Byte() % 8);
    d->Count = in.Byte() % 12 - 1;
    items.push_back(std::move(d));
  } else if (kind == 15) {
    auto e = std::make_unique<TgtEOFItem>();
    e->FromMetafile = in.Byte() % 4 != 0;
    items.push_back(std::move(e));
  } else if (kind == 16) {
    auto image = std::make_unique<TgtImageItem>();
    image->ImageIndex = in.Byte() % 4 - 1;  // the list holds three pictures
    image->X = in.Coordinate();
    image->Y = in.Coordinate();
    image->Width = in.Size();
    image->Height = in.Size();
    image->Bounds = {image->X, image->Y, image->X + image->Width, image->Y + image->Height};
    image->ImageSettings = pdf.ImageSettings;
    image->ImageSettings.RotationAngle = in.Int16();
    image->ImageSettings.DrawFrame = in.Byte() % 2;
    image->ImageSettings.FitToItem = in.Byte() % 2;
    image->Frame.Left = image->Frame.Top = in.Byte() % 2;
    image->Frame.Right = in.Byte() % 2;
    image->Pen = in.Pen();
    image->Brush = in.Brush();
    items.push_back(std::move(image));
  } else {
    pdf.NewPage();
  }
}

// Whitespace-separated "q" and "Q" operators in the whole file: pages hold no text here, and no
// other object holds either word.
bool Balanced(const std::string& file) {
  long depth = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    if (c != 'q' && c != 'Q') continue;
    const bool before = i == 0 || std::isspace(static_cast<unsigned char>(file[i - 1]));
    const bool after =
        i + 1 == file.size() || std::isspace(static_cast<unsigned char>(file[i + 1]));
    if (!before || !after) continue;
    depth += c == 'q' ? 1 : -1;
    if (depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  TItemReader in(data, size);
  TgtPDFEngine pdf;
  const bool plain = size % 3 != 0;
  pdf.Compression.Enabled = !plain;
  // JPEG and fax data may hold any byte, so the q/Q count is made on files of RGB rows only.
  if (!plain) {
    constexpr TgtOutputImageFormat kFormats[] = {
        TgtOutputImageFormat::ifBMP, TgtOutputImageFormat::ifJPEG, TgtOutputImageFormat::ifCCITT3,
        TgtOutputImageFormat::ifCCITT4};
    pdf.ImageSettings.OutputImageFormat = kFormats[size / 3 % 4];
  }
  std::ostringstream out;
  WriteIntoMemory(pdf, out);
  pdf.BeginDoc();
  // Pictures of one grey and black, whose bytes are no operator; the largest has black squares
  // so that fax codes meet both colours.
  for (int side : {1, 3, 16}) {
    TBitmap picture(side, side, pf24bit);
    picture.Fill(RGB(0x80, 0x80, 0x80));
    for (int y = 0; side > 3 && y < side; ++y)
      for (int x = 0; x < side; ++x)
        if ((x / 4 + y / 4) % 2 == 0) picture.SetPixel(x, y, clBlack);
    pdf.AddImage(picture);
  }
  int items = 0;
  while (in.More() && items++ < 400) AddItem(pdf, in);
  pdf.EndDoc();
  pdf.UserStream = nullptr;
  const std::string file = out.str();
  if (file.rfind("%PDF-1.4", 0) != 0 || !file.ends_with("%%EOF")) std::abort();
  if (plain && !Balanced(file)) std::abort();
  return 0;
}
