// Drawing on a page bitmap of the graphics engines, in page pixels: the painter applies the
// engine's scale, so callers give the coordinates the page items carry. Shapes follow GDI's
// pixel rules (integer coordinates, rectangles exclusive of their right and bottom edges, thin
// lines on whole pixels); text is drawn glyph by glyph at the advances the layout chose.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "Graphics.h"

class TFontFace;

struct TgtIntPoint {
  int X = 0, Y = 0;
};

// One line of text, in page pixels, with its cell's top-left corner as origin.
struct TgtGlyphRun {
  std::shared_ptr<const TFontFace> Face;
  double EmPixels = 0;  // font size
  bool SyntheticBold = false, SyntheticItalic = false;
  std::vector<unsigned> Glyphs;
  std::vector<double> Offsets;  // of each glyph's origin along the baseline
  double Width = 0;             // sum of the advances
  double Ascent = 0, Height = 0;
  TColor Color = clBlack;
  // Underline and strike-out bars: the bar's top below the baseline, and its thickness.
  struct Bar {
    double Offset = 0, Thickness = 0;
  };
  std::vector<Bar> Bars;
};

class TgtPagePainter {
 public:
  // page must outlive the painter; the drawing is in its pixels once the painter is gone.
  TgtPagePainter(TBitmap& page, double scaleX, double scaleY);
  ~TgtPagePainter();
  TgtPagePainter(const TgtPagePainter&) = delete;
  TgtPagePainter& operator=(const TgtPagePainter&) = delete;

  // Solid fill of a rectangle (left, top inclusive; right, bottom exclusive).
  void FillRect(double left, double top, double right, double bottom, TColor color);
  // A bitmap shown in a rectangle, pixel for pixel scaled (nearest neighbour, as GDI stretches
  // by default); a transparent bitmap leaves its transparent colour out.
  void DrawBitmap(const TBitmap& bitmap, double left, double top, double width, double height);

  // Shapes at integer coordinates. A brush of bsClear (or none) leaves the inside alone, a pen of
  // psClear the outline.
  void Line(const TPen& pen, int x1, int y1, int x2, int y2);
  void Rectangle(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2);
  void RoundRect(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2,
                 int cornerWidth, int cornerHeight);
  void Ellipse(const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2);
  void Polygon(const TPen& pen, const TBrush* brush, const std::vector<TgtIntPoint>& points,
               bool closed);
  // The elliptic arc of the box from the ray through the start point counter-clockwise to the
  // ray through the end point; a pie adds the two radii, a chord the closing line.
  enum class ArcKind { Arc, Pie, Chord };
  void Arc(ArcKind kind, const TPen& pen, const TBrush* brush, int x1, int y1, int x2, int y2,
           int xs, int ys, int xe, int ye);
  void PolyBezier(const TPen& pen, const std::vector<TgtIntPoint>& points);

  // One line of text with its cell's top-left corner at (x, y), turned counter-clockwise by
  // angle degrees about that corner. A background brush (solid or hatched) fills the cell
  // first. clip: the text and its background show only inside it (page pixels), when given;
  // clipped text is never turned.
  void Text(const TgtGlyphRun& run, double x, double y, double angle, const TBrush* background,
            const TRect* clip);

 private:
  // Page pixels to bitmap pixels.
  double DX(double x) const { return x * scaleX_; }
  double DY(double y) const { return y * scaleY_; }
  TPen Scaled(const TPen& pen) const;
  void Draw(const TCanvasPath& path, const TPen& pen, const TBrush* brush);

  double scaleX_, scaleY_;
  TBitmapCanvas canvas_;
};
