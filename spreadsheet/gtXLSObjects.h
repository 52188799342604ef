// BIFF5 drawing objects: OBJ records anchored to cells (pictures, lines, rectangles, ovals,
// polygons, text boxes), their anchors, and the picture data of IMDATA records.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "Bitmap.h"
#include "gtXLSRecords.h"

namespace xls {

enum TXlsObjectType : std::uint16_t {
  otLine = 1,
  otRectangle = 2,
  otOval = 3,
  otTextBox = 6,
  otPicture = 8,
  otPolygon = 9
};

struct TXlsAnchor {
  int LeftColumn = 0, LeftOffset = 0;  // offset in 1/1024 of the column's width
  int TopRow = 0, TopOffset = 0;       // offset in 1/256 of the row's height
  int RightColumn = 0, RightOffset = 0;
  int BottomRow = 0, BottomOffset = 0;
};

// The 34 bytes every OBJ record starts with.
void PutObjectHeader(TXlsBytes& d, std::uint32_t counter, std::uint16_t type, const TXlsAnchor& a,
                     bool background = false);

// Column anchor from the left edge and width (pixels); columnWidth gives a column's width.
void AnchorColumns(TXlsAnchor& a, double left, double width, double columnUnit,
                   const std::function<double(int)>& columnWidth);
// Row anchor from the top edge and height (pixels), with the heights of the rows completed so
// far; rows past the list are charHeight high. Returns the bottom row when the object reaches
// past the list (else -1).
int AnchorRows(TXlsAnchor& a, double top, double height, double rowUnit, double charHeight,
               const std::vector<double>& rowHeights);

// Picture OBJ (length 60, or 72 for the background picture) and its IMDATA records.
enum : std::uint16_t { kPictureMetafile = 2, kPictureBitmap = 9 };
void WritePictureObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        std::uint16_t format, const TXlsBytes& data, bool background);

// Line, rectangle, rounded rectangle, oval: OBJ of length 44.
struct TXlsShapeStyle {
  unsigned PenColor = 0, PenStyle = 0, PenWidth = 0;
  bool HasBrush = false;
  unsigned BrushColor = 0, FillPattern = 0;
  unsigned WhiteColor = 0;
  unsigned RoundCorners = 0;  // bytes 42-43 of a rounded rectangle
};
void WriteShapeObject(TXlsBytes& out, std::uint32_t counter, std::uint16_t type,
                      const TXlsAnchor& a, const TXlsShapeStyle& s);

// Polygon OBJ (length 66) and its COORDLIST, points relative to the bounding box's corner.
void WritePolygonObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        const TXlsShapeStyle& s, bool closed,
                        const std::vector<std::pair<int, int>>& points);

// Text box OBJ (length 86 + n): text, alignment codes and two formatting runs.
void WriteTextBoxObject(TXlsBytes& out, std::uint32_t counter, const TXlsAnchor& a,
                        const TXlsShapeStyle& s, std::string_view text, unsigned horizontal,
                        unsigned vertical, unsigned fontIndex);

// Picture data of a bitmap: a 12-byte core header and the 24-bit rows, bottom row first.
TXlsBytes BitmapPictureData(const TBitmap& bitmap);
// Picture data of a bitmap as a metafile: the 8-byte picture header (anisotropic mapping,
// extents in 0.01 mm) and a Windows metafile that stretches the bitmap over its extent.
TXlsBytes MetafilePictureData(const TBitmap& bitmap);

}  // namespace xls
