// Internals of the PDF engine's shapes: the limits beyond which a shape is left out, the pen and
// brush tests, and the cubic pieces of elliptic arcs.
#pragma once

#include <vector>

#include "Graphics.h"
#include "gtCstDocEngItems.h"

namespace pdf_shapes {

// Coordinates (item pixels) and pen widths beyond these belong to no page: the item is left out.
inline constexpr double kMaxCoordinate = 1e6;
inline constexpr int kMaxPenWidth = 10000;
// The control-point distance of a quarter ellipse, as a fraction of the half-axis.
inline constexpr double kQuarterFactor = 0.5522847498307935;

bool Drawable(double v);
// The first n points (n at most the list's size).
bool Drawable(const TgtPoints& points, int n);
// Whether the pen draws a line; a zero-width pen does so only where the shape asks for it.
bool Strokes(const TPen& pen, bool zeroWidthStrokes);
bool PenDrawable(const TPen& pen);
bool Fills(const TBrush* brush);
// "[16 8]0 d " and the like; empty for a clear or inside-frame pen.
const char* DashPrefix(TPenStyle style);

// One cubic piece of an arc, in item pixels; it starts where the previous one ended.
struct TArcSegment {
  TgtPoint Control1, Control2, End;
};
// The arc of the ellipse around (cx, cy) with half-axes rx, ry from the angle `start` over
// `sweep` degrees (counter-clockwise as the page shows it, 0 at the right), in pieces of at most
// 90 degrees. `factor`: the control distance as a fraction of the half-axes; 0 computes it from
// each piece's angle.
std::vector<TArcSegment> ArcSegments(double cx, double cy, double rx, double ry, double start,
                                     double sweep, double factor = 0);
// The angle, in degrees from 0 up to 360, of the ellipse point on the ray from the centre through
// (x, y).
double PointAngle(double cx, double cy, double rx, double ry, double x, double y);

}  // namespace pdf_shapes
