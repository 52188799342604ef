// Text and image helpers the format writers share: text variables, text measurement, the
// hyperlink scanner, the bitmap of an image item, the order of a band's text items and the
// display order of right-to-left text.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "Bitmap.h"
#include "Graphics.h"
#include "gtCstDocEngItems.h"
#include "gtCstDocEngSettings.h"

// Everything text variables are replaced with. The clock is injected so outputs stay
// reproducible in tests.
struct TgtVariableContext {
  int Page = 0;
  int PageCount = 0;
  const TgtDocInfo* DocInfo = nullptr;
  std::time_t Now = 0;
  // Called for every other "<%name%>"; value starts empty.
  std::function<void(const std::u16string& name, std::u16string& value)> OnCalcVariables;
};

// "<%Pg#%>" and "<%PgCnt%>" (with page variables only), the date and time variables, the
// document information variables, then the caller's variables.
std::u16string SubstituteVariables(std::u16string text, bool withPageVariables,
                                   const TgtVariableContext& ctx);
std::u16string SubstitutePageVariables(std::u16string text, int page, int pageCount);

struct TgtTextSize {
  int Width = 0, Height = 0;
};
// The pixel extent of a text in a font (sum of advances, no kerning); an empty text is 1 wide and
// as high as a blank.
TgtTextSize MeasureText(const std::u16string& text, const TFont& font);

// The next web address, mail address or drive path in a line of text. position is 1-based and
// 0 for the first call; on return it is the link's first character (unchanged when there is no
// link, and the result is then empty).
std::string FindNextHyperlink(const std::string& text, int& position);

// The pixels an image item shows, prepared as its image settings say. naturalSize: the engine
// keeps image bitmaps at their natural pixel size (the writer scales them). The item's image
// settings may be changed (its scaled flag). Throws EBitmapError for an item without a bitmap.
TBitmap GetImageBitmap(TgtImageItem& item, const TBitmap& graphic, bool naturalSize);

// A stable sort by Y; with a positive row tolerance, runs of exactly equal Y are then ordered by X.
void SortTextItemsByPosition(TgtItemList& list, double rowTolerance);

// Logical order to display order for text mixing right-to-left and left-to-right runs.
std::u16string ReorderBiDi(const std::u16string& text);
