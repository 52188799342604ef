// The emitters of SVG page pieces (SVG 1.1: basic shapes, paths, text, patterns, image, "a").
#include <cmath>
#include <numbers>

#include "NumberFormat.h"
#include "TextUtils.h"
#include "gtSVGEng_p.h"
#include "gtUtils.h"

namespace svg {

namespace {

constexpr char kQ = '"';

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendReference(std::string& out, char32_t cp) {
  out += "&#";
  out += std::to_string(static_cast<std::uint32_t>(cp));
  out += ';';
}

// Walks the UTF-16 units once. Markup characters are replaced first, then each other unit goes out
// as one ASCII byte, a numeric reference, or U+FFFD. The two modes differ only in the double
// quote.
void AppendEscapedImpl(std::string& out, std::u16string_view text, bool attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'&': out += "&amp;"; continue;
      case u'\'': out += "&apos;"; continue;
      case u'>': out += "&gt;"; continue;
      case u'<': out += "&lt;"; continue;
      case u'"': out += attribute ? "&quot;" : "\""; continue;
      default: break;
    }
    // Only printable ASCII, 0x20 to 0x7E, is copied as a byte. DEL and everything above it fall
    // through to a reference.
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c == u'\t' || c == u'\n' || c == u'\r') {
      // Kept as references: a parser would otherwise fold them into blanks inside attributes.
      AppendReference(out, c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // Combines the pair into one code point. For example, U+D83D U+DE00 gives 0x10000 + (0x3D <<
      // 10) + 0x200 = 0x1F600, which is written as "&#128512;".
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                          (static_cast<char32_t>(text[i + 1]) - 0xDC00);
      AppendReference(out, cp);
      // Skips the low surrogate, which is already part of the reference.
      ++i;
    } else if (c < 0x20 || IsHighSurrogate(c) || IsLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
      AppendReference(out, 0xFFFD);  // XML 1.0 has no way to write these
    } else {
      AppendReference(out, c);
    }
  }
}

// Writes one pair of a points list. The point (1, 2) becomes "1.0000,2.0000".
void AppendPoint(std::string& out, const TgtPoint& p) {
  AppendNumber(out, p.X);
  out += ',';
  AppendNumber(out, p.Y);
}

// Attribute `name` with a number, the closing quote left to the caller when `last`.
void AppendValue(std::string& out, const char* name, double v) {
  // Writes the opening quote but never the closing one. Each following call passes a name that
  // begins with a quote, and the last value is closed by AppendShapeEnd, AppendRotation or the
  // caller.
  out += name;
  out += '=';
  out += kQ;
  AppendNumber(out, v);
}

// The hatch lines lie in the 5 by 5 viewBox of the pattern tile. A style that is not hatched gives
// an empty path.
const char* HatchPath(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::bsHorizontal: return "M 0 2.5 L 5 2.5";
    case TBrushStyle::bsVertical: return "M 2.5 0 L 2.5 5";
    case TBrushStyle::bsFDiagonal: return "M 2.5 0 L 0 2.5 M 5 2.5 L 2.5 5";
    case TBrushStyle::bsBDiagonal: return "M 2.5 0 L 5 2.5 M 0 2.5 L 2.5 5";
    case TBrushStyle::bsCross: return "M 2.5 0 L 2.5 5 M 0 2.5 L 5 2.5";
    case TBrushStyle::bsDiagCross: return "M 2.5 0 L 0 2.5 L 2.5 5 L 5 2.5 z";
    default: return "";
  }
}

// Dash and gap lengths in millimetres, appended after the stroke width. Solid and the remaining
// styles add nothing.
const char* DashArray(TPenStyle style) {
  switch (style) {
    case TPenStyle::psDash: return "; stroke-dasharray: 3mm,1mm";
    case TPenStyle::psDot: return "; stroke-dasharray: 1mm,1mm";
    case TPenStyle::psDashDot: return "; stroke-dasharray: 3mm,1mm,1mm,1mm";
    case TPenStyle::psDashDotDot: return "; stroke-dasharray: 3mm,1mm,1mm,1mm,1mm,1mm";
    default: return "";
  }
}

}  // namespace

// ---- values ----

void AppendNumber(std::string& out, double value) { AppendFixed(out, value, 4); }

std::string Number(double value) {
  std::string s;
  AppendNumber(s, value);
  return s;
}

std::string Color(TColor color) { return ColorToHtml(color); }

void AppendEscaped(std::string& out, std::u16string_view text) {
  AppendEscapedImpl(out, text, false);
}

std::string Escape(std::u16string_view text) {
  std::string s;
  AppendEscaped(s, text);
  return s;
}

void AppendAttributeEscaped(std::string& out, std::u16string_view text) {
  AppendEscapedImpl(out, text, true);
}

// The bytes are converted to UTF-16 first, so non-ASCII characters of a font or file name become
// character references like any other text.
std::string AttributeEscapedUtf8(std::string_view utf8) {
  std::string s;
  AppendAttributeEscaped(s, Utf8ToUtf16(utf8));
  return s;
}

// Works byte by byte, so each UTF-8 byte of a non-ASCII character is encoded on its own. For
// example, "a b#.jpg" becomes "a%20b%23.jpg".
std::string FileReference(std::string_view utf8Name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string s;
  for (char ch : utf8Name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      s += static_cast<char>(c);
    } else {
      s += '%';
      // High nibble first, then low nibble: byte 0xE9 gives "%E9".
      s += kHex[c >> 4];
      s += kHex[c & 0xF];
    }
  }
  return s;
}

// ---- page frame ----

void AppendHeader(std::string& out, double width, double height, std::u16string_view title,
                  std::u16string_view description) {
  // Every line of the page frame ends with CR LF.
  out += "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
  // Both namespaces declared: without them browsers show the page as plain XML and readers
  // reject the xlink prefix of images and links.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  out += " xml:space=\"preserve\" width=\"";
  AppendNumber(out, width);
  out += "\" height=\"";
  AppendNumber(out, height);
  // With xml:space set to preserve, the blank on each side of the title and of the description
  // becomes part of their text.
  out += "\">\r\n<title> ";
  AppendEscaped(out, title);
  out += " </title>\r\n<desc> ";
  AppendEscaped(out, description);
  out += " </desc>\r\n";
}

// The defs block is written last, after every shape has been able to add a pattern to the list
// whose definitions are passed in.
void AppendFooter(std::string& out, const std::string& definitions) {
  if (!definitions.empty()) {
    out += "<defs>\r\n";
    out += definitions;
    out += "\r\n</defs>\r\n";
  }
  out += "</svg>";
}

// ---- style ----

int TPatternList::IndexFor(const TBrush& brush) {
  // The complete path element serves as the key. Two brushes share a pattern only when their style
  // and colour produce the same text, found by a linear search.
  std::string path = "<path fill=\"none\" stroke=\"" + Color(brush.Color) + "\" d=\"" +
                     HatchPath(brush.Style) + "\" />";
  for (std::size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == path) return static_cast<int>(i);
  // The index is the list length before the push, so ids count from 0: the first hatch is
  // gtPattern0 and the next distinct one gtPattern1.
  const int index = static_cast<int>(paths_.size());
  // The 5 by 5 viewBox is drawn into a 10 by 10 tile in user units, so the hatch repeats every 10
  // units whatever the size of the shape.
  definitions_ += "<pattern id=\"gtPattern" + std::to_string(index) +
                  "\" patternUnits=\"userSpaceOnUse\"\r\n"
                  "x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 5 5\">\r\n" +
                  path + "\r\n</pattern>\r\n";
  paths_.push_back(std::move(path));
  return index;
}

void TPatternList::Clear() {
  paths_.clear();
  definitions_.clear();
}

// The fill comes first. The stroke style follows only for a pen that exists and is not clear;
// otherwise nothing more is written.
void AppendStyle(std::string& out, const TPen* pen, const TBrush* brush, TPatternList& patterns) {
  if (brush == nullptr || brush->Style == TBrushStyle::bsClear) {
    out += "fill=\"none\"";
  } else if (brush->Style == TBrushStyle::bsSolid) {
    out += "fill=\"" + Color(brush->Color) + "\" ";
  } else {
    out += "fill=\"url(#gtPattern" + std::to_string(patterns.IndexFor(*brush)) + ")\" ";
  }
  if (pen == nullptr || pen->Style == TPenStyle::psClear) return;
  // The stroke width is written without a unit. Dash lengths follow in millimetres.
  out += " style=\"stroke:" + Color(pen->Color) + "; stroke-width:" + std::to_string(pen->Width);
  out += DashArray(pen->Style);
  out += ";\"";
}

void AppendRotation(std::string& out, int angle, double cx, double cy) {
  if (angle == 0) return;
  // Like AppendValue, it closes the quote of the previous value and leaves its own open. This lets
  // it sit between two values, as in AppendImage.
  out += "\" transform=\"rotate(";
  // The item angle counts counter-clockwise, but SVG rotate turns clockwise on the y-down page. So
  // an angle of 90 becomes rotate(270 cx cy).
  out += std::to_string(360 - angle);
  out += ' ';
  AppendNumber(out, cx);
  out += ' ';
  AppendNumber(out, cy);
  out += ')';
}

void AppendShapeEnd(std::string& out, const TPen* pen, const TBrush* brush,
                    TPatternList& patterns) {
  // Closes the last geometry value. AppendStyle's fill attribute then follows the blank.
  out += "\" ";
  AppendStyle(out, pen, brush, patterns);
  out += " />\r\n";
}

// ---- shapes ----

void AppendLineGeometry(std::string& out, double x1, double y1, double x2, double y2) {
  out += '<';
  AppendValue(out, "line x1", x1);
  AppendValue(out, "\" y1", y1);
  AppendValue(out, "\" x2", x2);
  AppendValue(out, "\" y2", y2);
}

void AppendRectGeometry(std::string& out, double x1, double y1, double x2, double y2) {
  // From the top-left corner, whichever order the corners come in.
  out += '<';
  // For example, corners (10,20) and (4,5) give x=4, y=5, width=6 and height=15.
  AppendValue(out, "rect x", std::min(x1, x2));
  AppendValue(out, "\" y", std::min(y1, y2));
  AppendValue(out, "\" width", std::fabs(x2 - x1));
  AppendValue(out, "\" height", std::fabs(y2 - y1));
}

void AppendRoundRectGeometry(std::string& out, double x1, double y1, double x2, double y2,
                             double cornerWidth, double cornerHeight) {
  AppendRectGeometry(out, x1, y1, x2, y2);
  // SVG takes the corner radii, GDI the corner ellipse's width and height.
  AppendValue(out, "\" rx", std::fabs(cornerWidth) / 2);
  AppendValue(out, "\" ry", std::fabs(cornerHeight) / 2);
}

void AppendEllipseGeometry(std::string& out, double x1, double y1, double x2, double y2) {
  out += '<';
  // The centre is the midpoint of the box and the radii are half its sides, so reversed corners
  // give the same ellipse.
  AppendValue(out, "ellipse cx", x1 + (x2 - x1) / 2);
  AppendValue(out, "\" cy", y1 + (y2 - y1) / 2);
  AppendValue(out, "\" rx", std::fabs(x1 - x2) / 2);
  AppendValue(out, "\" ry", std::fabs(y1 - y2) / 2);
}

void AppendPolygonGeometry(std::string& out, const TgtPoints& points, int count, bool isPolygon) {
  out += isPolygon ? "<polygon points=\"" : "<polyline points=\"";
  // The count is clamped to the range 0 to points.size(), so a negative count writes an empty
  // list.
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    AppendPoint(out, points[i]);
  }
}

void AppendPolyBezierGeometry(std::string& out, const TgtPoints& points, int count) {
  const std::size_t n = std::min(points.size(), static_cast<std::size_t>(std::max(count, 0)));
  out += "<path d=\"M ";
  // With no points, only "M " is written and the caller closes the attribute.
  if (n == 0) return;
  AppendPoint(out, points[0]);
  out += ' ';
  // Each C segment takes the next three points. With n=8, the segments use points 1 to 3 and 4 to
  // 6, and point 7 is dropped.
  for (std::size_t i = 1; i + 2 < n; i += 3) {
    out += "C ";
    for (std::size_t k = i; k < i + 3; ++k) {
      AppendPoint(out, points[k]);
      out += ' ';
    }
  }
}

double ArcAngle(double cx, double cy, double px, double py) {
  // Page y grows downward, so the vertical difference is flipped to measure angles upward.
  const double dx = px - cx, dyUp = cy - py;
  if (dx == 0) return dyUp >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  // The arctangent of the absolute slope gives an angle in the first quadrant, and the signs then
  // pick the quadrant. For example, dx=-1 and dyUp=1 give pi - pi/4 = 3pi/4.
  const double a = std::atan(std::fabs(dyUp / dx));
  if (dx > 0) return dyUp >= 0 ? a : 2 * std::numbers::pi - a;
  return dyUp >= 0 ? std::numbers::pi - a : std::numbers::pi + a;
}

void AppendArcGeometry(std::string& out, TArcKind kind, double x1, double y1, double x2, double y2,
                       double xs, double ys, double xe, double ye) {
  // The start and end points only set directions. The path's end points are recomputed on the
  // ellipse from those angles.
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
  const double a1 = ArcAngle(cx, cy, xs, ys), a2 = ArcAngle(cx, cy, xe, ye);
  // The arc runs counter-clockwise, so it is the large one when it covers half a turn or more.
  const bool large =
      (a2 > a1 && a2 - a1 >= std::numbers::pi) || (a2 < a1 && a1 - a2 <= std::numbers::pi);
  out += "<path d=\"M ";
  AppendNumber(out, cx + rx * std::cos(a1));
  out += ' ';
  // Minus sine, because y grows downward on the page.
  AppendNumber(out, cy - ry * std::sin(a1));
  out += " A ";
  AppendNumber(out, rx);
  out += ' ';
  AppendNumber(out, ry);
  // The flags are: rotation 0, large-arc as computed, sweep 0, which runs counter-clockwise on the
  // y-down page. For example, a1=pi/2 and a2=0 give a1-a2=pi/2, so this is the large three-quarter
  // arc.
  out += large ? " 0 1 0 " : " 0 0 0 ";
  AppendNumber(out, cx + rx * std::cos(a2));
  out += ' ';
  AppendNumber(out, cy - ry * std::sin(a2));
  // A pie runs back to the centre before closing, while a chord closes straight from the end to
  // the start.
  if (kind == TArcKind::akPie) {
    out += " L ";
    AppendNumber(out, cx);
    out += ' ';
    AppendNumber(out, cy);
  }
  if (kind != TArcKind::akArc) out += " z";
}

// ---- text ----

void AppendTextStyle(std::string& out, const TFont& font) {
  out += "style=\"";
  if (font.Style.Contains(TFontStyle::fsItalic)) out += "font-style: italic; ";
  if (font.Style.Contains(TFontStyle::fsBold)) out += "font-weight: bold; ";
  // The font name is escaped as attribute text because the whole style sits inside double quotes.
  out += "font-family: " + AttributeEscapedUtf8(font.Name);
  out += "; font-size: " + std::to_string(font.Size()) + "pt";
  const bool underline = font.Style.Contains(TFontStyle::fsUnderline);
  const bool strikeOut = font.Style.Contains(TFontStyle::fsStrikeOut);
  // Both decorations share one property, as in "text-decoration: underline line-through".
  if (underline || strikeOut) {
    out += "; text-decoration:";
    if (underline) out += " underline";
    if (strikeOut) out += " line-through";
  }
  out += "; fill: " + Color(font.Color) + "\"";
}

namespace {

// The link target of an address the scanner found; empty for drive paths, which name files on
// the writer's machine and are left as text.
std::string LinkTarget(const std::string& link) {
  // Case is ignored only for the prefix tests; the returned target keeps the link's own case.
  const std::string lower = LowerCase(link);
  if (lower.starts_with("http:") || lower.starts_with("ftp:")) return link;
  if (lower.starts_with("www.")) return "http://" + link;
  if (link.find('@') != std::string::npos) return "mailto:" + link;
  return {};
}

}  // namespace

void AppendTextWithLinks(std::string& out, std::u16string_view line, bool links) {
  // Without links, the whole line is escaped as plain text.
  if (!links) return AppendEscaped(out, line);
  // The scanner reads single bytes: ASCII as it is, anything else as a byte that ends a link, so
  // positions stay those of the line.
  std::string narrow(line.size(), '\x01');
  // Units of 0x80 and above stay 0x01, so narrow has exactly one byte per UTF-16 unit and its
  // indices apply unchanged to line.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] < 0x80) narrow[i] = static_cast<char>(line[i]);
  // Links are searched in the text itself rather than its escaped form, so an "&" inside an
  // address stays part of it and a repeated address is linked where it stands.
  std::size_t done = 0;     // units written
  std::size_t scanned = 0;  // units before the next search
  while (scanned < narrow.size()) {
    int found = 0;
    // The position comes back 1-based within the searched substring, hence the check against 1 and
    // the found - 1 below.
    std::string link = FindNextHyperlink(narrow.substr(scanned), found);
    if (link.empty() || found < 1) break;
    const std::size_t start = scanned + static_cast<std::size_t>(found - 1);
    // A trailing markup character is dropped from the link, so it is written after the "a" element
    // as escaped text.
    if (link.back() == '&' || link.back() == '\'' || link.back() == '<' || link.back() == '>')
      link.pop_back();
    // The next search starts after the link, and always at least one unit further on, so an empty
    // link cannot repeat forever.
    scanned = start + std::max<std::size_t>(link.size(), 1);
    const std::string target = link.empty() ? std::string() : LinkTarget(link);
    // An address without a target stays in the pending text and is written later with the text
    // around it.
    if (target.empty()) continue;
    AppendEscaped(out, line.substr(done, start - done));
    // Widening the bytes one by one is exact because the link holds only ASCII: non-ASCII units
    // were 0x01, which ends a link.
    const std::u16string wide(link.begin(), link.end());
    out += "<a xlink:href=\"";
    AppendAttributeEscaped(out, std::u16string(target.begin(), target.end()));
    out += "\">";
    AppendEscaped(out, wide);
    out += "</a>";
    // done moves past the link. Text between links is written only when the next link or the end
    // of the line is reached.
    done = start + link.size();
  }
  // Writes whatever follows the last link, or the whole line when none was found.
  AppendEscaped(out, line.substr(done));
}

// ---- images ----

void AppendImage(std::string& out, double x, double y, double width, double height,
                 std::string_view fileName, int angle, double cx, double cy) {
  out += '<';
  AppendValue(out, "image x", x);
  AppendValue(out, "\" y", y);
  // The rotation sits between y and width. It closes the quote of y and leaves its own open for
  // the leading quote of width.
  AppendRotation(out, angle, cx, cy);
  AppendValue(out, "\" width", width);
  AppendValue(out, "\" height", height);
  out += "\" xlink:href=\"";
  // The href is percent-encoded rather than entity-escaped. FileReference leaves only letters,
  // digits and "-._~", none of which needs escaping in an attribute.
  out += FileReference(fileName);
  out += "\" />\r\n";
}

}  // namespace svg
