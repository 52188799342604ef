// Page items: what a page holds between drawing and writing. Coordinates are pixels at ScreenPPI
// with the origin at the page's top-left corner and y growing downwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Graphics.h"
#include "gtCstDocEngSettings.h"

struct TgtPoint {
  double X = 0, Y = 0;
  bool operator==(const TgtPoint&) const = default;
};
using TgtPoints = std::vector<TgtPoint>;

struct TgtRectD {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TgtRectD&) const = default;
  bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
};

// A font with the escapement it was created with (tenths of a degree).
struct TgtFont : TFont {
  int Escapement = 0;
};

struct TgtFrame {
  bool Left = false, Top = false, Right = false, Bottom = false;
  TPen Pen;
};

class TgtDocumentItem {
 public:
  virtual ~TgtDocumentItem() = default;
};

class TgtTextItem : public TgtDocumentItem {
 public:
  double X = 0, Y = 0;  // metafile text: the top-left of the text cell
  std::vector<std::u16string> Lines;
  int Angle = 0;  // degrees, counter-clockwise
  TFont Font;
  TBrush Brush;  // background; bsClear when transparent
  TgtTextEffects TextEffects;
  bool HasClipRect = false;
  TgtRectD ClipRect;
  bool TextFlag = false;
  bool FromMetafile = false;
  std::vector<double> CharAdvances;  // one per character; empty when the source gave none
};

class TgtTextBoxItem : public TgtTextItem {
 public:
  double BoxWidth = 0, BoxHeight = 0;
  TgtFrame Frame;
  std::uint8_t HorizontalAlignment = 0;  // 0..3
  std::uint8_t VerticalAlignment = 0;    // 0..2
  TPen Pen;
};

class TgtImageItem : public TgtDocumentItem {
 public:
  double X = 0, Y = 0, Width = 0, Height = 0;
  int ImageIndex = -1;  // in the engine's image list
  TgtFrame Frame;
  TPen Pen;
  TBrush Brush;
  TgtImageSettings ImageSettings;
  TgtRectD Bounds;
};

class TgtImageStream : public TgtImageItem {
 public:
  std::string Stream;
  int Value1 = 0, Value2 = 0;
};

enum TgtShapeType : std::uint8_t {
  stLine = 0,
  stRectangle = 1,
  stRoundRect = 2,
  stEllipse = 3,
  stPolygon = 4,
  stPolyline = 5,
  stArc = 6,
  stChord = 7,
  stPie = 8,
  stPolyBezier = 9
};

class TgtShapeItem : public TgtDocumentItem {
 public:
  std::unique_ptr<TBrush> Brush;  // may be absent
  TPen Pen;
  std::uint8_t ShapeType = stLine;
  TgtPoints Points;
  int PointCount = 0;
};

class TgtPolyShapeItem : public TgtDocumentItem {
 public:
  std::vector<std::unique_ptr<TgtShapeItem>> Shapes;
};

class TgtClipItem : public TgtDocumentItem {
 public:
  TBrush Brush;
  TPen Pen;
  bool ResetClip = false;
  int Count = 0;
  int CombineMode = 0;  // the region mode of the record
  std::vector<TRect> Rects;
};

class TgtPathItem : public TgtDocumentItem {
 public:
  enum Op : std::uint8_t {
    opBegin = 0,
    opEnd = 1,
    opCloseFigure = 2,
    opAbort = 3,
    opFill = 4,
    opStrokeAndFill = 5,
    opStroke = 6,
    opSelectClip = 7
  };
  std::unique_ptr<TBrush> Brush;  // copies only for the fill and stroke operations
  std::unique_ptr<TPen> Pen;
  std::uint8_t Operation = opBegin;
  int ClipMode = 0;
  bool Alternate = false;
};

class TgtPolyPolygonItem : public TgtDocumentItem {
 public:
  TBrush Brush;
  TPen Pen;
  int PolygonCount = 0;
  std::vector<int> Counts;  // [0] = total points, then one count per polygon
  TgtPoints Points;
  bool Alternate = false;
};

class TgtPolyDrawItem : public TgtDocumentItem {
 public:
  TBrush Brush;
  TPen Pen;
  int Count = 0;
  std::vector<std::uint8_t> Types;  // the point types of the record
  TgtPoints Points;
};

class TgtEOFItem : public TgtDocumentItem {
 public:
  bool FromMetafile = true;
};

using TgtItemList = std::vector<std::unique_ptr<TgtDocumentItem>>;

// A header, footer or extra band: its items and, for engines that collect text separately, its
// text items.
struct TgtBandItem {
  TgtItemList Items;
  TgtItemList TextItems;
  int Cursor1 = 0, Cursor2 = 0;
};

struct TgtPageItem : TgtBandItem {
  TgtPageSettings Page;  // a copy taken when the page began
};
