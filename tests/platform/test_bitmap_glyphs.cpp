// Glyphs drawn on a bitmap canvas: where the transform puts them, in their colour, and only
// inside a clip rectangle.
#include <gtest/gtest.h>

#include "Bitmap.h"
#include "Fonts.h"

namespace {

TCanvasGlyphs Letters(const std::u16string& text, TColor color) {
  TFont font;
  font.Name = "Liberation Sans";
  font.SetHeight(-20);
  const auto face = ResolveFont(font);
  TCanvasGlyphs g;
  g.FontFile = face->FilePath();
  g.FaceIndex = face->FaceIndex();
  g.Size = 20;
  g.Color = color;
  double x = 0;
  for (char16_t c : text) {
    g.Glyphs.push_back(face->GlyphIndex(c));
    g.X.push_back(x);
    x += CharAdvance(*face, font, c);
  }
  return g;
}

// The box of the pixels that are not white.
TRect Ink(const TBitmap& b) {
  TRect r{b.Width(), b.Height(), -1, -1};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != clWhite) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

}  // namespace

TEST(CanvasGlyphs, PlacedByTheTransformAndClipped) {
  TBitmap page(120, 60, pf24bit);
  page.Fill(clWhite);
  {
    TBitmapCanvas canvas(page);
    TCanvasTransform at;  // baseline at y = 30, from x = 10
    at.X0 = 10;
    at.Y0 = 30;
    canvas.DrawGlyphs(Letters(u"HH", clBlack), at);
  }
  const TRect ink = Ink(page);
  EXPECT_GE(ink.Left, 10);
  EXPECT_LE(ink.Left, 13);
  EXPECT_EQ(ink.Bottom, 30);    // capitals stand on the baseline
  EXPECT_GE(30 - ink.Top, 13);  // about the cap height of a 20-pixel face
  EXPECT_LE(30 - ink.Top, 16);
  EXPECT_EQ(page.Pixel(ink.Left + 1, 25), clBlack);  // a stem of the H

  // Doubled by the transform, and cut by a clip: nothing outside it changes.
  TBitmap big(120, 80, pf32bit);
  big.Fill(clWhite);
  {
    TBitmapCanvas canvas(big);
    TCanvasTransform twice;
    twice.XX = twice.YY = 2;
    twice.X0 = 10;
    twice.Y0 = 60;
    const TBitmapRect clip{0, 0, 30, 80};
    canvas.DrawGlyphs(Letters(u"HH", clRed), twice, &clip);
  }
  const TRect clipped = Ink(big);
  EXPECT_LE(clipped.Right, 30);
  EXPECT_GE(60 - clipped.Top, 26);
  EXPECT_EQ(big.Pixel(clipped.Left + 2, 50), clRed);
}
