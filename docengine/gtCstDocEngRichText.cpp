// Laying rich text out into pages: the control formats one page at a time into the current page
// metafile, and a new page starts while text is left over.
#include <cmath>
#include <cstdint>

#include "EmfWriter.h"
#include "RichEdit.h"
#include "gtCstDocEng.h"

namespace {

// Twips from pixels, with integer arithmetic as the control expects: round first, then divide.
std::int32_t Twips(double pixels) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(std::llround(pixels)) * 1440 /
                                   ScreenPPI());
}

std::int32_t PixelsFromTwips(std::int32_t twips) {
  return static_cast<std::int32_t>(std::llround(static_cast<double>(twips) * ScreenPPI() / 1440));
}

// A solid fill recorded the way a brush fill is recorded: the brush selected, then a
// pattern-only blit over the rectangle.
void FillBackground(TEmfWriter& canvas, const TRectL& twips, TColor color) {
  const TRectL px{PixelsFromTwips(twips.Left), PixelsFromTwips(twips.Top),
                  PixelsFromTwips(twips.Right), PixelsFromTwips(twips.Bottom)};
  const std::uint32_t brush =
      canvas.CreateBrushIndirect(0 /* BS_SOLID */, static_cast<std::uint32_t>(ColorToRGB(color)));
  canvas.SelectObject(brush);
  TEmrBitBlt blt;
  blt.Type = EMR_BITBLT;
  blt.Bounds = {px.Left, px.Top, px.Right - 1, px.Bottom - 1};
  blt.XDest = px.Left;
  blt.YDest = px.Top;
  blt.CxDest = px.Right - px.Left;
  blt.CyDest = px.Bottom - px.Top;
  blt.Rop = 0x00F00021;  // PATCOPY
  canvas.Write(blt);
  canvas.SelectObject(0x80000000u | 0 /* WHITE_BRUSH */);
  canvas.DeleteObject(brush);
}

}  // namespace

void TgtCustomDocumentEngine::RenderRichText(TRichEdit& control, int startPos, double left,
                                             double top, double right, double bottom, int endPos,
                                             TColor backColor) {
  if (!open_ || !canvas_) return;
  const double l = ToPixelsX(left) - left_, t = ToPixelsY(top) - top_;
  const double r = ToPixelsX(right) - left_, b = ToPixelsY(bottom) - top_;
  TRectL rc;
  rc.Left = Twips(l);
  rc.Top = Twips(t);
  rc.Right = Twips(r - l) + rc.Left;
  rc.Bottom = Twips(b - t) + rc.Top;
  const TRectL saved = rc;
  const int textLength = control.TextLength();
  int next = startPos;
  for (;;) {
    if (ColorToRGB(backColor) != clWhite) FillBackground(*canvas_, rc, backColor);
    rc = saved;
    next = control.FormatRange(*canvas_, rc, next, endPos);
    if (next != -1 && next < textLength - 1 && (endPos < 0 || next < endPos)) {
      NewPage();
      if (!open_ || !canvas_) break;  // an abandoned document
      continue;
    }
    break;
  }
  control.ReleaseFormatting();
}

void TgtCustomDocumentEngine::RenderRichTextFile(const std::string& fileName, int startPos,
                                                 double left, double top, double right,
                                                 double bottom, int endPos, TColor backColor) {
  TRichEdit control;
  control.LoadFromFile(fileName);
  RenderRichText(control, startPos, left, top, right, bottom, endPos, backColor);
}

void TgtCustomDocumentEngine::RenderRichTextStream(std::istream& stream, int startPos, double left,
                                                   double top, double right, double bottom,
                                                   int endPos, TColor backColor) {
  stream.clear();
  stream.seekg(0);
  TRichEdit control;
  control.LoadFromStream(stream);
  RenderRichText(control, startPos, left, top, right, bottom, endPos, backColor);
}
