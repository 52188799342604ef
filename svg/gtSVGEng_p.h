// The pieces an SVG page is made of, each a small emitter that appends to a byte sink (a
// std::string holding the page so far), so every element can be checked alone.
//
// Every byte written is ASCII: characters beyond it become numeric character references, so the
// encoding the XML declaration names stays true whatever the text holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Graphics.h"
#include "gtCstDocEngItems.h"

namespace svg {

// Coordinates, sizes and the page size: fixed notation with four decimals and "." whatever the
// locale (25 -> "25.0000"). Values that are not finite are written as 0, and so is a value that
// rounds to zero (no "-0.0000").
void AppendNumber(std::string& out, double value);
std::string Number(double value);

// "#RRGGBB" with upper-case hexadecimal digits; system colours are resolved first.
std::string Color(TColor color);

// Text as element content: "&", "'", ">", "<" become entities, double quotes stay as they are,
// characters beyond ASCII become "&#N;" (a surrogate pair one reference), and the characters XML
// cannot hold at all (controls other than tab, line feed and carriage return; unpaired
// surrogates; U+FFFE, U+FFFF) become U+FFFD.
void AppendEscaped(std::string& out, std::u16string_view text);
std::string Escape(std::u16string_view text);
// The same inside a double-quoted attribute value, where double quotes become "&quot;".
void AppendAttributeEscaped(std::string& out, std::u16string_view text);
// A UTF-8 string (font names, file names) as attribute text.
std::string AttributeEscapedUtf8(std::string_view utf8);

// A file name as the target of a link from the page: characters other than letters, digits and
// "-._~" percent-encoded (UTF-8 bytes), so blanks, "#", "%" and "&" reach the reader intact.
std::string FileReference(std::string_view utf8Name);

// The start of a page: XML declaration, the svg element with its size and namespaces, title and
// description (escaped like text).
void AppendHeader(std::string& out, double width, double height, std::u16string_view title,
                  std::u16string_view description);
// The end of a page: the pattern definitions when there are any, then "</svg>".
void AppendFooter(std::string& out, const std::string& definitions);

// The hatch patterns of one page. Identical paths (same hatch style and colour) share one
// pattern; ids are "gtPattern" followed by the index in the list.
class TPatternList {
 public:
  // The index of the hatch's pattern, added to the definitions on first use. The brush style
  // must be one of the hatched styles.
  int IndexFor(const TBrush& brush);
  const std::string& Definitions() const { return definitions_; }
  bool Empty() const { return paths_.empty(); }
  void Clear();

 private:
  std::vector<std::string> paths_;
  std::string definitions_;
};

// The fill and stroke attributes of a shape. No brush or a clear one: no fill; a hatched brush
// refers to its pattern. The stroke attribute is written only for a pen that is not clear.
void AppendStyle(std::string& out, const TPen* pen, const TBrush* brush, TPatternList& patterns);

// The attribute that rotates an element by `angle` degrees counter-clockwise around (cx, cy),
// written after the element's geometry (closing the geometry's last value first). Nothing when
// the angle is 0.
void AppendRotation(std::string& out, int angle, double cx, double cy);

// Closes an element's geometry: the quote of its last value, the style attributes, " />" and a
// line break.
void AppendShapeEnd(std::string& out, const TPen* pen, const TBrush* brush, TPatternList& patterns);

// Shape geometries: the element name and every attribute up to, not including, the closing
// quote of the last value.
void AppendLineGeometry(std::string& out, double x1, double y1, double x2, double y2);
void AppendRectGeometry(std::string& out, double x1, double y1, double x2, double y2);
// Corner width and height as GDI gives them: the diameters of the corner ellipse.
void AppendRoundRectGeometry(std::string& out, double x1, double y1, double x2, double y2,
                             double cornerWidth, double cornerHeight);
void AppendEllipseGeometry(std::string& out, double x1, double y1, double x2, double y2);
void AppendPolygonGeometry(std::string& out, const TgtPoints& points, int count, bool isPolygon);
// The first point and every full group of three points after it; the rest is dropped.
void AppendPolyBezierGeometry(std::string& out, const TgtPoints& points, int count);

enum class TArcKind { akArc, akChord, akPie };
// The counter-clockwise angle (y upwards) of the ray from (cx, cy) through (px, py), 0..2 pi.
double ArcAngle(double cx, double cy, double px, double py);
// An arc of the ellipse in the box (x1, y1, x2, y2), counter-clockwise from the ray through the
// start point to the ray through the end point; chords and pies closed as GDI closes them.
void AppendArcGeometry(std::string& out, TArcKind kind, double x1, double y1, double x2, double y2,
                       double xs, double ys, double xe, double ye);

// The style attribute of a text element: italic, bold, family, size in points, underline and
// strike-out, fill colour.
void AppendTextStyle(std::string& out, const TFont& font);

// A line of text as element content with its web and mail addresses turned into "a" elements
// (when `links` is set): "www." addresses get "http://" in front, mail addresses "mailto:".
void AppendTextWithLinks(std::string& out, std::u16string_view line, bool links);

// "<image x=.. y=..[ rotation] width=.. height=.. xlink:href=.. />" and a line break; the
// rotation (angle 0 for none) turns around (cx, cy).
void AppendImage(std::string& out, double x, double y, double width, double height,
                 std::string_view fileName, int angle, double cx, double cy);

}  // namespace svg
