/*
 * Replaces text variables, measures text, finds links in plain text, prepares the bitmap an image
 * item shows, sorts text items by position and reorders mixed-direction text for display.
 * SubstituteVariables works in a fixed order: page numbers, then dates and times from the injected
 * clock read as UTC, then document information, then every remaining "<%name%>" tag through the
 * caller's callback, with ReplaceAll doing each replacement. FindNextHyperlink reports where each
 * link starts through its position argument. The helpers share no state.
 */
#include "gtUtils.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "Fonts.h"
#include "TextUtils.h"

namespace {

// An empty pattern returns at once, because find would match it everywhere. The search resumes
// after the inserted text, so "a" replaced by "aa" gives "aa" instead of looping forever.
void ReplaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  if (what.empty()) return;
  std::size_t at = 0;
  while ((at = text.find(what, at)) != std::u16string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
}

std::u16string FromAscii(const std::string& s) { return Utf8ToUtf16(s); }

// gmtime_r breaks the time down as UTC; strftime returns 0 when the result does not fit in 64
// bytes, which gives an empty string.
std::u16string FormatTime(std::time_t now, const char* format) {
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[64];
  const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return FromAscii(std::string(buf, n));
}

}  // namespace

std::u16string SubstitutePageVariables(std::u16string text, int page, int pageCount) {
  ReplaceAll(text, u"<%Pg#%>", FromAscii(std::to_string(page)));
  ReplaceAll(text, u"<%PgCnt%>", FromAscii(std::to_string(pageCount)));
  return text;
}

std::u16string SubstituteVariables(std::u16string text, bool withPageVariables,
                                   const TgtVariableContext& ctx) {
  if (withPageVariables) text = SubstitutePageVariables(std::move(text), ctx.Page, ctx.PageCount);
  // Fixed formats rather than the locale's: the same input gives the same document everywhere.
  ReplaceAll(text, u"<%ShortDate%>", FormatTime(ctx.Now, "%Y-%m-%d"));
  ReplaceAll(text, u"<%ShortTime%>", FormatTime(ctx.Now, "%H:%M"));
  ReplaceAll(text, u"<%LongDate%>", FormatTime(ctx.Now, "%A, %d %B %Y"));
  ReplaceAll(text, u"<%LongTime%>", FormatTime(ctx.Now, "%H:%M:%S"));
  // Without DocInfo the four document tags stay in the text, and the callback below is then asked
  // for Author, Creator, Subject and Title like any other name.
  if (ctx.DocInfo) {
    ReplaceAll(text, u"<%Author%>", ctx.DocInfo->Author);
    ReplaceAll(text, u"<%Creator%>", ctx.DocInfo->Creator);
    ReplaceAll(text, u"<%Subject%>", ctx.DocInfo->Subject);
    ReplaceAll(text, u"<%Title%>", ctx.DocInfo->Title);
  }
  if (!ctx.OnCalcVariables) return text;
  std::size_t at = 0;
  // In "<%a<%b%>" the scan finds "<%" at 0 and "%>" at 6. It sees another "<%" at 3, restarts
  // there and asks for "b".
  while ((at = text.find(u"<%", at)) != std::u16string::npos) {
    const std::size_t end = text.find(u"%>", at + 2);
    if (end == std::u16string::npos) break;
    const std::size_t inner = text.find(u"<%", at + 2);
    if (inner != std::u16string::npos && inner < end) {  // "<%" inside: start again there
      at = inner;
      continue;
    }
    const std::u16string name = text.substr(at + 2, end - at - 2);
    // Pg# and PgCnt are stepped over, so they survive a call without page variables for a later
    // SubstitutePageVariables.
    if (name.empty() || name == u"Pg#" || name == u"PgCnt") {
      at = end + 2;
      continue;
    }
    std::u16string value;
    ctx.OnCalcVariables(name, value);
    const std::u16string variable = text.substr(at, end + 2 - at);
    // Every copy of this tag is replaced at once, so a tag used twice reaches the callback only
    // once and both copies get the same value.
    ReplaceAll(text, variable, value);
    // Occurrences before `at` were handled already; go on after the replaced text.
    at += value.size();
  }
  return text;
}

TgtTextSize MeasureText(const std::u16string& text, const TFont& font) {
  auto face = ResolveFont(font);
  if (text.empty()) {
    const TTextExtent blank = TextExtent(*face, font, u" ");
    return {1, blank.Height};
  }
  // Measured as it will be shown: every character, not its Windows-1252 stand-in.
  const TTextExtent e = TextExtent(*face, font, text);
  return {e.Width, e.Height};
}

namespace {

bool LinkChar(char c) {
  if (std::isalnum(static_cast<unsigned char>(c))) return true;
  return std::string_view("%&+-./:=?@_").find(c) != std::string_view::npos;
}

bool MailNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

std::string FindNextHyperlink(const std::string& text, int& position) {
  const int length = static_cast<int>(text.size());
  const int P = position;
  // R: the text from position P (from 1 when P is 0), Length - P characters, lower-cased.
  const int start = P == 0 ? 1 : P;
  // With P of 0, R is the whole text. With P of 5 in a 20-character text, start is 5 and count is
  // 15, so R holds positions 5 to 19.
  const int count = std::max(0, std::min(length - P, length - start + 1));
  const std::string R = start - 1 < length
                            ? LowerCase(text.substr(static_cast<std::size_t>(start - 1),
                                                    static_cast<std::size_t>(count)))
                            : std::string();
  const int rLength = static_cast<int>(R.size());
  // candidate is 1-based in R and equals rLength while nothing has been found; markers at or after
  // it are skipped.
  int candidate = rLength;
  bool drivePath = false;
  auto find = [&](std::string_view marker) {
    const auto at = R.find(marker);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  };
  for (std::string_view marker : {"http://", "ftp://", "www.", "@", ":\\"}) {
    int i = find(marker);
    if (i == 0 || i >= candidate) continue;
    if (marker == "@") {
      bool dot = false;
      for (int k = i; k <= candidate && k <= rLength; ++k)
        if (R[static_cast<std::size_t>(k - 1)] == '.') dot = true;
      while (i > 1 && MailNameChar(R[static_cast<std::size_t>(i - 2)])) --i;
      // An "@" with no "." after it sets candidate to 0, and every later marker is then skipped.
      if (!dot) candidate = 0;
    } else if (marker == ":\\") {
      // The drive letter comes before ":\", so a match at 2 starts the path at 1.
      drivePath = true;
      i -= 1;
    } else {
      candidate = i;
    }
    if (i != 0 && i < candidate) candidate = i;
  }
  if (candidate == rLength) return {};
  // When P is 0, R positions are text positions; otherwise R starts at P, so P 5 and candidate 3
  // give position 7.
  position = P + candidate - (P != 0 ? 1 : 0);
  const int p = position;
  int e;
  if (drivePath) {
    // Found in R; R starts at text position `start`, so positions are moved by start - 1.
    const auto lastBackslash = R.rfind('\\');
    const auto dot =
        lastBackslash == std::string::npos ? std::string::npos : R.find('.', lastBackslash);
    // A drive path needs a "." after R's last backslash. It ends at the next space or just past R;
    // without the dot, e is 0 and nothing is returned.
    if (dot == std::string::npos) {
      e = 0;
    } else {
      const auto space = R.find(' ', dot);
      e = (space == std::string::npos ? rLength + 1 : static_cast<int>(space) + 1) + (start - 1);
    }
  } else if (p < 1) {
    e = p;
  } else {
    e = p;
    while (e <= length && LinkChar(text[static_cast<std::size_t>(e - 1)])) ++e;
  }
  if (e <= p || p < 1) return {};
  return text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(e - p));
}

TBitmap GetImageBitmap(TgtImageItem& item, const TBitmap& graphic, bool naturalSize) {
  TgtImageSettings& settings = item.ImageSettings;
  TBitmap bitmap;
  bitmap.SetPixelFormat(settings.ImagePixelFormat);
  // The bitmap starts at the graphic's size, at least 1 by 1, filled with the brush colour. That
  // colour is also the transparent colour, and SRCAND combines the graphic with the fill.
  bitmap.SetSize(std::max(1, graphic.Width()), std::max(1, graphic.Height()));
  {
    TBitmapCanvas canvas(bitmap);
    canvas.FillRect({0, 0, bitmap.Width(), bitmap.Height()}, item.Brush.Color);
  }
  if (!settings.FitToItem) settings.Scaled = true;
  if (settings.Transparent) {
    bitmap.SetTransparentColor(item.Brush.Color);
    bitmap.SetTransparentMode(TTransparentMode::tmFixed);
    bitmap.SetTransparent(true);
  }
  // Rounded item sizes are kept at least 1, so a 0.4-pixel item gives a 1-pixel bitmap.
  if (settings.FitToItem || !naturalSize) {
    const int w = std::max(1, static_cast<int>(std::lround(item.Width)));
    const int h = std::max(1, static_cast<int>(std::lround(item.Height)));
    bitmap.SetSize(w, h);
    TBitmapCanvas canvas(bitmap);
    if (settings.Transparent)
      canvas.CopyRect({0, 0, w, h}, graphic, {0, 0, graphic.Width(), graphic.Height()}, SRCAND);
    else
      canvas.StretchDraw({0, 0, w, h}, graphic);
  } else {
    TBitmapCanvas canvas(bitmap);
    if (settings.Transparent)
      canvas.CopyRect({0, 0, graphic.Width(), graphic.Height()}, graphic,
                      {0, 0, graphic.Width(), graphic.Height()}, SRCAND);
    else
      canvas.Draw(0, 0, graphic);
  }
  return bitmap;
}

namespace {

// Items that are not text items sort as if at Y 0 and X 0, ahead of text items with positive
// coordinates.
double ItemY(const TgtDocumentItem& item) {
  auto* t = dynamic_cast<const TgtTextItem*>(&item);
  return t ? t->Y : 0;
}

double ItemX(const TgtDocumentItem& item) {
  auto* t = dynamic_cast<const TgtTextItem*>(&item);
  return t ? t->X : 0;
}

}  // namespace

// (Y 10, X 50), (Y 10, X 20), (Y 5, X 90) come out as Y 5, X 50, X 20 with tolerance 0, and as Y
// 5, X 20, X 50 with any positive tolerance.
void SortTextItemsByPosition(TgtItemList& list, double rowTolerance) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return ItemY(*a) < ItemY(*b); });
  if (rowTolerance <= 0) return;
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    if (ItemY(*a) != ItemY(*b)) return ItemY(*a) < ItemY(*b);
    return ItemX(*a) < ItemX(*b);
  });
}

namespace {

enum class BiDiClass { Digit, Neutral, RightToLeft, LeftToRight };

BiDiClass ClassOf(char16_t c) {
  if (c >= u'0' && c <= u'9') return BiDiClass::Digit;
  if ((c >= 0x20 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
      (c >= 0x7B && c <= 0x7E))
    return BiDiClass::Neutral;
  if ((c >= 0x0590 && c <= 0x06FF) || (c >= 0xFB1E && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return BiDiClass::RightToLeft;
  return BiDiClass::LeftToRight;
}

char16_t Mirror(char16_t c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'<': return u'>';
    case u'>': return u'<';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return c;
  }
}

}  // namespace

std::u16string ReorderBiDi(const std::u16string& text) {
  std::vector<std::u16string> segments;
  std::size_t insertAt = 0;  // where right-to-left runs go; consecutive ones end up reversed
  bool inRightToLeft = false;
  std::size_t i = 0;
  // Text is cut into runs of one class. A left-to-right run is appended and moves insertAt past
  // itself. Any other run that is right-to-left or follows one is inserted at insertAt, so "ab",
  // letters R1 R2, a space and "12" give "ab", "12", " ", "R2R1".
  while (i < text.size()) {
    const BiDiClass cls = ClassOf(text[i]);
    std::size_t j = i + 1;
    while (j < text.size() && ClassOf(text[j]) == cls) ++j;
    std::u16string run = text.substr(i, j - i);
    // Brackets face the other way once something stands before them, except at the very end.
    if (!segments.empty())
      for (std::size_t k = 0; k < run.size(); ++k)
        if (i + k + 2 < text.size()) run[k] = Mirror(run[k]);
    const bool rightToLeft =
        cls == BiDiClass::RightToLeft || (inRightToLeft && cls != BiDiClass::LeftToRight);
    if (rightToLeft) {
      if (cls != BiDiClass::Digit) std::reverse(run.begin(), run.end());
      segments.insert(segments.begin() + static_cast<long>(insertAt), std::move(run));
      inRightToLeft = true;
    } else {
      segments.push_back(std::move(run));
      insertAt = segments.size();
      inRightToLeft = false;
    }
    i = j;
  }
  std::u16string out;
  for (const auto& s : segments) out += s;
  return out;
}
