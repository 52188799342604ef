// Device-independent bitmaps: pixels in memory in the row layout of a BMP file, read from and
// written to BMP files, and drawn into through a canvas (fills, copies with raster operations,
// scaling, shapes with pens and brushes). How the canvas draws is its own affair: users of this
// header need no graphics library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Graphics.h"

// Bad bitmap input (a malformed BMP, an absurd size). The message says what and, for files, at
// which byte offset.
class EBitmapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TPixelFormat : std::uint8_t {
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit
};
using enum TPixelFormat;

// Bits per pixel of a format (15-bit pixels take 16 bits).
int BitsPerPixel(TPixelFormat format);

enum class TTransparentMode : std::uint8_t { tmAuto, tmFixed };

// Largest bitmap we create: no side above kMaxBitmapSide and no more than kMaxBitmapPixels pixels
// (a 600 ppi A3 page fits).
constexpr int kMaxBitmapSide = 32768;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 28;

// A rectangle in pixels, Right and Bottom exclusive. Right < Left (Bottom < Top) means mirrored
// where an operation allows it (CopyRect).
using TBitmapRect = TRect;

// A bitmap as a value (copies are deep). Rows are kept top row first, each row padded to a
// multiple of 4 bytes, pixels packed as a BMP file packs them:
//   pf1bit/pf4bit/pf8bit  palette indices, the leftmost pixel in the highest bits of a byte
//   pf15bit               16-bit little-endian words 0RRRRRGGGGGBBBBB
//   pf16bit               16-bit little-endian words RRRRRGGGGGGBBBBB
//   pf24bit               bytes B, G, R
//   pf32bit               bytes B, G, R, X; X is kept 0 by every operation here
// Indexed formats always have a palette of 2, 16 or 256 colours.
class TBitmap {
 public:
  TBitmap() = default;  // empty, pf24bit
  TBitmap(int width, int height, TPixelFormat format = pf24bit);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  TPixelFormat PixelFormat() const { return format_; }

  // New size; the pixels both sizes share are kept, new pixels are 0 (black, or palette entry 0).
  // Throws EBitmapError beyond the kMaxBitmap* limits or for a negative side.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  // Converts the pixels. Into an indexed format each colour becomes the nearest palette entry of
  // the format's default palette (black and white; the 16 VGA colours; the VGA colours, a
  // 6x6x6 colour cube and 24 greys).
  void SetPixelFormat(TPixelFormat format);

  // The palette of an indexed format (2, 16 or 256 colours, as RGB TColors); empty otherwise.
  // SetPalette pads a shorter list with black and ignores the entries beyond the format's size;
  // pixels keep their indices.
  const std::vector<TColor>& Palette() const { return palette_; }
  void SetPalette(const std::vector<TColor>& colors);

  // Pixel colour as RGB; clNone outside the bitmap. SetPixel resolves system colours, stores the
  // nearest palette entry in indexed formats and ignores positions outside the bitmap.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // The stored value of a pixel: palette index or packed word (pf32bit without the X byte).
  std::uint32_t RawPixel(int x, int y) const;
  void SetRawPixel(int x, int y, std::uint32_t value);

  // Row y (0 = top) in the layout above; BytesPerScanLine() bytes, y must be inside the bitmap.
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;
  int BytesPerScanLine() const { return stride_; }

  // Whole-bitmap fill with one colour.
  void Fill(TColor color);

  // Transparency as drawing honours it (StretchDraw, Draw): pixels of TransparentColor are left
  // out. In tmAuto mode the transparent colour is that of the bottom-left pixel; setting a
  // colour switches to tmFixed.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode) { transparentMode_ = mode; }
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);

  void Assign(const TBitmap& other) { *this = other; }

  // BMP files. Loading replaces size, format, palette and pixels; transparency settings stay.
  // Accepted: BITMAPCOREHEADER (12 bytes), BITMAPINFOHEADER (40) and its 52/56-byte,
  // V4 (108) and V5 (124) extensions; 1/4/8/16/24/32 bits; BI_RGB, BI_RLE8, BI_RLE4,
  // BI_BITFIELDS; bottom-up and top-down rows. 16/32-bit bit fields other than 555, 565 and
  // 8-8-8 load as pf24bit/pf32bit. Anything else raises EBitmapError.
  void LoadFromBytes(std::span<const std::uint8_t> file);
  void LoadFromFile(const std::string& path);
  // A DIB without the file header, as metafile records carry it: BITMAPINFO (header, masks,
  // colour table) and the pixel rows apart.
  void LoadFromDIB(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits);

  // BITMAPFILEHEADER + BITMAPINFOHEADER, a full colour table for indexed formats, rows bottom-up.
  // BI_RGB except pf16bit (BI_BITFIELDS with 565 masks); 3780 pixels per metre (96 ppi).
  std::vector<std::uint8_t> SaveToBytes() const;
  void SaveToFile(const std::string& path) const;

  bool operator==(const TBitmap&) const = default;  // same pixels, palette and settings

 private:
  friend class TBitmapCanvas;
  void Allocate(int width, int height, TPixelFormat format);

  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  TPixelFormat format_ = pf24bit;
  std::vector<std::uint8_t> bits_;
  std::vector<TColor> palette_;
  bool transparent_ = false;
  TTransparentMode transparentMode_ = TTransparentMode::tmAuto;
  TColor transparentColor_ = clNone;
};

// Raster operations: the ternary codes of GDI. Bits 16..23 are the truth table, indexed by
// (pattern << 2 | source << 1 | destination); the pattern is the canvas's brush colour.
using TRasterOp = std::uint32_t;
constexpr TRasterOp SRCCOPY = 0x00CC0020;
constexpr TRasterOp SRCPAINT = 0x00EE0086;
constexpr TRasterOp SRCAND = 0x008800C6;
constexpr TRasterOp SRCINVERT = 0x00660046;
constexpr TRasterOp SRCERASE = 0x00440328;
constexpr TRasterOp NOTSRCCOPY = 0x00330008;
constexpr TRasterOp NOTSRCERASE = 0x001100A6;
constexpr TRasterOp MERGECOPY = 0x00C000CA;
constexpr TRasterOp MERGEPAINT = 0x00BB0226;
constexpr TRasterOp PATCOPY = 0x00F00021;
constexpr TRasterOp PATPAINT = 0x00FB0A09;
constexpr TRasterOp PATINVERT = 0x005A0049;
constexpr TRasterOp DSTINVERT = 0x00550009;
constexpr TRasterOp BLACKNESS = 0x00000042;
constexpr TRasterOp WHITENESS = 0x00FF0062;

// The colour a raster operation makes of a pattern, source and destination colour (RGB, bitwise
// per channel).
TColor ApplyRasterOp(TRasterOp rop, TColor pattern, TColor source, TColor dest);

enum class TStretchMode : std::uint8_t { smNearest, smSmooth };

// The outline of a shape in canvas coordinates (pixels, y growing downwards), built from lines,
// cubic Bezier curves and elliptic arcs; TBitmapCanvas::DrawPath fills and strokes it.
class TCanvasPath {
 public:
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void Rectangle(double x, double y, double width, double height);
  // The arc of the ellipse centred on (cx, cy) with radii rx and ry, from angle a1 to angle a2
  // (radians on the unscaled unit circle; with y growing downwards increasing angles turn
  // clockwise on the page, and `negative` runs the arc the other way round). A line joins the
  // current point to the arc's start. An ellipse without area adds nothing.
  void EllipticArc(double cx, double cy, double rx, double ry, double a1, double a2,
                   bool negative = false);
  // Starts a figure without a line from the current point.
  void NewSubPath();
  void ClosePath();
  bool Empty() const { return elements_.empty(); }

 private:
  friend class TBitmapCanvas;
  enum class TOp : std::uint8_t { opMove, opLine, opCurve, opRectangle, opArc, opNewSub, opClose };
  struct TElement {
    TOp Op;
    bool Negative = false;
    double V[6] = {};
  };
  std::vector<TElement> elements_;
};

// Glyphs of one font face along a baseline (y = 0), for TBitmapCanvas::DrawGlyphs.
struct TCanvasGlyphs {
  std::string FontFile;  // the face's file, and its index in a collection
  int FaceIndex = 0;
  double Size = 0;                                      // em size in the run's units
  bool SyntheticBold = false, SyntheticItalic = false;  // emboldened or slanted outlines
  TColor Color = clBlack;
  std::vector<unsigned> Glyphs;  // glyph indices of the face
  std::vector<double> X;         // each glyph's origin on the baseline
};

// An affine map from a run's coordinates to canvas pixels:
// x' = XX x + XY y + X0, y' = YX x + YY y + Y0.
struct TCanvasTransform {
  double XX = 1, YX = 0, XY = 0, YY = 1, X0 = 0, Y0 = 0;
};

// Drawing into a bitmap. The canvas draws on 32-bit pixels: a pf32bit target is drawn on in
// place, a target of another format is converted to pf32bit while the canvas lives and back to
// its format when the canvas ends (so only then does such a target show the drawing). The
// target must outlive the canvas and must not be resized or written to otherwise while the
// canvas lives. Coordinates are pixels, (0,0) the top-left corner.
class TBitmapCanvas {
 public:
  explicit TBitmapCanvas(TBitmap& target);
  ~TBitmapCanvas();
  TBitmapCanvas(const TBitmapCanvas&) = delete;
  TBitmapCanvas& operator=(const TBitmapCanvas&) = delete;

  // The brush colour: the pattern of raster operations.
  TColor BrushColor = clWhite;

  void FillRect(const TBitmapRect& rect, TColor color);

  // The whole of src scaled into dest (smooth: bilinear, box-filtered when shrinking). A
  // transparent src leaves its transparent-colour pixels out.
  void StretchDraw(const TBitmapRect& dest, const TBitmap& src,
                   TStretchMode mode = TStretchMode::smNearest);
  void Draw(int x, int y, const TBitmap& src);

  // srcRect of src combined with dest through a raster operation, pixel by pixel on RGB values,
  // nearest-neighbour when the sizes differ; a rectangle with negative width or height mirrors.
  // Source pixels outside src leave their destination pixel alone.
  void CopyRect(const TBitmapRect& dest, const TBitmap& src, const TBitmapRect& srcRect,
                TRasterOp rop = SRCCOPY);

  // The path filled with the brush, then stroked with the pen, antialiased; the path's point
  // (originX, originY) lands on pixel (0, 0). A solid brush fills with its colour, a hatched one
  // with its lines in its colour on a repeating 8x8 tile (the pixels between the lines are left
  // as they were), a clear brush or none fills nothing. The pen strokes at least one pixel wide
  // and scales its dashes with its width; a clear pen strokes nothing.
  void DrawPath(const TCanvasPath& path, const TPen& pen, const TBrush* brush, double originX = 0,
                double originY = 0);

  // Glyphs filled antialiased in their colour, placed by the transform; with a clip rectangle
  // only its pixels change. Glyphs missing from the face draw as the face's glyph 0. Throws
  // EBitmapError when the face file cannot be used.
  void DrawGlyphs(const TCanvasGlyphs& glyphs, const TCanvasTransform& transform,
                  const TBitmapRect* clip = nullptr);

 private:
  friend TBitmap RotateBitmap(const TBitmap& src, double degrees, TColor background);
  struct CairoState;
  CairoState& Cairo();  // created on first use
  // Settles what was drawn through Cairo into the pixels before anyone else reads them.
  void Flush();
  void ClearFourthBytes(const TBitmapRect& rect);
  void BeginDirect();
  void EndDirect();

  TBitmap& target_;
  TBitmap work_;     // the 32-bit pixels drawn on when the target has another format
  TBitmap* pixels_;  // &target_ or &work_
  TPixelFormat original_;
  std::unique_ptr<CairoState> cairo_;
};

// Rotated copies, counter-clockwise. A quarter turn (90/180/270, negative or beyond 360 too)
// keeps format and palette exactly; any other angle gives a pf32bit bitmap the size of the
// rotated bounds, filled with background and drawn smoothly.
TBitmap RotateBitmap(const TBitmap& src, double degrees, TColor background = clWhite);
