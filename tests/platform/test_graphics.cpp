/*
 * Checks the colour, charset and font-style tables and the point-to-pixel conversion. System
 * colours map to fixed classic RGB values, identifiers match without regard to case, and font
 * sizes convert through a 96-PPI screen. Unknown colours give black, and unknown identifiers give
 * an empty optional rather than an error.
 */
#include <gtest/gtest.h>

#include "Graphics.h"

namespace {

TEST(Graphics, SystemColoursResolveToClassicDefaults) {
  struct Case {
    TColor color;
    TColor rgb;
    const char* html;
  } cases[] = {
      {clWindow, RGB(0xFF, 0xFF, 0xFF), "#FFFFFF"},
      {clWindowText, RGB(0, 0, 0), "#000000"},
      {clBtnFace, RGB(0xF0, 0xF0, 0xF0), "#F0F0F0"},
      {clHighlight, RGB(0x00, 0x00, 0x80), "#000080"},
      {clInfoBk, RGB(0xFF, 0xFF, 0xE1), "#FFFFE1"},
      {clRed, clRed, "#FF0000"},
      {clBlue, clBlue, "#0000FF"},
      {RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56), "#123456"},
      {static_cast<TColor>(0xFF0000FFu), clBlack, "#000000"},  // beyond the table
  };
  // Each case is checked twice: as an RGB value, and in its upper-case #RRGGBB HTML form.
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToRGB(c.color), c.rgb) << c.html;
    EXPECT_EQ(ColorToHtml(c.color), c.html);
  }
  EXPECT_EQ(clWindow, -16777211);
  EXPECT_EQ(clWindowText, -16777208);
}

TEST(Graphics, IdentifiersIgnoreCase) {
  EXPECT_EQ(IdentToColor("clBlue"), clBlue);
  EXPECT_EQ(IdentToColor("CLBLUE"), clBlue);
  EXPECT_EQ(IdentToColor("clwindowtext"), clWindowText);
  EXPECT_EQ(IdentToColor("clNoSuchColour"), std::nullopt);
  EXPECT_EQ(ColorToIdent(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToIdent(RGB(1, 2, 3)), std::nullopt);
  EXPECT_EQ(IdentToCharset("default_charset"), DEFAULT_CHARSET);
  EXPECT_EQ(CharsetToIdent(OEM_CHARSET), "OEM_CHARSET");
  EXPECT_EQ(IdentToFontStyle("FSBOLD"), TFontStyle::fsBold);
  EXPECT_EQ(IdentToFontStyle("fsNone"), std::nullopt);
}

TEST(Graphics, FontSizeAndHeightAt96Ppi) {
  ASSERT_EQ(ScreenPPI(), 96);
  struct Case {
    int points, height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {14, -19}, {72, -96}};
  for (const auto& c : cases) {
    TFont font;
    font.SetSize(c.points);
    EXPECT_EQ(font.Height(), c.height) << c.points;
    EXPECT_EQ(font.Size(), c.points) << c.points;
  }
  TFont font;
  EXPECT_EQ(font.Size(), 8);
  font.SetHeight(-20);
  // Going the other way, 20 pixels * 72 / 96 is exactly 15 points.
  EXPECT_EQ(font.Size(), 15);
}

TEST(Graphics, FontStyleSet) {
  TFontStyles styles{TFontStyle::fsBold, TFontStyle::fsUnderline};
  EXPECT_TRUE(styles.Contains(TFontStyle::fsBold));
  EXPECT_FALSE(styles.Contains(TFontStyle::fsItalic));
  styles.Exclude(TFontStyle::fsBold);
  EXPECT_EQ(styles, TFontStyles{TFontStyle::fsUnderline});
  EXPECT_FALSE(styles.Empty());
}

}  // namespace
