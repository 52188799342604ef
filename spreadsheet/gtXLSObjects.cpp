/*
 * Builds the data of BIFF5 OBJ records for drawn objects, and the picture data that the IMDATA
 * records after a picture carry. Each Write*Object function fills a local buffer that starts with
 * PutObjectHeader's fixed header, appends the fields of its own type and frames the buffer with
 * WriteRecord. AnchorColumns and AnchorRows turn pixel positions into the TXlsAnchor that the
 * header carries, as cell indices plus fractional offsets. BitmapPictureData and
 * MetafilePictureData both take their pixels from BottomUpRows, and WritePictureObject passes the
 * result to WriteImData.
 */
#include "gtXLSObjects.h"

#include <algorithm>
#include <cmath>

#include "Graphics.h"

namespace xls {

namespace {

// Fills reserved fields of the layouts below.
void Zeros(TXlsBytes& d, std::size_t n) { d.insert(d.end(), n, 0); }

// The eight style bytes shared by rectangles, ovals, polygons and text boxes. With withBrush
// false, the brush colour and fill pattern are written as 0, whatever the style holds.
void PutStyle(TXlsBytes& d, const TXlsShapeStyle& s, bool withBrush) {
  PutU8(d, s.WhiteColor);
  PutU8(d, withBrush ? s.BrushColor : 0);
  PutU8(d, withBrush ? s.FillPattern : 0);
  PutU8(d, 0);
  PutU8(d, s.PenColor);
  PutU8(d, s.PenStyle);
  PutU8(d, s.PenWidth);
  PutU8(d, 0);
}

// The rows of a bitmap as 24-bit pixels, bottom row first, each padded to four bytes.
TXlsBytes BottomUpRows(const TBitmap& source, int& width, int& height) {
  // Converts a copy, so the caller's bitmap keeps its own pixel format.
  TBitmap b = source;
  if (b.PixelFormat() != pf24bit) b.SetPixelFormat(pf24bit);
  width = b.Width();
  height = b.Height();
  TXlsBytes rows;
  // Each row is width*3 bytes rounded up to a multiple of four; a width of 5 gives 15 bytes,
  // padded to 16.
  const std::size_t stride = static_cast<std::size_t>((width * 3 + 3) & ~3);
  rows.reserve(stride * static_cast<std::size_t>(height));
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* line = b.ScanLine(y);
    rows.insert(rows.end(), line, line + stride);
  }
  return rows;
}

}  // namespace

// The counter is written twice: in full as 32 bits, then its low 16 bits as the object id. The
// anchor values follow in the field order of TXlsAnchor, top-left corner first, and background
// sets a single flag byte.
void PutObjectHeader(TXlsBytes& d, std::uint32_t counter, std::uint16_t type, const TXlsAnchor& a,
                     bool background) {
  PutU32(d, counter);
  PutU16(d, type);
  PutU16(d, counter & 0xFFFF);
  PutU16(d, 0x0604);
  for (int v : {a.LeftColumn, a.LeftOffset, a.TopRow, a.TopOffset, a.RightColumn, a.RightOffset,
                a.BottomRow, a.BottomOffset})
    PutU16(d, static_cast<unsigned>(v));
  Zeros(d, 4);
  PutU8(d, background ? 0x0A : 0);
  Zeros(d, 3);
}

// For example, with columnUnit 10, left 25 and width 60, where columns 2 and 3 are both 40 wide: c
// = 2.5, so LeftColumn is 2, inside is 5 and LeftOffset is trunc(5/40*1024) = 128. Then rest = 65;
// column 2 leaves 25, and RightColumn 3 gets RightOffset round(25/40*1024) = 640.
void AnchorColumns(TXlsAnchor& a, double left, double width, double columnUnit,
                   const std::function<double(int)>& columnWidth) {
  // Widths below 1 are raised to 1, so the divisions by w stay finite and the loop always
  // advances.
  auto widthOf = [&](int column) { return std::max(1.0, columnWidth(column)); };
  const double c = std::clamp(left, 0.0, 1e9) / columnUnit;
  a.LeftColumn = std::min(static_cast<int>(std::trunc(c)), kMaxColumn);
  double w = widthOf(a.LeftColumn);
  const double inside = (c - a.LeftColumn) * columnUnit;
  a.LeftOffset = std::clamp(static_cast<int>(std::trunc(inside / w * 1024)), 0, 1024);
  // The distance from the left column's edge to the object's right edge; a width that is not
  // finite counts as 0.
  double rest = inside + (std::isfinite(width) ? width : 0);
  a.RightColumn = a.LeftColumn;
  a.RightOffset = 0;
  while (rest > 0) {
    if (w >= rest) {
      a.RightOffset = static_cast<int>(std::nearbyint(rest / w * 1024));
      break;
    }
    if (a.RightColumn >= kMaxColumn) {  // the object reaches past the sheet's last column
      a.RightOffset = 1024;
      break;
    }
    rest -= w;
    ++a.RightColumn;
    w = widthOf(a.RightColumn);
  }
}

// For example, with top 50, rowUnit 20 and row 2 measured at 20: d = 2.5, so TopRow is 2 and
// TopOffset is trunc(10/20*256) = 128. A height of 5 gives rest -5, so the object ends in row 2
// with BottomOffset round(15/20*256) = 192 and the function returns -1.
int AnchorRows(TXlsAnchor& a, double top, double height, double rowUnit, double charHeight,
               const std::vector<double>& rowHeights) {
  // Bounded before any conversion to int: a tiny row unit or an absurd height must not make a
  // value int cannot hold.
  const double d = std::min(std::fabs(std::clamp(top, 0.0, 1e9) / rowUnit), 1e8);
  const int topRow = static_cast<int>(std::trunc(d));
  auto heightOf = [&](std::size_t row) {
    // Rows past the list use charHeight; every height is floored at 1e-3 so the divisions cannot
    // be by zero.
    return std::max(1e-3, row < rowHeights.size() ? rowHeights[row] : charHeight);
  };
  const double h = heightOf(static_cast<std::size_t>(topRow));
  a.TopRow = topRow;
  a.TopOffset =
      static_cast<int>(std::clamp(std::trunc((d - topRow) * rowUnit / h * 256), 0.0, 256.0));
  // The height left below the top row after the part of the object inside it; with the values
  // above and a height of 40 this is 40 - 20 + 10 = 30.
  const double rest = (std::isfinite(height) ? height : 0) - h + a.TopOffset / 256.0 * h;
  if (rest < 0) {
    a.BottomRow = topRow;
    a.BottomOffset = static_cast<int>(std::clamp(std::nearbyint((h + rest) / h * 256), 0.0, 256.0));
    return -1;
  }
  double sum = 0;
  // Continuing that example, with rows 3 and 4 both 20 high: row 3 fits (sum 20), and row 4
  // overflows 30, so BottomRow is 4 with BottomOffset trunc(10/20*256) = 128.
  for (std::size_t k = static_cast<std::size_t>(topRow) + 1; k < rowHeights.size(); ++k) {
    if (sum + rowHeights[k] > rest) {
      a.BottomRow = static_cast<int>(k);
      a.BottomOffset =
          static_cast<int>(std::trunc((rest - sum) / std::max(1e-3, rowHeights[k]) * 256));
      return -1;
    }
    sum += rowHeights[k];
  }
  // Past the rows measured so far: the rest in rows of the standard height, counted from the
  // row after the list (or after the top row, when that lies beyond the list).
  const double q = std::min((rest - sum) / std::max(1e-3, charHeight), 1e8);
  // Counting starts at the row after the top row when the top row itself lies past the list, so
  // rows are never counted twice.
  const int base = std::max(static_cast<int>(rowHeights.size()), topRow + 1);
  a.BottomRow = base + static_cast<int>(std::trunc(q));
  a.BottomOffset = static_cast<int>(std::trunc((q - std::trunc(q)) * 256));
  return a.BottomRow;
}

// The OBJ record is written first, and the IMDATA records for its picture follow directly in the
// same sink.
void WritePictureObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        std::uint16_t format, const TXlsBytes& data, bool background) {
  TXlsBytes d;
  PutObjectHeader(d, counter, otPicture, a, background);
  PutU8(d, 8);
  PutU8(d, 9);
  Zeros(d, 2);
  PutU8(d, 9);
  Zeros(d, 5);
  PutU8(d, format);
  Zeros(d, 4);
  PutU8(d, 0x3D);
  Zeros(d, 4);
  PutU8(d, 1);
  Zeros(d, 5);
  // Only the background picture carries a name: a length byte, the characters and a trailing zero
  // byte.
  if (background) {
    static constexpr std::string_view kName = "__BkgndObj";
    PutU8(d, static_cast<unsigned>(kName.size()));
    d.insert(d.end(), kName.begin(), kName.end());
    PutU8(d, 0);
  }
  WriteRecord(out, rtObj, d);
  WriteImData(out, format, data);
}

void WriteShapeObject(TXlsBytes& out, std::uint32_t counter, std::uint16_t type,
                      const TXlsAnchor& a, const TXlsShapeStyle& s) {
  TXlsBytes d;
  PutObjectHeader(d, counter, type, a);
  // A line has no brush, so only the pen bytes are written, padded to the same length that
  // PutStyle and the corner field give the other shapes.
  if (type == otLine) {
    PutU8(d, s.PenColor);
    PutU8(d, s.PenStyle);
    PutU8(d, s.PenWidth);
    Zeros(d, 5);
    PutU16(d, 0);
  } else {
    PutStyle(d, s, s.HasBrush);
    PutU16(d, s.RoundCorners);
  }
  WriteRecord(out, rtObj, d);
}

void WritePolygonObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        const TXlsShapeStyle& s, bool closed,
                        const std::vector<std::pair<int, int>>& points) {
  TXlsBytes d;
  PutObjectHeader(d, counter, otPolygon, a);
  // An open polygon is never given a brush, even when the style has one.
  PutStyle(d, s, closed && s.HasBrush);
  Zeros(d, 2);
  PutU8(d, closed ? 1 : 0);
  Zeros(d, 11);
  // This count has to match the pairs in the COORDLIST record written right after this OBJ.
  PutU16(d, static_cast<unsigned>(points.size()));
  Zeros(d, 8);
  WriteRecord(out, rtObj, d);
  TXlsBytes c;
  for (const auto& [x, y] : points) {
    PutU16(c, static_cast<unsigned>(x));
    PutU16(c, static_cast<unsigned>(y));
  }
  WriteRecord(out, rtCoordList, c);
}

void WriteTextBoxObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        const TXlsShapeStyle& s, std::string_view text, unsigned horizontal,
                        unsigned vertical, unsigned fontIndex) {
  // The horizontal and vertical codes are added together; an out-of-range horizontal is clamped to
  // index 3 and a vertical to index 2. For example, horizontal 1 with vertical 2 gives 6 + 48 =
  // 54.
  static constexpr unsigned kHorizontal[4] = {2, 6, 4, 14};
  static constexpr unsigned kVertical[3] = {16, 32, 48};
  TXlsBytes d;
  PutObjectHeader(d, counter, otTextBox, a);
  PutStyle(d, s, true);
  Zeros(d, 2);
  PutU16(d, static_cast<unsigned>(text.size()));
  Zeros(d, 2);
  PutU8(d, 16);  // length of the formatting runs
  Zeros(d, 5);
  PutU8(d, kHorizontal[std::min(horizontal, 3u)] + kVertical[std::min(vertical, 2u)]);
  Zeros(d, 15);
  // The text's bytes go in as they are, so the length written above is a byte count.
  d.insert(d.end(), text.begin(), text.end());
  // Two 8-byte formatting runs: fontIndex from character 0, then a run that starts at the end of
  // the text.
  PutU16(d, 0);
  PutU16(d, fontIndex);
  Zeros(d, 4);
  PutU16(d, static_cast<unsigned>(text.size()));
  PutU16(d, 0);
  Zeros(d, 4);
  WriteRecord(out, rtObj, d);
}

TXlsBytes BitmapPictureData(const TBitmap& bitmap) {
  int w = 0, h = 0;
  const TXlsBytes rows = BottomUpRows(bitmap, w, h);
  TXlsBytes d;
  PutU32(d, 12);
  PutU16(d, static_cast<unsigned>(w));
  PutU16(d, static_cast<unsigned>(h));
  PutU16(d, 1);
  PutU16(d, 24);
  d.insert(d.end(), rows.begin(), rows.end());
  return d;
}

TXlsBytes MetafilePictureData(const TBitmap& bitmap) {
  int w = 0, h = 0;
  const TXlsBytes rows = BottomUpRows(bitmap, w, h);
  // At 96 PPI one pixel is about 26.46 units, so a 100-pixel-wide bitmap gets an extent of 2646.
  const double perPixel = 2540.0 / ScreenPPI();  // 0.01 mm
  TXlsBytes d;
  PutU16(d, 8);  // anisotropic
  PutU16(d, static_cast<unsigned>(std::lround(w * perPixel)) & 0xFFFF);
  PutU16(d, static_cast<unsigned>(std::lround(h * perPixel)) & 0xFFFF);
  PutU16(d, 0);

  // A Windows metafile: map mode, window, one stretched device-independent bitmap.
  TXlsBytes records;
  std::uint32_t largest = 0;
  // A record's size counts 16-bit words: 3 for the size and function fields plus half the
  // parameter bytes. largest keeps the biggest size for the metafile header.
  auto record = [&](std::uint16_t function, const TXlsBytes& params) {
    const std::uint32_t words = static_cast<std::uint32_t>(3 + params.size() / 2);
    largest = std::max(largest, words);
    PutU32(records, words);
    PutU16(records, function);
    records.insert(records.end(), params.begin(), params.end());
  };
  TXlsBytes p;
  PutU16(p, 8);
  record(0x0103, p);  // SETMAPMODE
  p.clear();
  PutU16(p, 0);
  PutU16(p, 0);
  record(0x020B, p);  // SETWINDOWORG
  p.clear();
  // Parameters go in reverse order: height before width here, and for the destination and source
  // rectangles of STRETCHDIB below.
  PutU16(p, static_cast<unsigned>(h));
  PutU16(p, static_cast<unsigned>(w));
  record(0x020C, p);  // SETWINDOWEXT
  p.clear();
  PutU32(p, 0x00CC0020);  // SRCCOPY
  PutU16(p, 0);           // RGB colours
  for (int v : {h, w, 0, 0, h, w, 0, 0}) PutU16(p, static_cast<unsigned>(v));
  // A 40-byte bitmap info header for the same 24-bit, bottom-up rows, with the image size set to
  // the padded row bytes.
  PutU32(p, 40);
  PutU32(p, static_cast<std::uint32_t>(w));
  PutU32(p, static_cast<std::uint32_t>(h));
  PutU16(p, 1);
  PutU16(p, 24);
  PutU32(p, 0);
  PutU32(p, static_cast<std::uint32_t>(rows.size()));
  PutU32(p, 3780);
  PutU32(p, 3780);
  PutU32(p, 0);
  PutU32(p, 0);
  p.insert(p.end(), rows.begin(), rows.end());
  record(0x0F43, p);   // STRETCHDIB
  // The closing record has no parameters, so its size is 3 words.
  record(0x0000, {});  // EOF

  // The 9-word metafile header: total size in words including the header, no objects, and the
  // largest record.
  PutU16(d, 1);  // in memory
  PutU16(d, 9);  // header words
  PutU16(d, 0x0300);
  PutU32(d, static_cast<std::uint32_t>(9 + records.size() / 2));
  PutU16(d, 0);
  PutU32(d, largest);
  PutU16(d, 0);
  d.insert(d.end(), records.begin(), records.end());
  return d;
}

}  // namespace xls
