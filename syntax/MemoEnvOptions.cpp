/*
 * Builds the default global editor options and hands out the single process-wide instance, which
 * MemoEnvOptions() creates on its first call. The constructor sets the shared font, then turns
 * each row of a fixed table into a named text style. Each style copies the shared font and changes
 * only its colour and font style. FindStyle searches the styles in order, comparing names without
 * regard to case; the non-const overload goes through the const one.
 */
#include "MemoEnvOptions.h"

#include <utility>

#include "TextUtils.h"

namespace {

// One row of the default table: a display name, the text colour, the font style, and the
// background colour or clNone.
struct StyleDefault {
  const char* name;
  TColor font;
  TFontStyles style;
  TColor back;  // clNone: the editor colour
};

// Shorthand font-style sets for the table rows; kNone is an empty set.
constexpr TFontStyles kNone{};
const TFontStyles kBold{TFontStyle::fsBold};
const TFontStyles kItalic{TFontStyle::fsItalic};
const TFontStyles kUnderline{TFontStyle::fsUnderline};

}  // namespace

TMemoEnvOptions::TMemoEnvOptions() {
  Font.Name = "Courier New";
  Font.SetSize(10);
  Font.Color = clBlack;

  // The row order becomes the order of TextStyles. FindStyle returns the first match, so an
  // earlier row wins if two names are equal apart from case.
  const StyleDefault defaults[] = {
      {"Whitespace", RGB(0x00, 0x00, 0x00), kNone, clNone},
      {"String", RGB(0x80, 0x00, 0x00), kNone, clNone},
      {"Comment", RGB(0x80, 0x80, 0x80), kItalic, clNone},
      {"Identifier", RGB(0x00, 0x00, 0x00), kNone, clNone},
      {"Integer", RGB(0x00, 0x80, 0x00), kNone, clNone},
      {"Float", RGB(0x00, 0x80, 0x00), kNone, clNone},
      {"Reserved words", RGB(0x00, 0x00, 0xFF), kBold, clNone},
      {"Delimiters", RGB(0x00, 0x00, 0x00), kNone, clNone},
      {"Defines", RGB(0x00, 0x80, 0x00), kNone, clNone},
      {"Assembler", RGB(0x00, 0x80, 0x00), kNone, clNone},
      {"Html tags", RGB(0x00, 0x00, 0xFF), kNone, clNone},
      {"Html params", RGB(0x00, 0x00, 0xFF), kNone, clNone},
      {"Url", RGB(0x00, 0x00, 0xFF), kUnderline, clNone},
      {"BreakPoint", clWindow, kNone, RGB(0xFF, 0x00, 0x00)},
      {"Error line", clWindow, kNone, RGB(0x80, 0x00, 0x00)},
      {"Marked Block", RGB(0xFF, 0xFF, 0xFF), kNone, RGB(0x00, 0x00, 0x80)},
      {"Search Match", RGB(0x00, 0xFF, 0x00), kNone, RGB(0x00, 0x00, 0x00)},
      {"Emphasis", RGB(0x00, 0x00, 0x00), kBold, clNone},
      {"System Variable", RGB(0x00, 0x00, 0xFF), kNone, clNone},
      {"Script Whitespace", RGB(0x00, 0x80, 0x80), kNone, clNone},
      {"Script Delimiters", RGB(0x00, 0x00, 0x00), kNone, clNone},
      {"Script Comment", RGB(0x80, 0x80, 0x80), kItalic, clNone},
      {"Script String", RGB(0x80, 0x00, 0x00), kNone, clNone},
      {"Script Number", RGB(0x00, 0x00, 0xFF), kNone, clNone},
      {"Script ResWord", RGB(0x00, 0x00, 0x00), kBold, clNone},
  };
  for (const auto& d : defaults) {
    TTextStyle style;
    style.Name = d.name;
    // Each style starts as a copy of the shared font as it stands here, so every style gets
    // Courier New at 10 points. Later changes to Font do not reach styles that are already built.
    style.Font = Font;
    style.Font.Color = d.font;
    style.Font.Style = d.style;
    // A clNone background means the style follows the editor colour: "Comment" is stored with
    // UseMemoColor true and Color clWindow, while "BreakPoint" keeps its own background with
    // UseMemoColor false.
    style.UseMemoColor = d.back == clNone;
    style.Color = style.UseMemoColor ? clWindow : d.back;
    TextStyles.push_back(std::move(style));
  }
}

const TTextStyle* TMemoEnvOptions::FindStyle(std::string_view name) const {
  for (const auto& s : TextStyles)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

TTextStyle* TMemoEnvOptions::FindStyle(std::string_view name) {
  // The const overload returns a pointer into TextStyles, which this non-const object owns, so
  // removing const hands back a pointer the caller may change.
  return const_cast<TTextStyle*>(std::as_const(*this).FindStyle(name));
}

TMemoEnvOptions& MemoEnvOptions() {
  // A function-local static, built on the first call and shared by every later caller.
  static TMemoEnvOptions options;
  return options;
}
