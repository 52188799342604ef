// The writers' shared helpers: text variables, measurement, the hyperlink scanner, image
// bitmaps, the order of text items and right-to-left reordering.
#include <gtest/gtest.h>

#include "gtUtils.h"

TEST(TextVariables, PageDateDocumentAndCallerVariables) {
  TgtDocInfo info;
  info.Author = u"Ada";
  info.Title = u"Ledger";
  TgtVariableContext ctx;
  ctx.Page = 3;
  ctx.PageCount = 7;
  ctx.DocInfo = &info;
  ctx.Now = 86400 * 365 + 3600 * 13 + 60 * 5 + 9;  // 1971-01-01 13:05:09 UTC
  // The boolean enables page variables: true turns them into 3 and 7, false leaves the tags as
  // written.
  EXPECT_EQ(SubstituteVariables(u"<%Pg#%> of <%PgCnt%>", true, ctx), u"3 of 7");
  EXPECT_EQ(SubstituteVariables(u"<%Pg#%> of <%PgCnt%>", false, ctx), u"<%Pg#%> of <%PgCnt%>");
  // Both date and time come from ctx.Now in UTC; ShortTime has no seconds, LongTime has them.
  EXPECT_EQ(SubstituteVariables(u"<%ShortDate%> <%ShortTime%> <%LongTime%>", false, ctx),
            u"1971-01-01 13:05 13:05:09");
  EXPECT_EQ(SubstituteVariables(u"<%Title%> by <%Author%>", false, ctx), u"Ledger by Ada");
  EXPECT_EQ(SubstitutePageVariables(u"p<%Pg#%>", 2, 9), u"p2");

  std::vector<std::u16string> asked;
  // Names that are not built in go to this callback; the value it sets replaces the tag, and an
  // empty value removes it.
  ctx.OnCalcVariables = [&](const std::u16string& name, std::u16string& value) {
    asked.push_back(name);
    value = name == u"Who" ? u"me" : u"";
  };
  // Each <%Who%> becomes "me" and <%Gone%> vanishes; <%Pg#%> stays because page variables are off;
  // in "<%a<%Who%>" the unclosed "<%a" is kept and only the inner tag replaced.
  EXPECT_EQ(SubstituteVariables(u"<%Who%>, <%Who%> and <%Gone%>; <%Pg#%> <%a<%Who%>", false, ctx),
            u"me, me and ; <%Pg#%> <%ame");
  // Who appears three times yet is asked for once, so answers are reused per name; the built-in
  // Pg# is never asked for.
  EXPECT_EQ(asked, (std::vector<std::u16string>{u"Who", u"Gone"}));
}

TEST(Hyperlinks, ScannerTable) {
  struct Case {
    const char* text;
    int position;
    const char* link;
    int after;
  };
  const Case cases[] = {
      {"no link here", 0, "", 0},
      {"user@host", 0, "", 0},  // an at sign without a dot after it
      {"www.example.org/x y", 0, "www.example.org/x", 1},
      {"see http://a.b/c?d=1&e=2 and", 0, "http://a.b/c?d=1&e=2", 5},
      {"mail john.doe@example.org now", 0, "john.doe@example.org", 6},
      {"open c:\\dir\\file.txt now", 0, "c:\\dir\\file.txt", 6},
      {"open c:\\dir\\file.txt now", 20, "", 20},
      {"a www.x.org b http://y.org", 13, "http://y.org", 15},
  };
  for (const auto& c : cases) {
    int p = c.position;
    EXPECT_EQ(FindNextHyperlink(c.text, p), c.link) << c.text << " from " << c.position;
    EXPECT_EQ(p, c.after) << c.text << " from " << c.position;
  }
}

TEST(TextItems, SortedByRowsThenColumnsWithATolerance) {
  auto make = [](double x, double y) {
    auto t = std::make_unique<TgtTextItem>();
    t->X = x;
    t->Y = y;
    return t;
  };
  auto order = [&](double tolerance) {
    TgtItemList list;
    list.push_back(make(5, 10));
    list.push_back(make(1, 10));
    list.push_back(make(3, 2));
    SortTextItemsByPosition(list, tolerance);
    std::vector<double> xs;
    for (auto& i : list) xs.push_back(static_cast<TgtTextItem&>(*i).X);
    return xs;
  };
  // With tolerance 0 the two items at y 10 keep their inserted order 5 then 1; with 0.5 they form
  // one row ordered by x, 1 then 5, after the item at y 2.
  EXPECT_EQ(order(0), (std::vector<double>{3, 5, 1}));
  EXPECT_EQ(order(0.5), (std::vector<double>{3, 1, 5}));
}

TEST(BiDi, RightToLeftRunsComeOutReversed) {
  EXPECT_EQ(ReorderBiDi(u"abc def"), u"abc def");
  // A run of Hebrew letters comes out reversed.
  EXPECT_EQ(ReorderBiDi(u"\u05D0\u05D1\u05D2"), u"\u05D2\u05D1\u05D0");
  // A right-to-left span holding a space is reversed whole: D0 D1 space D2 D3 becomes D3 D2 space
  // D1 D0.
  EXPECT_EQ(ReorderBiDi(u"\u05D0\u05D1 \u05D2\u05D3"), u"\u05D3\u05D2 \u05D1\u05D0");
  // The leading Latin and space stay put; only the Hebrew tail is reversed.
  EXPECT_EQ(ReorderBiDi(u"ab \u05D0\u05D1"), u"ab \u05D1\u05D0");
}

TEST(Measure, TextAndEmptyText) {
  TFont font;
  font.Name = "Courier New";
  font.SetSize(10);
  const TgtTextSize empty = MeasureText(u"", font);
  // Empty text measures width 1 rather than 0, while its height still exceeds 10.
  EXPECT_EQ(empty.Width, 1);
  EXPECT_GT(empty.Height, 10);
  const TgtTextSize one = MeasureText(u"a", font);
  // The face is fixed pitch, so three characters are exactly three times one.
  EXPECT_EQ(MeasureText(u"abc", font).Width, 3 * one.Width) << "a fixed-pitch face";
}

TEST(ImageBitmaps, NaturalSizeOrStretchedToTheItem) {
  TBitmap graphic;
  graphic.SetSize(4, 2);
  graphic.SetPixel(0, 0, clRed);
  TgtImageItem item;
  item.Width = 8;
  item.Height = 6;
  // With true the bitmap keeps the graphic's 4x2 and the item is marked scaled; with false it is
  // stretched to the item's 8x6.
  TBitmap natural = GetImageBitmap(item, graphic, true);
  EXPECT_EQ(natural.Width(), 4);
  EXPECT_EQ(natural.Height(), 2);
  EXPECT_TRUE(item.ImageSettings.Scaled) << "set when the item is not fitted";
  TBitmap stretched = GetImageBitmap(item, graphic, false);
  EXPECT_EQ(stretched.Width(), 8);
  EXPECT_EQ(stretched.Height(), 6);
  // Scaling by 2 across and 3 down spreads the red pixel at (0,0) over x 0 to 1 and y 0 to 2,
  // which covers (1,1).
  EXPECT_EQ(ColorToRGB(stretched.Pixel(1, 1)), clRed);
}

#include "HeadlessEngine.h"
#include "gtCstPlnEng.h"

TEST(Outline, EntriesOnlyWhileOpenAndWithValidParents) {
  TgtCustomPlainsheetEngine e;
  MakeHeadless(e);
  // Before BeginDoc every entry is refused with -1.
  EXPECT_EQ(e.AddTOCEntry(u"closed", -1, 1, 0), -1);
  e.BeginDoc();
  e.NewPage();
  // The result is the new entry's index; a parent of -1 puts it at the top level.
  EXPECT_EQ(e.AddTOCEntry(u"Top", -1, 1, 10), 0);
  EXPECT_EQ(e.AddTOCEntry(u"Child", 0, 2, 20), 1);
  EXPECT_EQ(e.AddTOCEntry(u"No page", 0, 3, 0), -1);
  // Only parents -1, 0 and 1 exist so far, so 2 and -2 are refused.
  EXPECT_EQ(e.AddTOCEntry(u"Bad parent", 2, 1, 0), -1);
  EXPECT_EQ(e.AddTOCEntry(u"Bad parent", -2, 1, 0), -1);
  EXPECT_EQ(e.AddTOCLinkEntry(u"Web", 1, "https://example.org"), 2);
  ASSERT_EQ(e.TOCEntries().size(), 3u);
  EXPECT_EQ(e.TOCEntries()[2].URL, "https://example.org");
  EXPECT_EQ(e.TOCEntries()[1].ParentIndex, 0);
  e.EndDoc();
  // EndDoc discards the outline.
  EXPECT_TRUE(e.TOCEntries().empty());
}
